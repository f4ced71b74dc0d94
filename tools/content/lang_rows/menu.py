"""Main menu, survival map and level list. Columns: key, ru, en, it, de, fr, cn, jp."""

ROWS = [
    ("txt_map_hint", "Листайте карту и выберите дорогу", "Swipe the map and pick a road",
     "Scorri la mappa e scegli una strada", "Wische über die Karte und wähle eine Straße",
     "Faites glisser la carte et choisissez une route", "左右拖动地图，选择一条路线", "マップをスワイプして道を選ぼう"),
    ("txt_map_endless_hint", "Летите до аварии", "Fly until you crash", "Vola fino allo schianto",
     "Flieg, bis es kracht", "Volez jusqu'à la collision", "一直飞，看你能飞多远", "ぶつかるまで飛び続けよう"),
]
