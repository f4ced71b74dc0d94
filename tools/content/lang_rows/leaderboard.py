"""Texts of the leaderboard, news, lock and more-games screens."""

ROWS = [
    ("txt_top100_title", "Рейтинг", "Leaderboard", "Classifica", "Bestenliste", "Classement", "排行榜", "ランキング"),
    ("txt_top100_empty", "Рейтинг игроков скоро появится.", "The players' ranking is coming soon.", "La classifica dei giocatori arriverà presto.", "Die Bestenliste der Spieler kommt bald.", "Le classement des joueurs arrive bientôt.", "玩家排名即将开放。", "プレイヤーランキングは近日公開。"),
    ("txt_news_title", "Новости", "News", "Notizie", "Neuigkeiten", "Actualités", "新闻", "ニュース"),
    ("txt_news_empty", "Пока новостей нет.", "No news yet.", "Ancora nessuna notizia.", "Noch keine Neuigkeiten.", "Pas encore d'actualités.", "暂时没有新闻。", "まだニュースはありません。"),
    ("txt_news_open", "Открыть", "Open", "Apri", "Öffnen", "Ouvrir", "查看", "開く"),
    ("txt_other_games", "Другие наши игры", "Our other games", "Gli altri nostri giochi", "Unsere anderen Spiele", "Nos autres jeux", "我们的其他游戏", "ほかのゲーム"),
    ("txt_moregame_title", "Больше игр", "More games", "Altri giochi", "Mehr Spiele", "Plus de jeux", "更多游戏", "その他のゲーム"),
    ("txt_moregame_browser", "Страница открыта в браузере.", "The page has opened in your browser.", "La pagina si è aperta nel browser.", "Die Seite wurde im Browser geöffnet.", "La page s'est ouverte dans votre navigateur.", "页面已在浏览器中打开。", "ページをブラウザで開きました。"),
    ("txt_moregame_all", "Все игры", "All games", "Tutti i giochi", "Alle Spiele", "Tous les jeux", "全部游戏", "すべてのゲーム"),
]
