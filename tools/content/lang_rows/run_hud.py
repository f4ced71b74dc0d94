"""Texts of the run HUD, its pause, start and equipment nodes, the controls
question and the first-run stick hint. Column order: key, ru, en, it, de, fr, cn, jp."""

ROWS = [
    ("txt_hud_pause_hint", "Игра стоит, пока открыта пауза", "The run waits while paused", "La corsa aspetta in pausa", "Der Flug wartet während der Pause", "La course attend pendant la pause", "暂停时游戏不会继续", "ポーズ中はレースが止まります"),
    ("txt_hud_goal", "Цель уровня", "Level goal", "Obiettivo del livello", "Levelziel", "Objectif du niveau", "本关目标", "レベルの目標"),
    ("txt_equip_slots", "Слоты", "Gear slots", "Slot", "Plätze", "Places", "装备栏", "装備スロット"),
    ("txt_equip_count", "Надето: {0}", "Worn: {0}", "Indossati: {0}", "Angelegt: {0}", "Équipés : {0}", "已装备：{0}", "装備中：{0}"),
    ("txt_equip_full", "Все пять слотов заняты", "All five slots are taken", "Tutti e cinque gli slot sono occupati", "Alle fünf Plätze sind belegt", "Les cinq emplacements sont pris", "五个装备栏都已占满", "5つのスロットがすべて埋まっています"),
    ("txt_equip_start", "В полёт", "Fly", "Vola", "Losfliegen", "Décoller", "出发", "出発"),
    ("txt_controls_later", "Это можно изменить в настройках", "You can change this in the settings", "Puoi cambiarlo nelle impostazioni", "Du kannst das in den Einstellungen ändern", "Vous pourrez le changer dans les paramètres", "之后可以在设置中更改", "あとで設定から変更できます"),
    ("txt_hint_title", "Как летать", "How to fly", "Come volare", "So fliegst du", "Comment voler", "飞行教学", "飛び方"),
    ("txt_hint_buttons", "Нитро разгоняет, тормоз замедляет", "Nitro speeds you up, the brake slows you down", "Il nitro accelera, il freno rallenta", "Nitro beschleunigt, die Bremse bremst", "La nitro accélère, le frein ralentit", "氮气加速，刹车减速", "ニトロで加速、ブレーキで減速"),
]
