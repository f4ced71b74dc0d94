// The result screens of a finished run: stars and their rewards paid once,
// missions, the rate prompt and task rewards, read back from the save file.
#include <fstream>
#include <iterator>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/params.hpp"
#include "data/player_model.hpp"
#include "platform/bridge/recording_bridge.hpp"
#include "platform/headless/driver.hpp"
#include "platform/json/json_node.hpp"
#include "platform/net/web_request.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"
#include "support/game_scenario.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataStorage;
using kelvo::GameData;

class ResultScreens : public GameScenario {
 protected:
  /// The save file as written, decoded without the player model.
  static eng::JSONNode SavedPlayer() {
    kelvo::Saver::Flush();  // written by the writer thread
    std::ifstream f(kelvo::Saver::GetFileName(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto root = eng::JSONNode::FromBinary(bytes);
    EXPECT_TRUE(root.has_value()) << "the save file does not decode";
    return root ? (*root)["player"] : eng::JSONNode();
  }
  static const eng::JSONNode* SavedRecord(const eng::JSONNode& player, const char* list,
                                          const std::string& name) {
    const eng::JSONNode& arr = player[list];
    for (std::size_t i = 0; i < arr.Count(); ++i)
      if (arr[i].GetString("name") == name) return &arr[i];
    return nullptr;
  }

  void BootSurvival(int set, int level) {
    GameData::Set = set;
    GameData::Level = level;
    kelvo::LoadingContext::LoadScene = "runner";
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("runner", 900)) << "scene " << Scene();
  }
  void BootMission(const std::string& name) {
    kelvo::LoadingContext::LoadScene = "arcade";
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("arcade", 900)) << "scene " << Scene();
    // The catalogue is known now: the mission is chosen and its scene opened.
    const kelvo::ALevelModel* mission = kelvo::ALevelStorage::Find(name);
    ASSERT_NE(mission, nullptr) << name;
    GameData::ArcadeMission = *mission;
    eng::World::LoadScene("arcade");
    Driver::Frames(3);
    ASSERT_EQ(kelvo::GameContext::Instance->_mission, mission->Prefab);
  }
  /// Ends the run as its finish does, with the run's score and coins.
  static void Finish(int scores, int coins, int stars = 0) {
    kelvo::GameContext::Instance->CurScores = scores;
    GameData::Scores = scores;
    GameData::TakedCoins = coins;
    GameData::TakedStars = stars;
    kelvo::GameContext::Instance->GameFinish();
  }
  static void Click(const std::string& name) {
    std::string why;
    ASSERT_TRUE(Driver::Click(name, &why)) << why;
  }
};

TEST_F(ResultScreens, LevelWonAtTheSecondStarPaysTwoStarsOnce) {
  BootSurvival(0, 0);
  const kelvo::LevelModel level = *GameData::LevelData();
  const auto& rewards = DataStorage::Params.StarReward;
  const int before = DataStorage::Player->Coins;

  Finish(level.Star2, 7);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  eng::JSONNode player = SavedPlayer();
  EXPECT_EQ(player.GetInt("coins"), before + 7 + rewards[0] + rewards[1]);
  const eng::JSONNode* rec = SavedRecord(player, "scores", level.Name);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->GetInt("r1"), 1);
  EXPECT_EQ(rec->GetInt("r2"), 1);
  EXPECT_EQ(rec->GetInt("r3"), 0);
  EXPECT_EQ(Driver::TextOf("txt_reward_val"), std::to_string(7 + rewards[0] + rewards[1]));
  // The third star appears from the second threshold on, still empty.
  auto third = Driver::ImageOf("star2");
  EXPECT_TRUE(third.active);
  EXPECT_FLOAT_EQ(third.fillAmount, 0);
  EXPECT_FLOAT_EQ(Driver::ImageOf("star1").fillAmount, 1);
  EXPECT_EQ(GameData::TakedCoins, 0);

  // The same level again with the same score: only the run's coins.
  Click("btn_restart");
  Driver::Frames(20);
  Finish(level.Star2, 4);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  Driver::Frames(2);
  EXPECT_EQ(SavedPlayer().GetInt("coins"), before + 7 + rewards[0] + rewards[1] + 4);
  EXPECT_EQ(Driver::TextOf("txt_reward_val"), "4");
}

// The ad service's answer to the video the screen asked for.
void AnswerVideo(const char* callback) {
  eng::bridge::RecordingBridge::Installed()->Send(
      kelvo::AdSDK::callbackObjName, "onCallbackAd",
      std::string(R"({"callback":")") + callback + "\"}");
  eng::headless::Driver::Frames(1);
}

TEST_F(ResultScreens, LevelVideoPaysOnceOnlyWhenWatched) {
  BootSurvival(0, 0);
  eng::Net::SetOffline(false);
  auto& fake = *eng::bridge::RecordingBridge::Installed();
  Finish(1, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  Driver::Frames(2);
  const int before = SavedPlayer().GetInt("coins");
  // Closed early: nothing; the offer stays and may be asked again.
  Click("btn_adv");
  AnswerVideo("onVideoSkipped");
  EXPECT_EQ(SavedPlayer().GetInt("coins"), before);
  // Pressed twice before the service answers: one video.
  fake.ClearCalls();
  Click("btn_adv");
  Click("btn_adv");
  EXPECT_EQ(fake.CountOf("showVideo"), 1);
  AnswerVideo("onVideoComplete");
  AnswerVideo("onVideoComplete");
  EXPECT_EQ(SavedPlayer().GetInt("coins"), before + 5);
  EXPECT_FALSE(Driver::ImageOf("node_adv").active);
}

TEST_F(ResultScreens, AVideoAnsweredAfterItsScreenClosedPaysNothing) {
  BootSurvival(0, 0);
  eng::Net::SetOffline(false);
  Finish(1, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  Driver::Frames(2);
  const int before = SavedPlayer().GetInt("coins");
  Click("btn_adv");
  Click("btn_close");
  ASSERT_TRUE(RunUntilScene("menu", 600));
  AnswerVideo("onVideoComplete");
  Driver::Frames(2);
  EXPECT_EQ(DataStorage::Player->Coins, before);
  EXPECT_EQ(Logged("nothing paid", eng::LogLevel::Warning), 1);
}

TEST_F(ResultScreens, NextLevelLoadsTheRunAndTheLastLevelGoesHome) {
  BootSurvival(0, 0);
  Finish(1, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  Driver::Frames(2);
  Click("btn_next");
  ASSERT_TRUE(RunUntilScene("interim", 60));
  ASSERT_TRUE(RunUntilScene("runner", 600));
  EXPECT_EQ(GameData::Level, 1);

  // The last level of the set has no next level: the button is hidden.
  GameData::Level = static_cast<int>(GameData::SetData()->Levels.size()) - 1;
  Finish(1, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 10));
  EXPECT_FALSE(Driver::ImageOf("btn_next").active);
}

TEST_F(ResultScreens, MissionWithoutAStarStoresOne) {
  BootMission("1");
  const int before = DataStorage::Player->Coins;
  Finish(0, 9, 0);
  ASSERT_TRUE(RunUntilScreen("mission_end", 10));
  eng::JSONNode player = SavedPlayer();
  const eng::JSONNode* rec = SavedRecord(player, "ascores", "1");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->GetInt("scores"), 1);
  EXPECT_EQ(player.GetInt("coins"), before + 9);
  EXPECT_TRUE(Driver::ImageOf("star0").active);
  EXPECT_FALSE(Driver::ImageOf("star1").active);
  // Mission 1 has an ordinary background.
  EXPECT_TRUE(Driver::ImageOf("bkg_stars").active);
  EXPECT_FALSE(Driver::ImageOf("bkg_special").active);
}

struct RatePromptCase {
  const char* mission;
  bool prompted;
};

class RatePrompt : public ResultScreens, public ::testing::WithParamInterface<RatePromptCase> {};

TEST_P(RatePrompt, OnlyAfterTheThirdMissionAndOncePerRun) {
  kelvo::OrvSDK::orvJsonGame["rrr"] = "1";
  BootMission(GetParam().mission);
  kelvo::OrvSDK::orvJsonGame["rrr"] = "1";
  Finish(0, 0, 3);
  Driver::Frames(3);
  EXPECT_EQ(Screen(), GetParam().prompted ? "message" : "mission_end");
  EXPECT_EQ(kelvo::OrvData::Get(kelvo::OrvData::kRRRIsShow), GetParam().prompted ? 1 : 0);
  if (!GetParam().prompted) return;
  // A second finish in the same run asks no more.
  kelvo::ScreenManager::CurManager()->MoveScreenBack();
  kelvo::GameContext::Instance->LoadRoad();
  kelvo::ScreenManager::CurManager()->MoveScreenBack();
  Finish(0, 0, 3);
  Driver::Frames(3);
  EXPECT_EQ(Screen(), "mission_end");
  EXPECT_EQ(kelvo::OrvData::Get(kelvo::OrvData::kRRRDayCount), 1);
}

INSTANTIATE_TEST_SUITE_P(Missions, RatePrompt,
                         ::testing::Values(RatePromptCase{"1", false}, RatePromptCase{"2", false},
                                           RatePromptCase{"3", true}),
                         [](const auto& info) {
                           return "mission" + std::string(info.param.mission);
                         });

TEST_F(ResultScreens, EveryFifthMissionHasTheSpecialBackground) {
  BootMission("5");
  Finish(0, 0, 1);
  ASSERT_TRUE(RunUntilScreen("mission_end", 10));
  EXPECT_FALSE(Driver::ImageOf("bkg_stars").active);
  EXPECT_TRUE(Driver::ImageOf("bkg_special").active);
}

TEST_F(ResultScreens, ATaskWonPaysItsRewardDoubledAfterTheVideo) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  kelvo::PlayerModel& p = *DataStorage::Player;
  p.AskControll = p.ShowTapJoy = false;
  // Slot 1 holds a task whose goal any run meets.
  kelvo::UserArcadeTask& slot = p.ArcadeTasks[1];
  slot.Task = kelvo::TasksStorage::Get(0);
  slot.Task.Type = kelvo::ArcadeTaskType::TakeCoins;
  slot.Task.Value = 0;
  slot.Task.Reward = 2;
  slot.IsComplete = false;
  kelvo::LevelModel level;
  level.Name = slot.Task.Level;
  level.Load(kelvo::ResStorage::GetJson("levels/" + slot.Task.Level));
  GameData::Set = -1;
  GameData::ArcadeTask = level;
  GameData::UserArcadeTask = slot;
  kelvo::DataLoader::SwitchToArcade();
  kelvo::InterimContext::LoadScene("runner");
  ASSERT_TRUE(RunUntilScene("runner", 900));
  Driver::Frames(30);
  const int coins = p.Coins, jems = p.Jems;
  Finish(10, 5);
  ASSERT_TRUE(RunUntilScreen("task_end", 10));
  Driver::Frames(10);
  eng::JSONNode saved = SavedPlayer();
  EXPECT_EQ(saved["atasks"][1].GetString("is"), "True");
  EXPECT_EQ(saved.GetInt("coins"), coins + 5);
  EXPECT_EQ(kelvo::OrvData::Get(kelvo::OrvData::kTaskDouble), 0);
  EXPECT_FALSE(Driver::ImageOf("btn_restart").active);

  eng::Net::SetOffline(false);
  Click("btn_getDouble");
  AnswerVideo("onVideoComplete");
  ASSERT_TRUE(RunUntilScene("menu", 600));
  ASSERT_TRUE(RunUntilScreen("task_reward", 30));
  EXPECT_EQ(SavedPlayer().GetInt("jems"), jems + 4);
  EXPECT_EQ(SavedPlayer()["atasks"][1].GetString("type"), "None");
  // Under the reward lies the tasks list, and under that the arcade hub it was played from.
  for (const char* below : {"tasks", "amap"}) {
    kelvo::ScreenManager::CurManager()->MoveScreenBack();
    Driver::Frames(2);
    EXPECT_EQ(Screen(), below);
  }
}

struct TaskRewardCase {
  int doubleFlag;
  int paid;
};

class TaskReward : public ResultScreens, public ::testing::WithParamInterface<TaskRewardCase> {};

TEST_P(TaskReward, PaysTheFinishedSlotOnceAndEmptiesIt) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  kelvo::PlayerModel& p = *DataStorage::Player;
  kelvo::UserArcadeTask& slot = p.ArcadeTasks[2];
  slot.Task.Type = kelvo::ArcadeTaskType::DodgeCar;
  slot.Task.Reward = 3;
  slot.Task.Value = 10;
  slot.IsComplete = true;
  const int jems = p.Jems, counter = p.TaskCounter;
  kelvo::OrvData::Set(kelvo::OrvData::kTaskDouble, GetParam().doubleFlag);
  kelvo::ScreenManager::CurManager()->SwitchScreen("task_reward arcade 2");
  Driver::Frames(2);
  eng::JSONNode player = SavedPlayer();
  EXPECT_EQ(player.GetInt("jems"), jems + GetParam().paid);
  EXPECT_EQ(player.GetInt("task_counter"), counter + 1);
  const eng::JSONNode& saved = player["atasks"][2];
  EXPECT_EQ(saved.GetString("type"), "None");
  EXPECT_GE(saved.GetInt("timer"), static_cast<int>(kelvo::Helper::TimeStamp()) + 14400 - 5);
  EXPECT_EQ(Driver::TextOf("txt_reward_jem"), "+" + std::to_string(GetParam().paid));
  // The preference keeps its value; the emptied slot pays nothing when asked again.
  EXPECT_EQ(kelvo::OrvData::Get(kelvo::OrvData::kTaskDouble), GetParam().doubleFlag);
  Click("btn_next");
  Driver::Frames(20);
  kelvo::ScreenManager::CurManager()->SwitchScreen("task_reward arcade 2");
  Driver::Frames(2);
  EXPECT_EQ(SavedPlayer().GetInt("jems"), jems + GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Double, TaskReward,
                         ::testing::Values(TaskRewardCase{1, 6}, TaskRewardCase{0, 3}),
                         [](const auto& info) {
                           return info.param.doubleFlag ? std::string("Doubled") : "Plain";
                         });

}  // namespace
}  // namespace kelvo_test
