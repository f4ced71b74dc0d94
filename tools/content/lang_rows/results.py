"""Texts of the lose popup and the result screens (column order: key, ru, en, it, de, fr, cn, jp)."""

ROWS = [
    ("txt_result_video", "Посмотрите видео и получите монеты за каждый блок",
     "Watch a video for coins for every block you flew",
     "Guarda un video: monete per ogni blocco volato",
     "Video ansehen: Münzen für jeden geflogenen Block",
     "Regardez une vidéo : des pièces pour chaque bloc parcouru",
     "观看视频，每飞过一个区块都有金币", "動画を見て、飛んだブロックごとにコインをもらおう"),
    ("txt_result_bonus", "5 видео подряд — 5 кристаллов", "5 videos give 5 gems",
     "5 video danno 5 gemme", "5 Videos bringen 5 Edelsteine", "5 vidéos donnent 5 gemmes",
     "看满5次视频，额外奖励5颗钻石", "動画5本でジェム5個"),
    ("txt_mission_failed", "Миссия провалена", "Mission failed", "Missione fallita",
     "Mission gescheitert", "Mission échouée", "挑战失败", "ミッション失敗"),
    ("txt_mission_failed_desc", "Не сдавайтесь: попробуйте ещё раз!", "Don't give up: try again!",
     "Non arrenderti: riprova!", "Gib nicht auf: versuch es noch einmal!",
     "N'abandonnez pas : réessayez !", "别灰心，再试一次吧！", "あきらめずにもう一度！"),
    ("txt_level_failed", "Уровень не пройден. Попробуйте снова!", "Level not finished. Try again!",
     "Livello non completato. Riprova!", "Level nicht geschafft. Versuch es noch einmal!",
     "Niveau non terminé. Réessayez !", "未能通关，再来一次吧！", "クリアならず。もう一度挑戦しよう！"),
    ("txt_mission_video", "Видео: в 4 раза больше монет", "Video: four times the coins",
     "Video: quattro volte le monete", "Video: viermal so viele Münzen",
     "Vidéo : quatre fois plus de pièces", "看视频，金币翻4倍", "動画でコイン4倍"),
]
