"""Texts of the tasks screen."""

ROWS = [
    ("txt_task_locked", "В пути", "Not yet", "Non ancora", "Noch nicht", "Pas encore", "未完成", "未達成"),
    ("txt_task_delete_title", "Удалить задание", "Delete task", "Elimina incarico", "Aufgabe löschen", "Effacer la tâche", "删除任务", "タスク削除"),
]
