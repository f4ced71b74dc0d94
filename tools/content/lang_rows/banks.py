"""Coin and jem banks. Columns: key, ru, en, it, de, fr, cn, jp."""

ROWS = [
    ("txt_bank_exchange_short", "Обмен", "Exchange", "Scambio", "Tausch", "Échange", "钻石兑换", "交換"),
    ("txt_bank_jem_info", "Смотрите видео и получайте кристаллы бесплатно. Кристаллы улучшают героев и меняются на монеты.",
     "Watch videos to get free gems. Gems upgrade your flyers and trade for coins.",
     "Guarda i video per avere gemme gratis. Le gemme potenziano i personaggi e si scambiano con monete.",
     "Sieh Videos an und erhalte gratis Edelsteine. Sie verbessern deine Flieger und lassen sich gegen Münzen tauschen.",
     "Regardez des vidéos pour obtenir des gemmes gratuites. Elles améliorent vos volants et s'échangent contre des pièces.",
     "观看视频即可免费领取钻石。钻石可以升级角色，也能兑换金币。",
     "動画を見て無料でジェムをもらおう。ジェムは強化やコインとの交換に使えるよ。"),
]
