// The tasks screen driven through real clicks on the real layout: claiming,
// deleting, speeding up, refilling, playing an arcade task, and the in-run
// form of the task view.
#include "screens/tasks_screen.hpp"
#include "app/contexts.hpp"
#include "app/game_clock.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/params.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/layout.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "support/game_scenario.hpp"
#include "support/stand_in_screen.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataStorage;
using kelvo::TaskType;
using kelvo::UserTask;

// Timers in the task slots are absolute times on this clock, so a wait is written as Now() plus
// its length in seconds.
std::int64_t Now() { return kelvo::Helper::TimeStamp(); }

UserTask Task(TaskType type, int progress, int value, int reward = 2) {
  UserTask t;
  t.Type = type;
  t.Progress = progress;
  t.Value = value;
  t.Reward = reward;
  return t;
}
// Only the timer is set. The type keeps its default, which makes the slot count as empty, and the
// row then shows a countdown instead of a task.
UserTask Waiting(std::int64_t timer) {
  UserTask t;
  t.Timer = timer;
  return t;
}

// Each test writes the player's task slots first and opens the screen afterwards, then reads the
// rows through Part and TextIn and presses them through ClickIn. The rows repeat the same part
// names, so a look-up always starts from one row.
class TasksScreen : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    // A still clock: the countdown texts read the same however long a frame takes.
    kelvo::GameClock::SetDeviceClockForTests([] { return 1'700'000'000u; });
    // The clock is fixed before the game boots, so no timer is ever compared with the real time.
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
  }
  static kelvo::PlayerModel& Player() { return *DataStorage::Player; }
  static kelvo::ScreenManager& Manager() { return *kelvo::ScreenManager::CurManager(); }
  // Opens the tasks screen from the menu button, as a player does.
  void OpenTasks() {
    ASSERT_TRUE(Driver::Click("btn_tasks"));
    ASSERT_TRUE(RunUntilScreen("tasks"));
    Driver::Frames(2);
  }
  static kelvo::TasksWnd& Tasks() {
    return *Manager().CurScreen()->GetGameObject()->GetComponent<kelvo::TasksWnd>();
  }
  // Row i belongs to task slot i. An index past the last row throws and fails the test instead of
  // reading stray memory.
  static eng::GameObject& Row(int i) {
    return Tasks().Rows().at(static_cast<std::size_t>(i))->Go();
  }
  static eng::GameObject* Part(eng::GameObject& row, const std::string& name) {
    // A part that does not exist and one that is hidden both give null, so EXPECT_FALSE(Part(...))
    // says only that the player does not see it.
    eng::GameObject* o = row.FindDeep(name, false);
    return o && o->ActiveInHierarchy() ? o : nullptr;
  }
  static std::string TextIn(eng::GameObject& row, const std::string& name) {
    eng::GameObject* o = Part(row, name);
    auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
    // The marker keeps a hidden text apart from a shown but empty one. The tests need the
    // difference: a row leaves its unused progress text visible and blank.
    return t ? t->GetText() : "<hidden>";
  }
  // Presses the row's button through the pointer path (the row's own part, not
  // the first of that name on screen).
  static void ClickIn(eng::GameObject& row, const std::string& name) {
    eng::GameObject* o = Part(row, name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    // The centre of the button's laid-out rectangle serves both for the check and for the tap, so
    // what is tested is exactly what gets pressed.
    eng::Vec2 c = eng::UILayout::WorldRect(*o).Center();
    eng::GameObject* hit = eng::EventSystem::Raycast(c);
    // A child of the button is accepted too, because a picture or label on it may be the topmost
    // thing hit. Anything else means that something lies over the button and a player could not
    // press it.
    ASSERT_TRUE(hit && (hit == o || hit->IsChildOf(o))) << name << " is covered";
    Driver::Tap(c);
  }
};

TEST_F(TasksScreen, RowsShowProgressClaimAndCountdown) {
  // One slot for each state a row can show: 7 of 10 is still open, 10 of 10 can be claimed, and a
  // timer 100 seconds ahead reads 00:01:40.
  Player().Tasks = {Task(TaskType::TakeCoins, 7, 10, 3), Task(TaskType::DodgeCar, 10, 10),
                    Waiting(Now() + 100)};
  OpenTasks();
  ASSERT_EQ(Tasks().Rows().size(), 3u);
  eng::GameObject& open = Row(0);
  EXPECT_EQ(TextIn(open, "txt_progress"), "7/10");
  // Progress goes into one of two texts depending on whether the task is complete, and the other
  // one is emptied. The finished row below shows the reverse.
  EXPECT_EQ(TextIn(open, "txt_progress_complete"), "");
  EXPECT_EQ(TextIn(open, "txt_desc"), kelvo::Lang::Get("task_TakeCoins"));
  EXPECT_EQ(TextIn(open, "txt_reward_val"), "3");
  EXPECT_TRUE(Part(open, "btn_get_lock"));
  EXPECT_FALSE(Part(open, "btn_get"));
  EXPECT_FALSE(Part(open, "btn_play"));
  auto* ico = Part(open, "icon")->GetComponent<eng::Image>();
  ASSERT_TRUE(ico->sprite);
  EXPECT_EQ(ico->sprite->Path(), "icons/tasks/task_TakeCoins");

  eng::GameObject& done = Row(1);
  EXPECT_EQ(TextIn(done, "txt_progress"), "");
  EXPECT_EQ(TextIn(done, "txt_progress_complete"), "10/10");
  EXPECT_TRUE(Part(done, "btn_get"));
  EXPECT_FALSE(Part(done, "btn_get_lock"));

  eng::GameObject& waiting = Row(2);
  EXPECT_FALSE(Part(waiting, "fon_unlock"));
  EXPECT_EQ(TextIn(waiting, "txt_time"), "00:01:40");
  EXPECT_EQ(TextIn(waiting, "txt_price"), std::to_string(DataStorage::Params.TaskSpeedupPrice));

  // Claiming opens the task reward screen for that slot.
  StandInScreen("task_reward");
  ClickIn(done, "btn_get");
  ASSERT_TRUE(RunUntilScreen("task_reward", 30));
  EXPECT_EQ(Manager().CurScreen()->ShowTag, "classic");
  // The parameter is the slot number counted from 0, here the second row.
  EXPECT_EQ(Manager().CurScreen()->ShowParam, 1);
}

TEST_F(TasksScreen, DeletingATaskMakesItsSlotWaitHalfAnHour) {
  Player().Tasks = {Task(TaskType::TakeCoins, 1, 10), Task(TaskType::DodgeCar, 2, 10),
                    Task(TaskType::UseNitro, 3, 10)};
  OpenTasks();
  ClickIn(Row(2), "btn_close");
  auto* node = Tasks().GetNode("node_task_delete");
  ASSERT_TRUE(node && node->ActiveSelf());
  EXPECT_EQ(node->GetComponent<kelvo::GuiScreen>()->ShowTag, "");
  // The question carries the slot number of the row it was opened from, which is how the delete
  // button knows which task to drop.
  EXPECT_EQ(node->GetComponent<kelvo::GuiScreen>()->ShowParam, 2);
  // Taken before the click so that the new timer is bounded from both sides: no earlier than this
  // time plus 1800 seconds and no later than the time afterwards plus 1800. That is the half hour
  // the row then shows.
  const std::int64_t before = Now();
  ASSERT_TRUE(Driver::Click("btn_delete"));
  Driver::Frames(20);
  EXPECT_FALSE(node->ActiveSelf());
  const UserTask& slot = Player().Tasks[2];
  EXPECT_TRUE(slot.IsEmpty());
  EXPECT_GE(slot.Timer, before + 1800);
  EXPECT_LE(slot.Timer, Now() + 1800);
  EXPECT_EQ(TextIn(Row(2), "txt_time"), "00:30:00");
  // The other slots are untouched and the wait is in the save.
  EXPECT_EQ(Player().Tasks[1].Type, TaskType::DodgeCar);
  // A second model is filled from the saver's data, because the live player would show the new
  // timer even if it had not been stored.
  kelvo::PlayerModel reloaded;
  reloaded.Load(kelvo::Saver::Instance->Data()["player"]);
  EXPECT_EQ(reloaded.Tasks[2].Timer, slot.Timer);
}

TEST_F(TasksScreen, CancellingTheDeleteQuestionKeepsTheTask) {
  Player().Tasks = {Task(TaskType::TakeCoins, 1, 10), Task(TaskType::DodgeCar, 2, 10),
                    Task(TaskType::UseNitro, 3, 10)};
  OpenTasks();
  ClickIn(Row(0), "btn_close");
  ASSERT_TRUE(Driver::Click("btn_cancel"));
  Driver::Frames(20);
  EXPECT_EQ(Player().Tasks[0].Type, TaskType::TakeCoins);
  EXPECT_TRUE(Part(Row(0), "fon_unlock"));
}

TEST_F(TasksScreen, CoinSpeedUpAsksForTheMissingCoinsOrPaysAndRefills) {
  const int price = DataStorage::Params.TaskSpeedupPrice;
  Player().Tasks = {Task(TaskType::TakeCoins, 1, 10), Waiting(Now() + 900),
                    Task(TaskType::UseNitro, 3, 10)};
  // Forty coins short, and the not_enough screen has to ask for exactly those 40. Nothing is taken
  // and the slot goes on waiting.
  Player().Coins = price - 40;
  OpenTasks();
  ClickIn(Row(1), "btn_get");
  ASSERT_TRUE(RunUntilScreen("not_enough", 30));
  EXPECT_EQ(Manager().CurScreen()->ShowTag, "coin");
  EXPECT_EQ(Manager().CurScreen()->ShowParam, 40);
  EXPECT_EQ(Player().Coins, price - 40);
  EXPECT_TRUE(Player().Tasks[1].IsEmpty());
  // The test leaves the over-screen by hand, so that the next click lands on the task row again.
  Manager().MoveScreenBack("tasks");
  Driver::Frames(2);

  // With enough coins the question comes first; "no" pays nothing.
  Player().Coins = price + 5;
  ClickIn(Row(1), "btn_get");
  ASSERT_TRUE(RunUntilScreen("message", 30));
  EXPECT_EQ(Driver::TextOf("txt_desc"), kelvo::Lang::Get("txt_speedup"));
  ASSERT_TRUE(Driver::Click("btn_no"));
  ASSERT_TRUE(RunUntilScreen("tasks", 30));
  EXPECT_EQ(Player().Coins, price + 5);
  EXPECT_TRUE(Player().Tasks[1].IsEmpty());

  ClickIn(Row(1), "btn_get");
  ASSERT_TRUE(RunUntilScreen("message", 30));
  ASSERT_TRUE(Driver::Click("btn_yes"));
  // Checked without running a frame: the answer closes the question, pays and refills the slot
  // within the click itself.
  EXPECT_EQ(Screen(), "tasks");
  // From price plus 5 only the 5 remain, so the price was taken once, and the earlier "no" cost
  // nothing.
  EXPECT_EQ(Player().Coins, 5);
  EXPECT_FALSE(Player().Tasks[1].IsEmpty());
  EXPECT_TRUE(Part(Row(1), "fon_unlock"));
}

TEST_F(TasksScreen, WaitsThatPassedOrLieBeyondTheLongestWaitAreMended) {
  DataStorage::Player->Tasks = {Task(TaskType::TakeCoins, 1, 10), Task(TaskType::DodgeCar, 2, 10),
                                Task(TaskType::UseNitro, 3, 10)};
  kelvo::DataLoader::SwitchToArcade();
  // A reference to the live list, so the checks after OpenTasks see what the screen did to the
  // slots.
  auto& arcade = Player().ArcadeTasks;
  arcade.assign(3, kelvo::UserArcadeTask{});
  arcade[0].Timer = Now() - 5;             // passed while the screen was closed
  arcade[1].Timer = Now() + 10LL * 86400;  // the clock was set back ten days
  arcade[2].Timer = Now() + 600;
  OpenTasks();
  // The passed wait is refilled in the first frame the row is shown.
  EXPECT_FALSE(arcade[0].IsEmpty());
  EXPECT_TRUE(Part(Row(0), "fon_unlock"));
  // The far wait is cut to the longest the game ever gives.
  EXPECT_TRUE(arcade[1].IsEmpty());
  EXPECT_LE(arcade[1].Timer, Now() + kelvo::kLongestTaskWait);
  // The ten-day wait now reads as four hours, while the third slot's 600 seconds lie within the
  // limit and stay as they were.
  EXPECT_EQ(TextIn(Row(1), "txt_time"), "04:00:00");
  // Logged once although the row is drawn over several frames: after the cut the timer no longer
  // exceeds the limit.
  EXPECT_EQ(Logged("beyond the longest wait", eng::LogLevel::Warning), 1);
  EXPECT_EQ(TextIn(Row(2), "txt_time"), "00:10:00");
}

TEST_F(TasksScreen, ArcadeTaskPlaysItsLevelOrLogsAMissingOne) {
  kelvo::DataLoader::SwitchToArcade();
  const auto& catalogue = kelvo::TasksStorage::All();
  ASSERT_FALSE(catalogue.empty());
  auto& slots = Player().ArcadeTasks;
  slots.assign(3, kelvo::UserArcadeTask{});
  slots[0].Task = catalogue[0];
  // A copy of a real task with only the level name replaced, so the missing level is the one thing
  // that can go wrong with it.
  slots[1].Task = catalogue[0];
  slots[1].Task.Level = "no_such_level";
  slots[2].Timer = Now() + 600;
  OpenTasks();
  eng::GameObject& row = Row(0);
  // Outside a run an arcade row shows only the target value, with no count in front of it.
  EXPECT_EQ(TextIn(row, "txt_progress"), std::to_string(catalogue[0].Value));
  EXPECT_TRUE(Part(row, "btn_play"));
  EXPECT_TRUE(Part(row, "btn_close"));
  EXPECT_FALSE(Part(row, "btn_get_lock"));

  // The broken task is tried first because a working one leaves the menu for the runner scene.
  ClickIn(Row(1), "btn_play");
  Driver::Frames(5);
  EXPECT_EQ(Logged("Unknown level: levels/no_such_level", eng::LogLevel::Error), 1);
  EXPECT_EQ(Scene(), "menu");
  // A level that cannot be found must leave no arcade task behind, so that the next press starts
  // from a clean state.
  EXPECT_FALSE(kelvo::GameData::ArcadeTask);

  ClickIn(row, "btn_play");
  ASSERT_TRUE(RunUntilScene("runner"));
  ASSERT_TRUE(kelvo::GameData::ArcadeTask);
  EXPECT_EQ(kelvo::GameData::ArcadeTask->Name, catalogue[0].Level);
  ASSERT_TRUE(kelvo::GameData::UserArcadeTask);
  EXPECT_EQ(kelvo::GameData::UserArcadeTask->Task.Type, catalogue[0].Type);
  EXPECT_FALSE(kelvo::GameData::ArcadeMission);
}

TEST_F(TasksScreen, ATaskRecordOfAnUnknownTypeIsSkipped) {
  eng::JSONNode rec = eng::JSONNode::Parse(
      R"({"ver": 3, "tasks": [{"type": "Teleport", "val": 5, "progress": 1, "timer": 0},
                              {"type": "TakeCoins", "val": 40, "progress": 3, "timer": 0}],
          "atasks": [{"type": "Levitate", "level": "x", "reward": 1, "value": 3, "timer": 0}]})");
  // Loads straight into the live player, so the screen opened below works on the same damaged
  // records.
  Player().Load(rec);
  EXPECT_EQ(Logged("Teleport", eng::LogLevel::Error), 1);
  EXPECT_EQ(Logged("Levitate", eng::LogLevel::Error), 1);
  // An unknown record still takes up its place. The first slot is empty and TakeCoins stays in the
  // second, so slot numbers do not shift.
  ASSERT_EQ(Player().Tasks.size(), 2u);
  EXPECT_TRUE(Player().Tasks[0].IsEmpty());
  EXPECT_EQ(Player().Tasks[1].Type, TaskType::TakeCoins);
  EXPECT_TRUE(Player().ArcadeTasks[0].IsEmpty());
  // A type value no task has (a damaged record in memory) is shown as an
  // empty slot, which refills at once with a real task.
  Player().Tasks[1].Type = static_cast<TaskType>(99);
  OpenTasks();
  EXPECT_EQ(Logged("unknown task type 99", eng::LogLevel::Error), 1);
  // None and Last only mark the ends of the type range, so a real task lies strictly between them.
  EXPECT_GT(Player().Tasks[1].Type, TaskType::None);
  EXPECT_LT(Player().Tasks[1].Type, TaskType::Last);
  EXPECT_TRUE(Part(Row(1), "fon_unlock"));
}

TEST_F(TasksScreen, TheInRunTaskViewCountsTheRunAndOffersNoDelete) {
  kelvo::DataLoader::SwitchToArcade();
  kelvo::InterimContext::LoadScene("runner");
  ASSERT_TRUE(RunUntilScene("runner"));
  kelvo::RunnerController* run = kelvo::GameContext::Controller();
  ASSERT_NE(run, nullptr);
  // The run's counter is set to the same task type as the view below, since that is where the view
  // takes its progress from.
  run->Achiev().Setup(kelvo::ArcadeTaskType::UseNitro);
  run->Achiev().UseNitro(0.46f);  // ten points a second
  ASSERT_NEAR(run->Achiev().Value(), 4.6f, 0.01f);

  // A bare copy of the tasks layout, made without the screen manager, gives the test a task view
  // inside the runner scene.
  eng::GameObject* copy = kelvo::Helper::Instantiate("screens/tasks");
  ASSERT_NE(copy, nullptr);
  auto* view = copy->FindDeep("fon_unlock")->GetComponent<kelvo::ProgressTaskView>();
  ASSERT_NE(view, nullptr);
  kelvo::UserArcadeTask task;
  task.Task.Type = kelvo::ArcadeTaskType::UseNitro;
  task.Task.Value = 10;
  // The second argument chooses the in-run form, which puts the run's own count before the target
  // and hides the delete button.
  view->Setup(task, true);
  eng::GameObject& v = view->Go();
  // 0.46 seconds at ten points a second make 4.6, which is rounded to 5. Cutting off the fraction
  // would show 4.
  EXPECT_EQ(TextIn(v, "txt_progress"), "5/10");
  EXPECT_FALSE(Part(v, "btn_close"));
  // The same view is set up again in the menu form, so whatever the in-run form hid has to come
  // back.
  view->Setup(task, false);
  EXPECT_EQ(TextIn(v, "txt_progress"), "10");
  EXPECT_TRUE(Part(v, "btn_close"));
}

}  // namespace
}  // namespace kelvo_test
