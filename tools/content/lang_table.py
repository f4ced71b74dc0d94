"""Kelvo language table: one row per key, seven columns.

Column order of every row: key, ru, en, it, de, fr, cn, jp. The cn column is
what players see; the others are kept complete for the language options.
Texts that take a value hold {0} (and {1}, {2} where a screen fills more).
Coins are the soft currency, jems (called gems in the texts) the hard one;
arcade "missions" are hand-made courses, "tasks" the timed goals.
"""

COLUMNS = ("ru", "en", "it", "de", "fr", "cn", "jp")

ROWS = [
    # --- unit words of time spans ("1d 5h ", "3min 20s ") --------------------------------------------
    ("day", "д", "d", "g", "T", "j", "天", "日"),
    ("hour", "ч", "h", "h", "Std", "h", "小时", "時間"),
    ("min", "мин", "min", "min", "Min", "min", "分钟", "分"),
    ("sec", "с", "s", "s", "Sek", "s", "秒", "秒"),

    # --- common buttons and labels -------------------------------------------------------------------
    ("txt_yes", "Да", "Yes", "Sì", "Ja", "Oui", "确定", "はい"),
    ("txt_no", "Нет", "No", "No", "Nein", "Non", "取消", "いいえ"),
    ("txt_ok", "ОК", "OK", "OK", "OK", "OK", "好的", "OK"),
    ("_txt_ok", "ОК", "OK", "OK", "OK", "OK", "好的", "OK"),
    ("txt_back", "Назад", "Back", "Indietro", "Zurück", "Retour", "返回", "戻る"),
    ("txt_close", "Закрыть", "Close", "Chiudi", "Schließen", "Fermer", "关闭", "閉じる"),
    ("txt_next", "Дальше", "Next", "Avanti", "Weiter", "Suivant", "下一关", "次へ"),
    ("txt_got_it", "Понятно", "Got it", "Ho capito", "Verstanden", "Compris", "知道了", "わかった"),
    ("txt_play", "Играть", "Play", "Gioca", "Spielen", "Jouer", "开始", "プレイ"),
    ("txt_restart", "Заново", "Restart", "Riprova", "Neustart", "Rejouer", "重新开始", "リトライ"),
    ("txt_menu", "Меню", "Menu", "Menu", "Menü", "Menu", "菜单", "メニュー"),
    ("txt_home", "Меню", "Home", "Menu", "Menü", "Accueil", "主页", "ホーム"),
    ("txt_resume", "Продолжить", "Resume", "Riprendi", "Fortsetzen", "Reprendre", "继续游戏", "再開"),
    ("txt_pause", "Пауза", "Pause", "Pausa", "Pause", "Pause", "暂停", "ポーズ"),
    ("txt_share", "Поделиться", "Share", "Condividi", "Teilen", "Partager", "分享", "シェア"),
    ("txt_buy", "Купить", "Buy", "Compra", "Kaufen", "Acheter", "购买", "購入"),
    ("txt_take", "Выбрать", "Select", "Scegli", "Wählen", "Choisir", "选用", "選択"),
    ("txt_selected", "Выбран", "Selected", "Selezionato", "Ausgewählt", "Choisi", "已选用", "選択中"),
    ("txt_get", "Забрать", "Claim", "Riscuoti", "Abholen", "Prendre", "领取", "受け取る"),
    ("txt_get_double", "Удвоить", "Claim x2", "Doppio", "x2 holen", "Doubler", "双倍领取", "2倍受取"),
    ("txt_upgrade", "Улучшить", "Upgrade", "Potenzia", "Verbessern", "Améliorer", "升级", "強化"),
    ("txt_equip", "Снаряга", "Gear", "Dotazione", "Ausrüstung", "Matériel", "装备", "装備"),
    ("txt_use", "Надеть", "Use", "Usa", "Benutzen", "Utiliser", "使用", "使う"),
    ("txt_delete", "Удалить", "Delete", "Elimina", "Löschen", "Supprimer", "删除", "削除"),
    ("txt_free", "Даром", "Free", "Gratis", "Gratis", "Gratuit", "免费", "無料"),
    ("txt_watch_video", "Смотреть", "Watch video", "Guarda", "Ansehen", "Regarder", "观看视频", "動画を見る"),
    ("txt_continue", "Продолжить", "Continue", "Continua", "Weiter", "Continuer", "继续", "コンティニュー"),
    ("txt_go", "Летим!", "Go!", "Via!", "Los!", "Partez !", "出发！", "ゴー！"),
    ("txt_loading", "Загрузка…", "Loading…", "Caricamento…", "Wird geladen…", "Chargement…", "加载中…", "読み込み中…"),
    ("txt_waiting", "Подождите…", "Please wait…", "Attendi…", "Bitte warten…", "Veuillez patienter…", "请稍候…", "お待ちください…"),
    ("txt_new_best", "Новый рекорд!", "New record!", "Nuovo record!", "Neuer Rekord!", "Nouveau record !", "新纪录！", "新記録！"),
    ("txt_best", "Рекорд", "Best", "Record", "Rekord", "Record", "最高分", "ベスト"),
    ("txt_score", "Очки", "Score", "Punti", "Punkte", "Score", "得分", "スコア"),
    ("txt_coins", "Монеты", "Coins", "Monete", "Münzen", "Pièces", "金币", "コイン"),
    ("txt_jems", "Кристаллы", "Gems", "Gemme", "Edelsteine", "Gemmes", "钻石", "ジェム"),
    ("txt_reward", "Награда", "Reward", "Premio", "Belohnung", "Récompense", "奖励", "報酬"),
    ("txt_time", "Время", "Time", "Tempo", "Zeit", "Temps", "时间", "タイム"),
    ("txt_distance", "Дистанция", "Distance", "Distanza", "Strecke", "Distance", "距离", "距離"),
    ("txt_finish", "Финиш", "Finish", "Traguardo", "Ziel", "Arrivée", "终点", "ゴール"),
    ("txt_locked", "Закрыто", "Locked", "Bloccato", "Gesperrt", "Verrouillé", "未解锁", "ロック中"),
    ("txt_complete", "Выполнено", "Done", "Completato", "Geschafft", "Terminé", "已完成", "達成"),
    ("txt_progress", "Прогресс", "Progress", "Progresso", "Fortschritt", "Progression", "进度", "進行度"),
    ("txt_stars", "Звёзды", "Stars", "Stelle", "Sterne", "Étoiles", "星星", "スター"),
    ("txt_level_n", "Уровень {0}", "Level {0}", "Livello {0}", "Level {0}", "Niveau {0}", "第{0}关", "レベル{0}"),
    ("txt_mission_n", "Миссия {0}", "Mission {0}", "Missione {0}", "Mission {0}", "Mission {0}", "挑战{0}", "ミッション{0}"),
    ("txt_stars_required", "Нужно звёзд: {0}", "Stars needed: {0}", "Stelle necessarie: {0}", "Benötigte Sterne: {0}", "Étoiles requises : {0}", "需要{0}颗星", "必要なスター：{0}"),
    ("txt_result", "Результат", "Result", "Risultato", "Ergebnis", "Résultat", "结算", "リザルト"),

    # --- menus and modes -----------------------------------------------------------------------------
    ("txt_survival", "Выживание", "Survival", "Sopravvivenza", "Überleben", "Survie", "生存模式", "サバイバル"),
    ("txt_arcade", "Аркада", "Arcade", "Arcade", "Arcade", "Arcade", "街机模式", "アーケード"),
    ("txt_endless", "Вечный полёт", "Endless flight", "Volo infinito", "Endlosflug", "Vol infini", "无尽飞行", "エンドレス飛行"),
    ("txt_missions", "Миссии", "Missions", "Missioni", "Missionen", "Missions", "挑战", "ミッション"),
    ("txt_tasks", "Задания", "Tasks", "Incarichi", "Aufgaben", "Tâches", "任务", "タスク"),
    ("txt_achievements", "Награды", "Trophies", "Obiettivi", "Erfolge", "Succès", "成就", "実績"),
    ("txt_shop", "Магазин", "Shop", "Negozio", "Laden", "Boutique", "商店", "ショップ"),
    ("txt_options", "Опции", "Settings", "Opzioni", "Optionen", "Réglages", "设置", "設定"),
    ("txt_about", "Об игре", "About", "Info", "Info", "À propos", "关于游戏", "情報"),
    ("txt_coming_soon", "Скоро в игре", "Coming soon", "Prossimamente", "Demnächst", "Bientôt disponible", "即将推出，敬请期待！", "近日公開"),
    ("txt_leaderboard", "Рейтинг", "Leaderboard", "Classifica", "Bestenliste", "Classement", "排行榜", "ランキング"),
    ("txt_your_place", "Ваше место", "Your place", "La tua posizione", "Dein Platz", "Votre place", "我的排名", "あなたの順位"),
    ("txt_news", "Новости", "News", "Novità", "Neuigkeiten", "Actualités", "资讯", "お知らせ"),
    ("txt_more_games", "Ещё игры", "More games", "Altri giochi", "Mehr Spiele", "Plus de jeux", "更多游戏", "ほかのゲーム"),
    ("txt_rate_us", "Оценить игру", "Rate us", "Valutaci", "Bewerte uns", "Notez-nous", "给我们评分", "評価する"),
    ("txt_no_connection", "Нет подключения к интернету", "No internet connection", "Nessuna connessione a internet", "Keine Internetverbindung", "Pas de connexion Internet", "网络连接失败，请检查网络", "インターネットに接続できません"),

    # --- options and controls ------------------------------------------------------------------------
    ("txt_music", "Музыка", "Music", "Musica", "Musik", "Musique", "音乐", "音楽"),
    ("txt_sound", "Звуки", "Sound", "Suoni", "Soundeffekte", "Sons", "音效", "効果音"),
    ("txt_notifications", "Уведомления", "Notifications", "Notifiche", "Hinweise", "Notifications", "通知", "通知"),
    ("txt_language", "Язык", "Language", "Lingua", "Sprache", "Langue", "语言", "言語"),
    ("txt_controls", "Управление", "Controls", "Comandi", "Steuerung", "Commandes", "操作方式", "操作"),
    ("txt_control_left", "Джойстик слева", "Stick on the left", "Levetta a sinistra", "Stick links", "Joystick à gauche", "摇杆在左侧", "スティックを左に"),
    ("txt_control_right", "Джойстик справа", "Stick on the right", "Levetta a destra", "Stick rechts", "Joystick à droite", "摇杆在右侧", "スティックを右に"),
    ("txt_controls_ask", "С какой стороны поставить джойстик?", "Which side should the stick be on?", "Da che lato vuoi la levetta?", "Auf welcher Seite soll der Stick sein?", "De quel côté placer le joystick ?", "摇杆要放在哪一侧？", "スティックはどちら側に置きますか？"),
    ("txt_joystick_hint", "Двигайте джойстик, облетая машины", "Move the stick to fly around the traffic", "Muovi la levetta per schivare il traffico", "Weiche dem Verkehr mit dem Stick aus", "Bougez le joystick pour éviter la circulation", "拖动摇杆，绕开来往的车辆", "スティックを動かして車をよけよう"),
    ("txt_nitro", "Нитро", "Nitro", "Nitro", "Nitro", "Nitro", "氮气", "ニトロ"),
    ("txt_brake", "Тормоз", "Brake", "Freno", "Bremse", "Frein", "刹车", "ブレーキ"),

    # --- run, pause, lose popup and results ----------------------------------------------------------
    ("txt_pause_title", "Пауза", "Paused", "In pausa", "Pausiert", "En pause", "游戏暂停", "一時停止中"),
    ("txt_lose_title", "Авария!", "Crash!", "Schianto!", "Zusammenstoß!", "Collision !", "撞车了！", "クラッシュ！"),
    ("txt_continue_ask", "Продолжить полёт?", "Keep flying?", "Continui a volare?", "Weiterfliegen?", "Continuer à voler ?", "要继续飞行吗？", "飛び続けますか？"),
    ("txt_continue_video", "Продолжить за видео", "Continue with a video", "Continua con un video", "Mit Video weiterfliegen", "Continuer avec une vidéo", "看视频继续", "動画を見てコンティニュー"),
    ("txt_give_up", "Сдаться", "Give up", "Arrenditi", "Aufgeben", "Quitter", "放弃", "あきらめる"),
    ("txt_val_score", "Рекорд: {0}", "Best: {0}", "Record: {0}", "Rekord: {0}", "Record : {0}", "最高分：{0}", "ベスト：{0}"),
    ("txt_win", "{0}: уровень {1} пройден!", "{0}: level {1} complete!", "{0}: livello {1} completato!", "{0}: Level {1} geschafft!", "{0} : niveau {1} réussi !", "{0} 第{1}关 通关！", "{0} レベル{1} クリア！"),
    ("txt_mission_done", "Миссия пройдена!", "Mission complete!", "Missione completata!", "Mission geschafft!", "Mission réussie !", "挑战成功！", "ミッションクリア！"),
    ("txt_mission_reward", "Особая награда", "Special reward", "Premio speciale", "Sonderbelohnung", "Récompense spéciale", "特别奖励", "特別報酬"),
    ("txt_task_win", "Задание выполнено!", "Task complete!", "Incarico completato!", "Aufgabe geschafft!", "Tâche réussie !", "任务完成！", "タスク達成！"),
    ("txt_task_lose", "Задание не выполнено", "Task failed", "Incarico non riuscito", "Aufgabe nicht geschafft", "Tâche échouée", "任务失败", "タスク失敗"),
    ("txt_reward_title", "Вы получили", "You got", "Hai ottenuto", "Du erhältst", "Vous obtenez", "恭喜获得", "獲得しました"),

    # --- equipment before a run ----------------------------------------------------------------------
    ("txt_equip_title", "Снаряжение", "Gear for the flight", "Dotazione di volo", "Ausrüstung", "Équipement", "出发前的装备", "出発前の装備"),
    ("txt_equip_hint", "Шлем спасает от одного столкновения, зонтик помогает в дождь", "A helmet saves you from one crash, an umbrella helps in the rain", "Il casco ti salva da uno scontro, l'ombrello aiuta sotto la pioggia", "Der Helm rettet dich bei einem Zusammenstoß, der Schirm hilft bei Regen", "Le casque vous sauve d'une collision, le parapluie aide sous la pluie", "头盔能挡住一次撞击，雨伞让你在雨中更好操控", "ヘルメットは衝突を一度防ぎ、傘は雨の中で役立ちます"),
    ("txt_equip_Helmet", "Шлем", "Helmet", "Casco", "Helm", "Casque", "头盔", "ヘルメット"),
    ("txt_equip_Umbrella", "Зонтик", "Umbrella", "Ombrello", "Regenschirm", "Parapluie", "雨伞", "傘"),
    ("txt_equip_Overall", "Комбинезон", "Flight suit", "Tuta di volo", "Fluganzug", "Combinaison", "飞行服", "フライトスーツ"),

    # --- bonuses -------------------------------------------------------------------------------------
    ("txt_bonus_Coin", "Монета", "Coin", "Moneta", "Münze", "Pièce", "金币", "コイン"),
    ("txt_bonus_Helmet", "Шлем", "Helmet", "Casco", "Helm", "Casque", "头盔", "ヘルメット"),
    ("txt_bonus_Magnet", "Магнит", "Magnet", "Calamita", "Magnet", "Aimant", "磁铁", "マグネット"),
    ("txt_bonus_X2", "Двойные очки", "Double score", "Punti doppi", "Doppelte Punkte", "Score double", "双倍得分", "スコア2倍"),
    ("txt_bonus_Umbrella", "Зонтик", "Umbrella", "Ombrello", "Regenschirm", "Parapluie", "雨伞", "傘"),
    ("txt_bonus_Nitro", "Заряд нитро", "Nitro charge", "Carica nitro", "Nitro-Ladung", "Recharge de nitro", "氮气能量", "ニトロ補充"),
    ("txt_bonus_Break", "Заряд тормоза", "Brake charge", "Carica freno", "Bremsladung", "Recharge de frein", "刹车能量", "ブレーキ補充"),
    ("txt_bonus_Star", "Звезда", "Star", "Stella", "Stern", "Étoile", "星星", "スター"),

    # --- shop and upgrades ---------------------------------------------------------------------------
    ("txt_flyer_info", "Характеристики", "Stats", "Statistiche", "Werte", "Caractéristiques", "属性", "ステータス"),
    ("txt_upgrade_title", "Улучшения", "Upgrades", "Potenziamenti", "Verbesserungen", "Améliorations", "升级", "強化"),
    ("txt_upgrade_max", "Макс.", "MAX", "MAX", "Maximal", "MAX", "已满级", "最大"),
    ("txt_shop_askbuy", "Купить этого персонажа?", "Buy this flyer?", "Vuoi comprare questo personaggio?", "Diesen Flieger kaufen?", "Acheter ce personnage ?", "确定购买这个角色吗？", "このキャラクターを購入しますか？"),
    ("txt_shop_askupgrade", "Улучшить эту характеристику?", "Upgrade this stat?", "Vuoi potenziare questa statistica?", "Diesen Wert verbessern?", "Améliorer cette caractéristique ?", "确定升级这项属性吗？", "この能力を強化しますか？"),
    ("txt_shop_type3", "Посмотрите видео: {0}/{1}", "Watch videos: {0}/{1}", "Guarda i video: {0}/{1}", "Videos ansehen: {0}/{1}", "Regardez des vidéos : {0}/{1}", "观看视频解锁：{0}/{1}", "動画を見て解放：{0}/{1}"),
    ("txt_shop_type4", "Наберите {0} очков в бесконечной аркаде", "Score {0} in endless arcade", "Fai {0} punti nell'arcade infinito", "Erziele {0} Punkte im Endlos-Arcade", "Marquez {0} points en arcade infini", "在无尽街机模式中获得{0}分即可解锁", "エンドレスアーケードで{0}点取ると解放"),

    # --- flyers --------------------------------------------------------------------------------------
    ("txt_flyer_bee0", "Пчёлка", "Little Bee", "Apetta", "Bienchen", "Petite abeille", "小蜜蜂", "ミツバチ"),
    ("txt_flyer_bug0", "Божья коровка", "Ladybird", "Coccinella", "Marienkäfer", "Coccinelle", "瓢虫", "テントウムシ"),
    ("txt_flyer_dragonfly0", "Стрекозка", "Damselfly", "Damigella", "Kleinlibelle", "Demoiselle", "豆娘", "イトトンボ"),
    ("txt_flyer_bee1", "Шмель", "Bumblebee", "Bombo", "Hummel", "Bourdon", "大黄蜂", "マルハナバチ"),
    ("txt_flyer_bug1", "Жук-олень", "Stag Beetle", "Cervo volante", "Hirschkäfer", "Lucane", "锹形虫", "クワガタ"),
    ("txt_flyer_dragonfly1", "Синяя стрекоза", "Blue Dragonfly", "Libellula blu", "Blaue Libelle", "Libellule bleue", "蓝蜻蜓", "青いトンボ"),
    ("txt_flyer_bee2", "Королева пчёл", "Queen Bee", "Ape regina", "Bienenkönigin", "Reine des abeilles", "蜂后", "女王バチ"),
    ("txt_flyer_bug2", "Жук-носорог", "Rhino Beetle", "Scarabeo rinoceronte", "Nashornkäfer", "Scarabée rhinocéros", "独角仙", "カブトムシ"),
    ("txt_flyer_dragonfly2", "Стрекоза-император", "Emperor Dragonfly", "Libellula imperatore", "Große Königslibelle", "Anax empereur", "蜻蜓王", "オニヤンマ"),

    # --- flyer parameters ----------------------------------------------------------------------------
    ("param_start_speed", "Стартовая скорость", "Start speed", "Velocità iniziale", "Startgeschwindigkeit", "Vitesse de départ", "起始速度", "初速"),
    ("param_max_speed", "Макс. скорость", "Top speed", "Velocità massima", "Spitzentempo", "Vitesse max.", "最高速度", "最高速度"),
    ("param_min_speed", "Мин. скорость", "Minimum speed", "Velocità minima", "Mindestgeschwindigkeit", "Vitesse min.", "最低速度", "最低速度"),
    ("param_acc", "Разгон", "Acceleration", "Accelerazione", "Beschleunigung", "Accélération", "加速", "加速"),
    ("param_acc_break", "Торможение", "Braking", "Frenata", "Bremskraft", "Freinage", "刹车", "ブレーキ性能"),
    ("param_nitro", "Нитро", "Nitro boost", "Spinta nitro", "Nitro-Schub", "Poussée nitro", "氮气加速", "ニトロ加速"),
    ("param_dodge_score", "Очки за уклон", "Dodge bonus", "Bonus schivata", "Ausweichbonus", "Bonus d'esquive", "闪避得分", "回避ボーナス"),
    ("param_rain_handling", "Управление в дождь", "Rain handling", "Controllo sotto la pioggia", "Regenhandling", "Maniabilité sous la pluie", "雨天操控", "雨天の操作性"),
    ("param_umbrella_handling", "Управление с зонтиком", "Umbrella handling", "Controllo con ombrello", "Handling mit Schirm", "Maniabilité avec parapluie", "雨伞操控", "傘の操作性"),
    ("param_handling", "Управляемость", "Handling", "Maneggevolezza", "Handling", "Maniabilité", "操控性", "操作性"),
    ("param_turbulent", "Время в вихре", "Turbulence time", "Tempo nel vortice", "Wirbelzeit", "Temps de turbulence", "乱流时间", "乱気流の時間"),

    # --- survival sets -------------------------------------------------------------------------------
    ("txt_set0", "Сельская дорога", "Country Road", "Strada di campagna", "Landstraße", "Route de campagne", "乡间小路", "田舎道"),
    ("txt_set1", "Городские улицы", "City Streets", "Vie della città", "Stadtstraßen", "Rues de la ville", "城市街道", "街の通り"),
    ("txt_set2", "Прибрежное шоссе", "Coastal Highway", "Strada costiera", "Küstenstraße", "Route côtière", "海滨公路", "海沿いハイウェイ"),

    # --- level achievements: {0} is the target -------------------------------------------------------
    ("achiev_Dodge", "Наберите {0} очков за уклоны", "Score {0} dodge points", "Fai {0} punti schivata", "Erziele {0} Ausweichpunkte", "Marquez {0} points d'esquive", "闪避得分达到{0}", "回避ポイントを{0}獲得"),
    ("achiev_Nobrakes", "Пройдите уровень без тормоза", "Finish without braking", "Finisci senza frenare", "Schaffe es ohne zu bremsen", "Terminez sans freiner", "全程不踩刹车", "ブレーキを使わずにゴール"),
    ("achiev_Nitro", "Наберите {0} очков нитро (10 в секунду)", "Burn {0} nitro points (10 per second)", "Brucia {0} punti nitro (10 al secondo)", "Verbrenne {0} Nitropunkte (10 pro Sekunde)", "Brûlez {0} points de nitro (10 par seconde)", "消耗{0}点氮气（每秒10点）", "ニトロを{0}ポイント使う（1秒で10）"),
    ("achiev_Motoglass", "Врежьтесь в мотоцикл в шлеме и уцелейте: {0}", "Survive {0} bike crashes in a helmet", "Sopravvivi a {0} scontri con moto grazie al casco", "Überstehe {0} Zusammenstöße mit Motorrädern mit Helm", "Survivez à {0} collisions avec des motos grâce au casque", "戴着头盔撞上摩托车并幸存{0}次", "ヘルメットでバイクとの衝突を{0}回しのぐ"),
    ("achiev_Busglass", "Врежьтесь в автобус в шлеме и уцелейте: {0}", "Survive {0} bus crashes in a helmet", "Sopravvivi a {0} scontri con autobus grazie al casco", "Überstehe {0} Zusammenstöße mit Bussen mit Helm", "Survivez à {0} collisions avec des bus grâce au casque", "戴着头盔撞上公交车并幸存{0}次", "ヘルメットでバスとの衝突を{0}回しのぐ"),
    ("achiev_Carglass", "Врежьтесь в машину в шлеме и уцелейте: {0}", "Survive {0} car crashes in a helmet", "Sopravvivi a {0} scontri con auto grazie al casco", "Überstehe {0} Zusammenstöße mit Autos mit Helm", "Survivez à {0} collisions avec des voitures grâce au casque", "戴着头盔撞上汽车并幸存{0}次", "ヘルメットで車との衝突を{0}回しのぐ"),
    ("achiev_Maxvel", "Разгонитесь до скорости {0}", "Reach a speed of {0}", "Raggiungi la velocità {0}", "Erreiche Tempo {0}", "Atteignez la vitesse {0}", "速度达到{0}", "速度{0}に到達"),
    ("achiev_Noturbulent", "Не залетайте в рои мошкары", "Stay clear of the fly swarms", "Stai lontano dagli sciami di moscerini", "Meide die Mückenschwärme", "Évitez les essaims de moucherons", "避开所有飞虫群", "虫の群れに近づかない"),
    ("achiev_Noumbrella", "Пройдите уровень без зонтика", "Finish without an umbrella", "Finisci senza ombrello", "Schaffe es ohne Regenschirm", "Terminez sans parapluie", "全程不使用雨伞", "傘を使わずにゴール"),
    ("achiev_NoElectro", "Держитесь подальше от искрящих трамваев", "Keep away from sparking trams", "Stai lontano dai tram che fanno scintille", "Halte Abstand von funkensprühenden Straßenbahnen", "Restez loin des trams qui crépitent", "远离冒着电火花的电车", "火花を散らす路面電車に近づかない"),

    # --- tasks (survival and arcade share the keys of the same goal) ---------------------------------
    ("task_NoBreak", "Пройдите заезд без тормоза", "Finish a run without braking", "Finisci una corsa senza frenare", "Beende einen Flug ohne zu bremsen", "Terminez une course sans freiner", "完成一局且不踩刹车", "ブレーキなしで走り切る"),
    ("task_TakeScores", "Наберите очки", "Score points", "Fai punti", "Sammle Punkte", "Marquez des points", "累计获得分数", "スコアを稼ぐ"),
    ("task_TakeCoins", "Соберите монеты", "Collect coins", "Raccogli monete", "Sammle Münzen", "Ramassez des pièces", "收集金币", "コインを集める"),
    ("task_DodgeScores", "Наберите очки за уклоны", "Earn dodge points", "Guadagna punti schivata", "Sammle Ausweichpunkte", "Gagnez des points d'esquive", "获得闪避分", "回避ポイントを稼ぐ"),
    ("task_DodgeBike", "Облетайте мотоциклы", "Dodge bikes", "Schiva le moto", "Weiche Motorrädern aus", "Esquivez les motos", "闪避摩托车", "バイクをかわす"),
    ("task_DodgeCar", "Облетайте машины", "Dodge cars", "Schiva le auto", "Weiche Autos aus", "Esquivez les voitures", "闪避汽车", "車をかわす"),
    ("task_DodgeBus", "Облетайте автобусы", "Dodge buses", "Schiva gli autobus", "Weiche Bussen aus", "Esquivez les bus", "闪避公交车", "バスをかわす"),
    ("task_UseHelmet", "Уцелейте в столкновении благодаря шлему", "Survive crashes thanks to a helmet", "Sopravvivi agli scontri grazie al casco", "Überstehe Zusammenstöße dank Helm", "Survivez aux collisions grâce au casque", "靠头盔挡住撞击", "ヘルメットで衝突をしのぐ"),
    ("task_UseUmbrella", "Подбирайте зонтики", "Pick up umbrellas", "Raccogli ombrelli", "Sammle Regenschirme ein", "Ramassez des parapluies", "拾取雨伞", "傘を拾う"),
    ("task_UseNitro", "Используйте нитро (10 очков в секунду)", "Burn nitro (10 points per second)", "Usa il nitro (10 punti al secondo)", "Nutze Nitro (10 Punkte pro Sekunde)", "Utilisez la nitro (10 points par seconde)", "使用氮气加速（每秒10点）", "ニトロを使う（1秒で10ポイント）"),
    ("task_MotoGlass", "Врежьтесь в мотоцикл в шлеме и уцелейте", "Crash into bikes in a helmet and survive", "Scontrati con le moto col casco e sopravvivi", "Prall mit Helm gegen Motorräder und überlebe", "Percutez des motos avec un casque et survivez", "戴着头盔撞上摩托车并幸存", "ヘルメットをかぶってバイクとぶつかっても生き残る"),
    ("task_BusGlass", "Врежьтесь в автобус в шлеме и уцелейте", "Crash into buses in a helmet and survive", "Scontrati con gli autobus col casco e sopravvivi", "Prall mit Helm gegen Busse und überlebe", "Percutez des bus avec un casque et survivez", "戴着头盔撞上公交车并幸存", "ヘルメットをかぶってバスとぶつかっても生き残る"),
    ("task_CarGlass", "Врежьтесь в машину в шлеме и уцелейте", "Crash into cars in a helmet and survive", "Scontrati con le auto col casco e sopravvivi", "Prall mit Helm gegen Autos und überlebe", "Percutez des voitures avec un casque et survivez", "戴着头盔撞上汽车并幸存", "ヘルメットをかぶって車とぶつかっても生き残る"),
    ("task_DontUseUmbrella", "Пройдите заезд без зонтика", "Finish a run without an umbrella", "Finisci una corsa senza ombrello", "Beende einen Flug ohne Regenschirm", "Terminez une course sans parapluie", "不用雨伞完成一局", "傘を使わずに走り切る"),
    ("task_InTurbulence", "Залетайте в рои мошкары", "Fly into fly swarms", "Vola dentro gli sciami di moscerini", "Fliege in Mückenschwärme", "Foncez dans les essaims de moucherons", "冲进飞虫群", "虫の群れに飛び込む"),
    ("task_OutTurbulence", "Не задевайте рои мошкары", "Avoid every fly swarm", "Evita tutti gli sciami di moscerini", "Meide alle Mückenschwärme", "Évitez tous les essaims de moucherons", "避开所有飞虫群", "虫の群れをすべて避ける"),
    ("task_MaxVel", "Разгонитесь до нужной скорости", "Reach the target speed", "Raggiungi la velocità richiesta", "Erreiche das Zieltempo", "Atteignez la vitesse demandée", "达到目标速度", "目標の速度に到達"),
    ("task_MinTime", "Успейте до финиша за отведённые секунды", "Reach the finish within the seconds given", "Arriva al traguardo entro i secondi indicati", "Erreiche das Ziel in der vorgegebenen Zeit (Sekunden)", "Atteignez l'arrivée dans le temps imparti (secondes)", "在限定秒数内抵达终点", "制限時間（秒）内にゴール"),
    ("txt_task_next_in", "Новое задание через", "New task in", "Nuovo incarico tra", "Neue Aufgabe in", "Nouvelle tâche dans", "新任务倒计时", "次のタスクまで"),
    ("txt_task_delete_ask", "Удалить задание? Новое появится через 30 минут.", "Delete this task? A new one arrives in 30 minutes.", "Eliminare l'incarico? Ne arriverà uno nuovo tra 30 minuti.", "Aufgabe löschen? In 30 Minuten kommt eine neue.", "Supprimer la tâche ? Une nouvelle arrivera dans 30 minutes.", "要删除这个任务吗？30分钟后会有新任务。", "このタスクを削除しますか？30分後に新しいタスクが届きます。"),
    ("txt_speedup", "Потратить монеты и сразу получить новое задание?", "Spend coins to get a new task right now?", "Spendere monete per avere subito un nuovo incarico?", "Münzen ausgeben und sofort eine neue Aufgabe holen?", "Dépenser des pièces pour obtenir une nouvelle tâche tout de suite ?", "花费金币立即获得新任务吗？", "コインを使って今すぐ新しいタスクを受け取りますか？"),
    ("txt_speedup_video", "Пропустить ожидание за видео", "Skip the wait with a video", "Salta l'attesa con un video", "Wartezeit mit einem Video überspringen", "Passer l'attente avec une vidéo", "看视频跳过等待", "動画を見て待ち時間をスキップ"),

    # --- achievements screen: {0} step, {1} count, {2} goal ------------------------------------------
    ("txt_achieve_1", "Пилот миссий, ступень {0}: пройдено миссий {1}/{2}", "Mission pilot, step {0}: missions done {1}/{2}", "Pilota delle missioni, grado {0}: missioni completate {1}/{2}", "Missionspilot, Stufe {0}: Missionen geschafft {1}/{2}", "Pilote de missions, palier {0} : missions réussies {1}/{2}", "挑战达人 第{0}阶：完成挑战 {1}/{2}", "ミッション達人 {0}段階：クリアしたミッション {1}/{2}"),
    ("txt_achieve_2", "Собиратель звёзд, ступень {0}: звёзд в аркаде {1}/{2}", "Star collector, step {0}: arcade stars {1}/{2}", "Collezionista di stelle, grado {0}: stelle arcade {1}/{2}", "Sternesammler, Stufe {0}: Arcade-Sterne {1}/{2}", "Collectionneur d'étoiles, palier {0} : étoiles d'arcade {1}/{2}", "星星收藏家 第{0}阶：街机星星 {1}/{2}", "スターコレクター {0}段階：アーケードのスター {1}/{2}"),
    ("txt_achieve_3", "Ас бесконечного полёта, ступень {0}: рекорд {1}/{2}", "Endless ace, step {0}: best endless score {1}/{2}", "Asso dell'infinito, grado {0}: record infinito {1}/{2}", "Endlos-Ass, Stufe {0}: Endlos-Rekord {1}/{2}", "As de l'infini, palier {0} : record en infini {1}/{2}", "无尽王牌 第{0}阶：无尽模式最高分 {1}/{2}", "エンドレスエース {0}段階：エンドレス最高点 {1}/{2}"),
    ("txt_achieve_4", "Киноман, ступень {0}: просмотрено видео {1}/{2}", "Film buff, step {0}: videos watched {1}/{2}", "Cinefilo, grado {0}: video guardati {1}/{2}", "Filmfan, Stufe {0}: Videos angesehen {1}/{2}", "Cinéphile, palier {0} : vidéos regardées {1}/{2}", "小影迷 第{0}阶：观看视频 {1}/{2}", "動画ファン {0}段階：視聴した動画 {1}/{2}"),
    ("txt_achieve_end", "Всё получено", "All claimed", "Tutto riscosso", "Alles abgeholt", "Tout récupéré", "已全部领取", "すべて受け取り済み"),
    ("txt_achieve_success", "Награда получена!", "Reward claimed!", "Premio riscosso!", "Belohnung abgeholt!", "Récompense récupérée !", "奖励领取成功！", "報酬を受け取りました！"),

    # --- bank and currency messages ------------------------------------------------------------------
    ("txt_bank_coin", "Монеты", "Get coins", "Ottieni monete", "Münzen holen", "Pièces", "获取金币", "コインを入手"),
    ("txt_bank_jem", "Кристаллы", "Get gems", "Ottieni gemme", "Edelsteine holen", "Gemmes", "获取钻石", "ジェムを入手"),
    ("txt_bank_video", "Награда за видео", "Video reward", "Premio video", "Video-Belohnung", "Récompense vidéo", "视频奖励", "動画報酬"),
    ("txt_bank_exchange", "Обмен кристаллов на монеты", "Trade gems for coins", "Scambia gemme con monete", "Edelsteine gegen Münzen tauschen", "Échanger des gemmes contre des pièces", "用钻石兑换金币", "ジェムをコインに交換"),
    ("txt_bank_videos_left", "Видео на сегодня", "Videos left today", "Video rimasti oggi", "Videos heute übrig", "Vidéos du jour", "今日剩余视频", "今日の残り動画"),
    ("txt_bank_wait", "Ещё через", "Next in", "Tra", "Noch", "Encore", "倒计时", "あと"),
    ("txt_not_enough", "Не хватает", "Not enough", "Non basta", "Nicht genug", "Pas assez", "数量不足", "足りません"),
    ("txt_not_coin", "Не хватает монет", "Not enough coins", "Monete insufficienti", "Nicht genug Münzen", "Pas assez de pièces", "金币不足", "コインが足りません"),
    ("txt_not_jem", "Не хватает кристаллов", "Not enough gems", "Gemme insufficienti", "Nicht genug Edelsteine", "Pas assez de gemmes", "钻石不足", "ジェムが足りません"),
    ("txt_video_no", "Сейчас нет доступных видео. Попробуйте позже.", "No video is available right now. Please try again later.", "Nessun video disponibile ora. Riprova più tardi.", "Gerade ist kein Video verfügbar. Versuche es später noch einmal.", "Aucune vidéo disponible pour le moment. Réessayez plus tard.", "暂时没有可观看的视频，请稍后再试。", "現在見られる動画がありません。しばらくしてからお試しください。"),

    # --- rating prompts ------------------------------------------------------------------------------
    ("txt_rrr_msg1", "Нравится игра? Оцените её в магазине!", "Enjoying the game? Please rate it in the store!", "Ti piace il gioco? Valutalo nello store!", "Gefällt dir das Spiel? Bewerte es im Store!", "Le jeu vous plaît ? Notez-le dans la boutique !", "喜欢这款游戏吗？去应用商店给我们评个分吧！", "ゲームは楽しんでいますか？ストアで評価してください！"),
    ("txt_rrr_ok1", "Оценить", "Rate", "Valuta", "Bewerten", "Noter", "去评分", "評価する"),
    ("txt_rrr_close1", "Позже", "Later", "Più tardi", "Später", "Plus tard", "以后再说", "あとで"),
    ("txt_rrr_msg2", "Оцените игру и получите 10 кристаллов!", "Rate the game and get 10 gems!", "Valuta il gioco e ricevi 10 gemme!", "Bewerte das Spiel und erhalte 10 Edelsteine!", "Notez le jeu et recevez 10 gemmes !", "给游戏评分，即可获得10颗钻石！", "ゲームを評価してジェム10個をもらおう！"),
    ("txt_rrr_ok2", "Оценить (+10)", "Rate (+10)", "Valuta (+10)", "Bewerten (+10)", "Noter (+10)", "去评分（+10）", "評価する（+10）"),
    ("txt_rrr_close2", "Нет, спасибо", "No, thanks", "No, grazie", "Nein, danke", "Non merci", "不了，谢谢", "結構です"),
    ("txt_rrr_msg3", "Ваш отзыв помогает нам делать игру лучше!", "Your review helps us make the game better!", "La tua recensione ci aiuta a migliorare il gioco!", "Deine Bewertung hilft uns, das Spiel besser zu machen!", "Votre avis nous aide à améliorer le jeu !", "你的评价能帮助我们把游戏做得更好！", "あなたのレビューがゲームをもっと良くします！"),
    ("txt_rrr_ok3", "Написать отзыв", "Write a review", "Scrivi una recensione", "Bewertung schreiben", "Donner mon avis", "去写评价", "レビューを書く"),
    ("txt_rrr_close3", "Не сейчас", "Not now", "Non ora", "Nicht jetzt", "Pas maintenant", "暂时不了", "今はしない"),
    ("txt_rrr_go", "Перейти", "Go", "Vai", "Los", "Y aller", "前往", "行く"),
    ("txt_rrr_menutext", "Расскажите в магазине приложений, как вам игра!", "Tell us what you think of the game in the store!", "Dicci cosa pensi del gioco nello store!", "Sag uns im Store, wie dir das Spiel gefällt!", "Dites-nous ce que vous pensez du jeu dans la boutique !", "在应用商店告诉我们你对游戏的看法吧！", "ストアでゲームの感想を聞かせてください！"),
    ("txt_rrr_success", "Спасибо за оценку!", "Thank you for rating!", "Grazie per la valutazione!", "Danke für deine Bewertung!", "Merci pour votre note !", "感谢你的评分！", "評価ありがとうございます！"),
    ("txt_rrr_success2", "Спасибо! 10 кристаллов уже ваши.", "Thank you! The 10 gems are yours.", "Grazie! Le 10 gemme sono tue.", "Danke! Die 10 Edelsteine gehören dir.", "Merci ! Les 10 gemmes sont à vous.", "谢谢！10颗钻石已发放。", "ありがとう！ジェム10個をプレゼントしました。"),
]


# Each screen family keeps its own rows in lang_rows/<family>.py (a ROWS list
# in the same column order), appended after the shared rows in file-name order.
AREAS = ("run_hud", "tasks", "messages", "options", "results", "menu", "shop", "banks",
         "arcade", "achievements", "leaderboard")


def all_rows():
    import importlib
    import os
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    if here not in sys.path:
        sys.path.insert(0, here)
    out = list(ROWS)
    for area in AREAS:
        if os.path.exists(os.path.join(here, "lang_rows", area + ".py")):
            out.extend(importlib.import_module("lang_rows." + area).ROWS)
    return out


def rows():
    """The table as the game reads it: a list of objects with the key and the seven texts."""
    out = []
    seen = set()
    for r in all_rows():
        if r[0] in seen:
            raise ValueError("row %r given twice" % (r[0],))
        seen.add(r[0])
        if len(r) != 1 + len(COLUMNS):
            raise ValueError("row %r has %d columns" % (r[0], len(r)))
        row = {"key": r[0]}
        row.update(zip(COLUMNS, r[1:]))
        out.append(row)
    return out
