#pragma once
// The timed tasks screen: one row per task slot of the current mode (the
// survival tasks, or the arcade tasks in arcade mode). A row shows its task
// (ProgressTaskView) or, while the slot is empty, the countdown to the next
// one (EmptyTaskView). ProgressTaskView also shows the running arcade task
// inside a run; RewardItem is the small reward label of the task views.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/game_component.hpp"
#include "app/screens.hpp"
#include "data/player_model.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// The longest wait a task slot is ever given (a claimed task, four hours).
/// A stored wait beyond it (the clock was set back) is cut to it.
inline constexpr std::int64_t kLongestTaskWait = 14400;
/// The wait of a deleted task (30 minutes).
inline constexpr std::int64_t kDeletedTaskWait = 1800;

/// A reward label: the amount as a whole number in "txt_reward_val".
class RewardItem : public eng::ComponentT<RewardItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "RewardItem";
  void Setup(int val);
  void Awake() override;

 private:
  eng::Ref<eng::Text> count_;
};

/// A task with its description, progress, reward and buttons. Any part may
/// be missing from a layout (the in-run form has no delete button); a
/// missing part is skipped.
class ProgressTaskView : public eng::ComponentT<ProgressTaskView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ProgressTaskView";
  std::function<void()> OnDeleteTask;
  std::function<void()> OnRewardTask;

  /// A survival task.
  void Setup(const UserTask& task);
  /// An arcade task; `inGame` shows the run's counter against the goal and
  /// hides the delete button.
  void Setup(const UserArcadeTask& task, bool inGame);
  /// Starts the arcade task's run: its level becomes the run's arcade task
  /// and the "runner" scene opens. A level that does not exist is logged and
  /// nothing starts.
  void OnPlay();

  void Awake() override;

 private:
  void Find();
  void ShowClaim(bool done);
  void SetText(const eng::Ref<eng::Text>& t, std::string text);

  eng::Ref<eng::Text> progress_, progressFin_, desc_;
  eng::Ref<eng::Image> icon_;
  eng::Ref<RewardItem> reward_;
  eng::Ref<eng::GameObject> get_, btnPlay_, btnClose_, getLock_;
  std::optional<UserTask> task_;
  std::optional<UserArcadeTask> arcade_;
  bool found_ = false;
};

/// An empty slot: the time until its next task, and two ways to skip it.
class EmptyTaskView : public eng::ComponentT<EmptyTaskView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "EmptyTaskView";
  std::function<void()> OnSpeedupTask;       ///< "btn_get": skip for coins
  std::function<void()> OnSpeedupVideoTask;  ///< "btn_free": skip for a video
  std::function<void()> OnRefreshTask;       ///< the wait is over

  void Setup(const UserTask& task);
  void Setup(const UserArcadeTask& task);
  /// The slot's time stamp the countdown runs to.
  std::int64_t Timer() const { return timer_; }

  void Awake() override;
  void Update() override;

 private:
  void Find();
  void Step();

  eng::Ref<eng::Text> timerText_, speedupPrice_;
  std::int64_t timer_ = 0;
  // The wait that has already asked for its refresh: a slot that stays empty
  // (no task could be drawn) must not ask again every frame.
  std::optional<std::int64_t> refreshed_;
  long long shownSeconds_ = -1;
  bool found_ = false;
};

/// One row of the tasks screen: a slot of the player's survival or arcade tasks.
class TaskItem : public eng::ComponentT<TaskItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TaskItem";
  using RowEvent = std::function<void(TaskItem*)>;
  RowEvent OnSpeedupTask, OnSpeedupVideoTask, OnRefreshTask, OnDeleteTask, OnRewardTask;

  /// Shows survival slot `index` of the player's tasks.
  void Setup(const UserTask& task, int index);
  /// Shows arcade slot `index`.
  void Setup(const UserArcadeTask& task, int index);
  const std::optional<UserTask>& Task() const { return task_; }
  const std::optional<UserArcadeTask>& Arcade() const { return arcade_; }
  /// The slot's index in its list.
  int Index() const { return index_; }
  EmptyTaskView* Empty() const { return empty_.Get(); }
  ProgressTaskView* Progress() const { return progress_.Get(); }

  void Awake() override;

 private:
  void Raise(const RowEvent& e);
  eng::Ref<EmptyTaskView> empty_;
  eng::Ref<ProgressTaskView> progress_;
  std::optional<UserTask> task_;
  std::optional<UserArcadeTask> arcade_;
  int index_ = -1;
};

/// The tasks screen "tasks".
class TasksWnd : public eng::ComponentT<TasksWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "TasksWnd";
  static auto Fields() { return std::tuple{eng::Field("rowStep", &TasksWnd::rowStep_)}; }

  /// Sets every row up again from the player's slots.
  void Refresh();
  void OnSpeedupTask(TaskItem* row);
  void OnSpeedupVideoTask(TaskItem* row);
  void OnRefreshTask(TaskItem* row);
  void OnRewardTask(TaskItem* row);
  void OnDeleteTask(TaskItem* row);
  /// Empties slot `index` of the current mode with a wait of `wait` seconds.
  static void EmptySlot(int index, std::int64_t wait);
  const std::vector<eng::Ref<TaskItem>>& Rows() const { return pool_; }

  void OnStart() override;
  void OnShow() override;

 private:
  void RefreshSlot(int index);
  eng::Ref<TaskItem> sample_;
  std::vector<eng::Ref<TaskItem>> pool_;
  float rowStep_ = 160;  // canvas units from one row to the next, downwards
  eng::Vec2 firstRow_;
};

/// The delete question "node_task_delete" of the tasks screen; the slot's
/// index arrives as its show parameter.
class DeleteTaskWnd : public eng::ComponentT<DeleteTaskWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "DeleteTaskWnd";
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
};

/// A screen of the arcade tasks with only the common screen behaviour.
class ArcadeTasksWnd : public eng::ComponentT<ArcadeTasksWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ArcadeTasksWnd";
};

/// Registers this family's component types with the component registry.
void RegisterTasksScreenComponents();

}  // namespace kelvo
