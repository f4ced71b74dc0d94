"""Texts of the options and about screens."""

ROWS = [
    ("txt_about_version", "Версия 1.0", "Version 1.0", "Versione 1.0", "Version 1.0", "Version 1.0", "版本 1.0", "バージョン 1.0"),
    ("txt_about_text",
     "Ведите маленького летуна над извилистой дорогой: облетайте машины, собирайте монеты и бонусы, выполняйте задания.",
     "Steer a little flyer above a winding road: weave past the traffic, collect coins and bonuses, complete tasks.",
     "Guida un piccolo volatile sopra una strada tortuosa: schiva il traffico, raccogli monete e bonus, completa gli incarichi.",
     "Steuere einen kleinen Flieger über eine kurvige Straße: weiche dem Verkehr aus, sammle Münzen und Boni, erfülle Aufgaben.",
     "Pilotez un petit insecte au-dessus d'une route sinueuse : évitez la circulation, ramassez pièces et bonus, réussissez les tâches.",
     "驾驶小小的飞虫掠过蜿蜒的公路：灵巧躲开来往车辆，收集金币和道具，完成各种任务。",
     "小さな虫を操って曲がりくねった道の上を飛ぼう：車をかわし、コインとボーナスを集め、タスクをクリア。"),
    ("txt_about_credits", "Игра студии Kelvo", "A game by the Kelvo team", "Un gioco del team Kelvo", "Ein Spiel des Kelvo-Teams", "Un jeu de l'équipe Kelvo", "Kelvo 团队出品", "Kelvo チーム制作"),
]
