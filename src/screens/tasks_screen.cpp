/*
 * Shows the player's task slots as rows and carries out what their buttons ask for.
 * TasksWnd::OnShow makes the rows and wires their events, then Refresh hands each slot to
 * TaskItem::Setup, which shows either the task or the countdown. Clicks and a finished countdown
 * travel the other way, from the view to its row and from the row to the screen. The screen
 * changes the slots in DataStorage::Player, redraws the rows from them and saves. DataLoader's
 * current mode decides whether the survival or the arcade list is meant.
 */
#include "screens/tasks_screen.hpp"

#include <string>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "platform/core/math.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/run_counters.hpp"
#include "run/runner_controller.hpp"
#include "screens/messages.hpp"
#include "screens/screen_parts.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {

namespace {

// Signed, so that a slot's timer minus the present can go below zero once the wait has passed.
std::int64_t Now() { return static_cast<std::int64_t>(Helper::TimeStamp()); }

// A part of a task view; views tolerate a layout without it.
template <class T>
eng::Ref<T> Optional(eng::GameObject& root, std::string_view name) {
  // A missing object and an object without the component both end as an empty Ref, which the
  // callers test before use.
  eng::GameObject* o = root.FindDeep(name, true);
  return o ? eng::Ref<T>(o->GetComponent<T>()) : eng::Ref<T>();
}

void Show(const eng::Ref<eng::GameObject>& o, bool on) { SetShown(o.Get(), on); }

void OnClick(const eng::Ref<eng::GameObject>& o, std::function<void()> fn) {
  eng::GameObject* obj = o.Get();
  if (!obj) return;
  if (auto* b = obj->GetComponent<eng::Button>()) b->AddListener(std::move(fn));
}

// The name becomes part of text keys and sprite paths, so renaming an enum value also changes
// which "task_..." text and icon are looked up.
template <class E>
std::string KindName(E type) {
  return std::string(eng::EnumToName(type));
}

// Both ends are excluded: None marks no task and Last closes the range. TaskItem::Setup asks this
// before a view builds text and icon names from the type.
bool IsTaskType(TaskType t) { return t > TaskType::None && t < TaskType::Last; }

// Goes by the enum's name table instead of a range: a number that has no name there is unknown,
// and the views could not build a "task_" key from it.
bool IsArcadeType(ArcadeTaskType t) {
  return !eng::EnumToName(t).empty() && t != ArcadeTaskType::None;
}

}  // namespace

// --- RewardItem --------------------------------------------------------------------

void RewardItem::Awake() {
  if (eng::GameObject* o = Go().FindDeep("txt_reward_val", true))
    count_ = o->GetComponent<eng::Text>();
}

void RewardItem::Setup(int val) {
  // Setup may come before Awake has run, so the label is looked up here when it is not known yet.
  if (!count_) Awake();
  if (eng::Text* t = count_.Get()) t->SetText(std::to_string(val));
}

// --- ProgressTaskView ----------------------------------------------------------------

void ProgressTaskView::Awake() { Find(); }

// Called from Awake and from both Setup forms, whichever comes first. The flag lets the body run
// once; a second pass would add the click listeners again, and one tap would then raise its event
// twice.
void ProgressTaskView::Find() {
  if (found_) return;
  found_ = true;
  eng::GameObject& root = Go();
  progress_ = Optional<eng::Text>(root, "txt_progress");
  progressFin_ = Optional<eng::Text>(root, "txt_progress_complete");
  desc_ = Optional<eng::Text>(root, "txt_desc");
  icon_ = Optional<eng::Image>(root, "icon");
  reward_ = Optional<RewardItem>(root, "reward");
  get_ = root.FindDeep("btn_get", true);
  btnPlay_ = root.FindDeep("btn_play", true);
  btnClose_ = root.FindDeep("btn_close", true);
  getLock_ = root.FindDeep("btn_get_lock", true);
  // The listeners hold a Ref and not `this`, so a click that comes after the view is gone finds
  // nothing and does nothing. The event is read at click time, which lets the row assign it after
  // this lookup.
  eng::Ref<ProgressTaskView> self = this;
  OnClick(get_, [self] {
    if (auto* v = self.Get(); v && v->OnRewardTask) v->OnRewardTask();
  });
  OnClick(btnPlay_, [self] {
    if (auto* v = self.Get()) v->OnPlay();
  });
  OnClick(btnClose_, [self] {
    if (auto* v = self.Get(); v && v->OnDeleteTask) v->OnDeleteTask();
  });
}

void ProgressTaskView::SetText(const eng::Ref<eng::Text>& t, std::string text) {
  if (eng::Text* p = t.Get()) p->SetText(std::move(text));
}

// Sets the three buttons that depend on completion. A finished task offers the claim; an
// unfinished one shows the locked claim in survival mode or the play button in arcade mode.
void ProgressTaskView::ShowClaim(bool done) {
  Show(get_, done);
  Show(getLock_, !done && DataLoader::IsSurvive());
  Show(btnPlay_, !done && DataLoader::IsArcade());
}

void ProgressTaskView::Setup(const UserTask& task) {
  Find();
  task_ = task;
  // A view holds one kind of task at a time. With the arcade task cleared, OnPlay returns at once
  // for a survival task.
  arcade_.reset();
  const std::string type = KindName(task.Type);
  SetText(desc_, Lang::Get("task_" + type));
  // Progress may pass the goal, so the finished text is built from the goal alone: 7 of 5 shows
  // "5/5" in the finished label, 3 of 5 shows "3/5" in the running one. The label not in use is
  // emptied, because the same view is set up again for other tasks.
  const bool done = task.Progress >= task.Value;
  const std::string value = std::to_string(task.Value);
  SetText(progress_, done ? std::string() : std::to_string(task.Progress) + "/" + value);
  SetText(progressFin_, done ? value + "/" + value : std::string());
  ShowClaim(done);
  Show(btnClose_, true);
  if (eng::Image* i = icon_.Get()) i->sprite = ResStorage::GetSprite("icons/tasks/task_" + type);
  if (RewardItem* r = reward_.Get()) r->Setup(task.Reward);
}

void ProgressTaskView::Setup(const UserArcadeTask& task, bool inGame) {
  Find();
  // Kept as a copy, since OnPlay needs the task long after this call has returned.
  arcade_ = task;
  task_.reset();
  const std::string type = KindName(task.Task.Type);
  SetText(desc_, Lang::Get("task_" + type));
  Show(get_, task.IsComplete);
  if (inGame) {
    RunnerController* run = GameContext::Controller();
    // The run's counter is a float and is shown rounded: 12.7 against a goal of 20 reads "13/20".
    // Without a running controller it counts as 0.
    const float counted = run ? run->Achiev().Value() : 0.0f;
    SetText(progress_,
            std::to_string(eng::math::RoundToInt(counted)) + "/" + std::to_string(task.Task.Value));
  } else {
    SetText(progress_, std::to_string(task.Task.Value));
  }
  // A layout without the finished label also leaves its locked and play buttons as they were made;
  // their state is set here just for layouts that have it.
  if (progressFin_) {
    SetText(progressFin_, {});
    Show(getLock_, !task.IsComplete && DataLoader::IsSurvive());
    Show(btnPlay_, !task.IsComplete && DataLoader::IsArcade());
  }
  if (eng::Image* i = icon_.Get()) i->sprite = ResStorage::GetSprite("icons/tasks/task_" + type);
  if (RewardItem* r = reward_.Get()) r->Setup(task.Task.Reward);
  Show(btnClose_, !inGame);
}

// Everything that can fail is checked before GameData is touched, so a missing or malformed level
// leaves the data of the run as it was and the scene does not change.
void ProgressTaskView::OnPlay() {
  if (!arcade_) return;
  const std::string& name = arcade_->Task.Level;
  const std::string path = "levels/" + name;
  const auto text = eng::Resources::LoadText(path);
  if (!text) {
    Helper::LogError("Unknown level: " + path);
    return;
  }
  std::string error;
  const eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (!node.IsObject()) {
    Helper::LogError("Unknown level: " + path + " is not a level (" + error + ")");
    return;
  }
  LevelModel level;
  level.Name = name;
  level.Load(node);
  // The scene gets its task through these static fields, so they are filled before LoadScene. The
  // mission is cleared so that one left from before does not stand beside the new task.
  GameData::ArcadeTask = std::move(level);
  GameData::ArcadeMission.reset();
  GameData::UserArcadeTask = *arcade_;
  InterimContext::LoadScene("runner");
}

// --- EmptyTaskView -------------------------------------------------------------------

void EmptyTaskView::Awake() { Find(); }

// Runs once for the same reason as ProgressTaskView::Find. The buttons are not kept, because
// nothing here shows or hides them later.
void EmptyTaskView::Find() {
  if (found_) return;
  found_ = true;
  eng::GameObject& root = Go();
  timerText_ = Optional<eng::Text>(root, "txt_time");
  speedupPrice_ = Optional<eng::Text>(root, "txt_price");
  eng::Ref<EmptyTaskView> self = this;
  OnClick(root.FindDeep("btn_get", true), [self] {
    if (auto* v = self.Get(); v && v->OnSpeedupTask) v->OnSpeedupTask();
  });
  OnClick(root.FindDeep("btn_free", true), [self] {
    if (auto* v = self.Get(); v && v->OnSpeedupVideoTask) v->OnSpeedupVideoTask();
  });
}

void EmptyTaskView::Setup(const UserTask& task) {
  Find();
  timer_ = task.Timer;
  // -1 makes the next Step write the price and the time anew, even if the new wait has the same
  // number of seconds left. `refreshed_` is deliberately not reset here, or a slot that stays
  // empty would ask for its refresh at each Setup.
  shownSeconds_ = -1;
  Step();
}

void EmptyTaskView::Setup(const UserArcadeTask& task) {
  Find();
  timer_ = task.Timer;
  shownSeconds_ = -1;
  Step();
}

void EmptyTaskView::Update() { Step(); }

// Runs from Setup and then each frame. The price has to be written before `shownSeconds_` changes
// below, because a negative value there is the sign that it is still due.
void EmptyTaskView::Step() {
  // The price shown is the price charged, whatever the layout was made with.
  if (eng::Text* p = speedupPrice_.Get())
    if (shownSeconds_ < 0) p->SetText(std::to_string(DataStorage::Params.TaskSpeedupPrice));
  const std::int64_t left = timer_ - Now();
  if (left > 0) {
    // The text changes once a second; the frames in between leave it alone.
    if (left != shownSeconds_) {
      shownSeconds_ = left;
      // The helper gets the time stamp the wait ends at, not the seconds left.
      if (eng::Text* t = timerText_.Get())
        t->SetText(Helper::GetDottedTimeSpan(static_cast<std::uint32_t>(timer_)));
    }
    return;
  }
  // No longer negative, so the following frames do not write the price again.
  shownSeconds_ = 0;
  if (eng::Text* t = timerText_.Get()) t->SetText({});
  if (refreshed_ == timer_) return;
  // Recorded before the call, because the refresh can lead straight back into Setup and Step of
  // this view. If the slot comes back empty with timer 0, that is a new value and asks once more;
  // when 0 comes back again it equals `refreshed_` and the chain ends.
  refreshed_ = timer_;
  if (OnRefreshTask) OnRefreshTask();
}

// --- TaskItem ------------------------------------------------------------------------

void TaskItem::Awake() {
  eng::GameObject& root = Go();
  if (eng::GameObject* o = root.FindDeep("fon_lock", true))
    empty_ = o->GetComponent<EmptyTaskView>();
  if (eng::GameObject* o = root.FindDeep("fon_unlock", true))
    progress_ = o->GetComponent<ProgressTaskView>();
  // A row that lacks one view is logged and goes on with the other; both Setup forms test each
  // view before using it.
  if (!empty_) Helper::LogError("task row " + Name() + ": the layout has no \"fon_lock\" view");
  if (!progress_)
    Helper::LogError("task row " + Name() + ": the layout has no \"fon_unlock\" view");
  eng::Ref<TaskItem> self = this;
  // Builds a callback that passes a view's event on as the row's own. It keeps a pointer to the
  // member and reads the handler when the event fires, so the screen can set its handlers after
  // Awake.
  auto forward = [self](RowEvent TaskItem::*event) {
    return [self, event] {
      if (TaskItem* row = self.Get()) row->Raise(row->*event);
    };
  };
  if (EmptyTaskView* e = empty_.Get()) {
    e->OnSpeedupTask = forward(&TaskItem::OnSpeedupTask);
    e->OnSpeedupVideoTask = forward(&TaskItem::OnSpeedupVideoTask);
    e->OnRefreshTask = forward(&TaskItem::OnRefreshTask);
  }
  if (ProgressTaskView* p = progress_.Get()) {
    p->OnDeleteTask = forward(&TaskItem::OnDeleteTask);
    p->OnRewardTask = forward(&TaskItem::OnRewardTask);
  }
}

void TaskItem::Raise(const RowEvent& e) {
  if (e) e(this);
}

void TaskItem::Setup(const UserTask& task, int index) {
  index_ = index;
  task_ = task;
  arcade_.reset();
  bool holds = !task.IsEmpty();
  // A stored type this build does not know is treated as an empty slot. Its own Timer then drives
  // the countdown, and once that has passed the refresh replaces the task.
  if (holds && !IsTaskType(task.Type)) {
    Helper::LogError("task slot " + std::to_string(index) + ": unknown task type " +
                     std::to_string(static_cast<int>(task.Type)) + ", shown as an empty slot");
    holds = false;
  }
  if (ProgressTaskView* p = progress_.Get()) {
    // Exactly one of the two views is shown. The hidden one is not set up, so it keeps its former
    // contents until it is needed again.
    p->SetVisible(holds);
    if (holds) p->Setup(task);
  }
  if (EmptyTaskView* e = empty_.Get()) {
    e->SetVisible(!holds);
    if (!holds) e->Setup(task);
  }
}

void TaskItem::Setup(const UserArcadeTask& task, int index) {
  index_ = index;
  arcade_ = task;
  task_.reset();
  bool holds = !task.IsEmpty();
  // Same fallback as for survival tasks, with the check that fits the arcade types.
  if (holds && !IsArcadeType(task.Task.Type)) {
    Helper::LogError("arcade task slot " + std::to_string(index) + ": unknown task type " +
                     std::to_string(static_cast<int>(task.Task.Type)) + ", shown as an empty slot");
    holds = false;
  }
  if (ProgressTaskView* p = progress_.Get()) {
    p->SetVisible(holds);
    if (holds) p->Setup(task, false);
  }
  if (EmptyTaskView* e = empty_.Get()) {
    e->SetVisible(!holds);
    if (!holds) e->Setup(task);
  }
}

// --- TasksWnd ------------------------------------------------------------------------

void TasksWnd::OnStart() {
  if (eng::GameObject* item = FindPart(*this, "item")) {
    sample_ = item->GetComponent<TaskItem>();
    // The template's place is where the first row goes; Refresh counts the others down from it.
    if (item->HasRect()) firstRow_ = item->Rect().anchoredPosition;
    if (!sample_) Helper::LogError("screen " + Name() + ": \"item\" is not a task row");
  }
}

void TasksWnd::OnShow() {
  GuiScreen::OnShow();
  PlayerModel* player = DataStorage::Player;
  const int count = !player                   ? 0
                    : DataLoader::IsSurvive() ? static_cast<int>(player->Tasks.size())
                                              : static_cast<int>(player->ArcadeTasks.size());
  eng::Ref<TasksWnd> self = this;
  // The handlers capture a Ref to the screen, so an event from a row that outlives it is dropped.
  Helper::ResizePool(pool_, sample_.Get(), count, [self](TaskItem* row) {
    TasksWnd* s = self.Get();
    if (!s) return;
    row->OnSpeedupTask = [self](TaskItem* r) {
      if (TasksWnd* w = self.Get()) w->OnSpeedupTask(r);
    };
    row->OnSpeedupVideoTask = [self](TaskItem* r) {
      if (TasksWnd* w = self.Get()) w->OnSpeedupVideoTask(r);
    };
    row->OnRefreshTask = [self](TaskItem* r) {
      if (TasksWnd* w = self.Get()) w->OnRefreshTask(r);
    };
    row->OnDeleteTask = [self](TaskItem* r) {
      if (TasksWnd* w = self.Get()) w->OnDeleteTask(r);
    };
    row->OnRewardTask = [self](TaskItem* r) {
      if (TasksWnd* w = self.Get()) w->OnRewardTask(r);
    };
    // Rows made after the screen's creation join its click entry (the click sound).
    std::vector<eng::Button*> buttons;
    row->Go().GetComponentsInChildren(buttons, true);
    for (eng::Button* b : buttons)
      UIExtensions::SetOnClick(b, [self](eng::GameObject* sender) {
        if (TasksWnd* w = self.Get()) w->GuiScreen::OnBtnClick(sender);
      });
  });
  // Has to follow the wiring above: a slot whose wait is already over raises OnRefreshTask during
  // its Setup, and without a handler that request would be lost, as the view asks once per timer
  // value.
  Refresh();
  if (AdSDK::IsBannerAvailable("")) AdSDK::ShowBanner("", 1);
}

void TasksWnd::Refresh() {
  PlayerModel* player = DataStorage::Player;
  if (!player) return;
  const bool survive = DataLoader::IsSurvive();
  // A wait longer than any the game gives means the clock was set back.
  const std::int64_t latest = Now() + kLongestTaskWait;
  bool clamped = false;
  // Works on a reference into the player's data, so the cut itself is what gets saved. After the
  // clock goes back a day, a timer 90000 s ahead becomes one 14400 s ahead.
  auto clamp = [&](std::int64_t& timer, std::size_t i) {
    if (timer <= latest) return;
    Helper::LogWarning("task slot " + std::to_string(i) + " waits until " + std::to_string(timer) +
                       ", beyond the longest wait; it waits " + std::to_string(kLongestTaskWait) +
                       " s from now");
    timer = latest;
    clamped = true;
  };
  for (std::size_t i = 0; i < pool_.size(); ++i) {
    TaskItem* row = pool_[i].Get();
    if (!row) continue;
    // Rows go downwards, so y falls: with a first row at -100 and a step of 160, the third row (i
    // = 2) sits at -420.
    row->Go().Rect().anchoredPosition = {firstRow_.x,
                                         firstRow_.y - rowStep_ * static_cast<float>(i)};
    if (survive && i < player->Tasks.size()) {
      UserTask& t = player->Tasks[i];
      // The timer is a wait just while the slot is empty; a slot with a task is left alone.
      if (t.IsEmpty()) clamp(t.Timer, i);
      row->Setup(t, static_cast<int>(i));
    } else if (!survive && i < player->ArcadeTasks.size()) {
      UserArcadeTask& t = player->ArcadeTasks[i];
      if (t.IsEmpty()) clamp(t.Timer, i);
      row->Setup(t, static_cast<int>(i));
    }
  }
  // One save after the loop, however many slots were cut, and none when nothing changed.
  if (clamped) Saver::DoSave();
}

void TasksWnd::EmptySlot(int index, std::int64_t wait) {
  PlayerModel* player = DataStorage::Player;
  if (!player || index < 0) return;
  const std::size_t i = static_cast<std::size_t>(index);
  // A wait of 0 or less stores 0, a time long past, so the slot is due at once. At 1000 a wait of
  // 1800 stores 2800.
  const std::int64_t timer = wait > 0 ? Now() + wait : 0;
  // A survival slot keeps its other fields and loses its type; an arcade slot is replaced by a
  // fresh one. An index outside the list changes nothing.
  if (DataLoader::IsSurvive()) {
    if (i >= player->Tasks.size()) return;
    player->Tasks[i].Type = TaskType::None;
    player->Tasks[i].Timer = timer;
  } else {
    if (i >= player->ArcadeTasks.size()) return;
    UserArcadeTask empty;
    empty.Timer = timer;
    empty.IsComplete = false;
    player->ArcadeTasks[i] = empty;
  }
}

// Makes a slot due now and lets the player model fill it. The order matters: the model must see
// the emptied slot, the rows must show its result, and the save comes last to hold both.
void TasksWnd::RefreshSlot(int index) {
  EmptySlot(index, 0);
  if (PlayerModel* player = DataStorage::Player) player->UpdateTasks();
  Refresh();
  Saver::DoSave();
}

void TasksWnd::OnSpeedupTask(TaskItem* row) {
  PlayerModel* player = DataStorage::Player;
  if (!row || !player || IsWaitingSwitch()) return;
  const int price = DataStorage::Params.TaskSpeedupPrice;
  if (player->Coins < price) {
    // The command carries the missing amount: a price of 50 with 20 coins gives "not_enough coin
    // 30".
    SwitchScreen("not_enough coin " + std::to_string(price - player->Coins));
    return;
  }
  SwitchScreen("message txt_speedup");
  // Read after the switch, since it is the box just opened that must get the callbacks. Without a
  // box nothing is paid.
  MsgWnd* box = MsgWnd::Current();
  if (!box) return;
  eng::Ref<TasksWnd> self = this;
  // The answer comes later, when the row may show something else, so the slot's index and the mode
  // are kept instead of the row.
  const int index = row->Index();
  const bool survive = DataLoader::IsSurvive();
  box->SetCallbacks(
      [self, index, survive, price] {
        TasksWnd* s = self.Get();
        PlayerModel* p = DataStorage::Player;
        if (!s || !p) return;
        // The wait may have run out while the question was open: nothing to buy then.
        const bool stillEmpty =
            survive ? index < static_cast<int>(p->Tasks.size()) && p->Tasks[index].IsEmpty()
                    : index < static_cast<int>(p->ArcadeTasks.size()) &&
                          p->ArcadeTasks[index].IsEmpty();
        // A changed mode also stops the purchase, as the same index would then mean a slot of the
        // other list.
        if (!stillEmpty || survive != DataLoader::IsSurvive()) {
          Helper::Log("speed-up: the slot was filled meanwhile, nothing is paid");
          return;
        }
        // Paid before the refresh, so that the save at the end of RefreshSlot comes after both.
        p->Pay(ResType::Coin, price, ResPlace::Task, "Speedup");
        s->RefreshSlot(index);
      },
      nullptr);
}

void TasksWnd::OnSpeedupVideoTask(TaskItem* row) {
  if (!row || IsWaitingSwitch()) return;
  eng::Ref<TasksWnd> self = this;
  // The index is taken now, as the callback comes when the video is through and cannot count on
  // the row.
  const int index = row->Index();
  AdSDK::ShowVideo(
      "",
      [self, index] {
        if (TasksWnd* s = self.Get()) s->RefreshSlot(index);
      },
      nullptr);
}

// Comes from the countdown and not from a tap, so unlike the other handlers it does not stop for a
// pending screen switch.
void TasksWnd::OnRefreshTask(TaskItem* row) {
  if (row) RefreshSlot(row->Index());
}

void TasksWnd::OnRewardTask(TaskItem* row) {
  if (!row || IsWaitingSwitch()) return;
  // Nothing is granted here. The reward screen gets the mode and the slot in its command, for
  // example "task_reward classic 2".
  SwitchScreen(
      std::string(DataLoader::IsSurvive() ? "task_reward classic " : "task_reward arcade ") +
      std::to_string(row->Index()));
}

// Only asks; DeleteTaskWnd empties the slot once the player agrees.
void TasksWnd::OnDeleteTask(TaskItem* row) {
  if (!row || IsWaitingSwitch()) return;
  ShowNode("node_task_delete  " + std::to_string(row->Index()));
}

// --- DeleteTaskWnd -------------------------------------------------------------------

void DeleteTaskWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn != "btn_delete") {
    GuiScreen::OnBtnClick(btn, action);
    return;
  }
  TasksWnd::EmptySlot(ShowParam, kDeletedTaskWait);
  // The slot is emptied whatever the parent is; the rows are redrawn when the question was opened
  // over the tasks screen.
  if (auto* tasks = dynamic_cast<TasksWnd*>(Parent.Get())) tasks->Refresh();
  DelayedHideNode();
  Saver::DoSave();
}

// Covers the component types declared in this family's header, ArcadeTasksWnd included, although
// it has no code of its own here. A type added there needs its line here.
void RegisterTasksScreenComponents() {
  eng::ComponentRegistry::Register<RewardItem>();
  eng::ComponentRegistry::Register<ProgressTaskView>();
  eng::ComponentRegistry::Register<EmptyTaskView>();
  eng::ComponentRegistry::Register<TaskItem>();
  eng::ComponentRegistry::Register<TasksWnd>();
  eng::ComponentRegistry::Register<DeleteTaskWnd>();
  eng::ComponentRegistry::Register<ArcadeTasksWnd>();
}

}  // namespace kelvo
