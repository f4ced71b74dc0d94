"""Texts of the message box, the reward message and the not-enough screen."""

ROWS = [
    ("txt_msg_title", "Внимание", "Notice", "Avviso", "Hinweis", "Info", "提示", "お知らせ"),
    ("txt_not_enough_need", "Не хватает:", "You are short of:", "Ti mancano:", "Dir fehlen:", "Il vous manque :", "还差：", "不足分："),
    ("txt_not_enough_bank", "Загляните в банк: видео и обмен пополнят запас.", "Visit the bank: videos and trades top you up.", "Passa in banca: video e scambi ti ricaricano.", "Schau in die Bank: Videos und Tausch füllen auf.", "Passez à la banque : vidéos et échanges vous renflouent.", "去银行看看吧：看视频或兑换都能获得。", "銀行へどうぞ：動画や交換で手に入ります。"),
    ("txt_not_enough_get", "В банк", "To the bank", "Alla banca", "Zur Bank", "À la banque", "去获取", "銀行へ"),
]
