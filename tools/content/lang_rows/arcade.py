"""Texts of the arcade hub and the missions list (column order: key, ru, en, it, de, fr, cn, jp)."""

ROWS = [
    ("txt_arcade_endless_desc", "Летите дальше — очков больше", "Fly further, score higher",
     "Vola più lontano, più punti", "Weiter fliegen, mehr Punkte", "Volez plus loin, marquez plus",
     "飞得越远，得分越高", "遠くへ飛ぶほど高得点"),
    ("txt_arcade_missions_desc", "Трассы со звёздами", "Courses full of stars", "Percorsi pieni di stelle",
     "Strecken voller Sterne", "Des parcours pleins d'étoiles", "收集星星，闯过关卡", "スターを集めるコース"),
    ("txt_arcade_tasks_desc", "Задания за кристаллы", "Tasks that pay gems", "Incarichi che pagano gemme",
     "Aufgaben für Edelsteine", "Des tâches payées en gemmes", "完成任务赢钻石", "ジェムがもらえるタスク"),
    ("txt_arcade_new_flyer", "Новый летун", "New flyer", "Nuovo insetto", "Neuer Flieger",
     "Nouvel insecte", "新飞行器", "新しい虫"),
    ("txt_arcade_stars_needed", "звёзд", "stars", "stelle", "Sterne", "étoiles", "颗星", "スター"),
    ("txt_arcade_replay", "Ещё раз", "Replay", "Rigioca", "Nochmal", "Rejouer", "再玩一次", "もう一度"),
    ("txt_menu_mode_hint", "Выживание: уровень за уровнем\nБесконечный полёт и миссии — в «Аркаде»",
     "Survival: level after level\nEndless flight and missions are in Arcade",
     "Sopravvivenza: livello dopo livello\nVolo infinito e missioni sono in Arcade",
     "Überleben: Level für Level\nEndlosflug und Missionen gibt es in Arcade",
     "Survie : niveau après niveau\nVol infini et missions sont dans Arcade",
     "生存模式：一关一关往前飞\n无尽飞行和挑战请进「街机模式」",
     "サバイバル：ステージを順に飛ぶ\nエンドレスとミッションは「アーケード」へ"),
]
