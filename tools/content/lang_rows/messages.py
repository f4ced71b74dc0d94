"""Texts of the message box, the reward message and the not-enough screen."""

ROWS = [
    ("txt_msg_title", "Внимание", "Notice", "Avviso", "Hinweis", "Info", "提示", "お知らせ"),
    ("txt_not_enough_need", "Не хватает:", "You are short of:", "Ti mancano:", "Dir fehlen:", "Il vous manque :", "还差：", "不足分："),
    ("txt_not_enough_bank", "Загляните в банк: там видео и обмен.", "Visit the bank: videos and trades top you up.", "Passa in banca: video e scambi ti ricaricano.", "Schau in die Bank: Videos und Tausch füllen auf.", "Passez à la banque : vidéos et échanges.", "去银行看看吧：看视频或兑换都能获得。", "銀行へどうぞ：動画や交換で手に入ります。"),
    ("txt_save_failed", "Не удалось сохранить игру в папке {0}. Освободите место или проверьте права доступа: игра попробует снова при следующем сохранении.", "The game could not be saved in the folder {0}. Free some space or check its permissions: the game tries again at the next save.", "Impossibile salvare la partita nella cartella {0}. Libera spazio o controlla i permessi: il gioco riproverà al prossimo salvataggio.", "Das Spiel konnte nicht im Ordner {0} gespeichert werden. Schaffe Platz oder prüfe die Rechte: Beim nächsten Speichern versucht es das Spiel erneut.", "La partie n'a pas pu être enregistrée dans le dossier {0}. Libérez de l'espace ou vérifiez les droits : le jeu réessaiera au prochain enregistrement.", "无法将游戏保存到文件夹 {0}。请腾出空间或检查权限：游戏会在下次保存时重试。", "フォルダ {0} にゲームを保存できませんでした。空き容量や権限を確認してください。次の保存時にもう一度試します。"),
    ("txt_not_enough_get", "В банк", "To the bank", "Alla banca", "Zur Bank", "À la banque", "去获取", "銀行へ"),
]
