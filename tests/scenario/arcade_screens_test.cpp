// The arcade hub, the missions list and the achievements screen on the real
// layouts: mission cards by stars and requirements, the hub's progress,
// claiming achievement steps, and a whole mission played from the menu with
// clicks only.
#include <fstream>
#include <iterator>
#include <vector>

#include "app/contexts.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/json/json_node.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/layout.hpp"
#include "run/game_data.hpp"
#include "screens/achievements_screen.hpp"
#include "screens/arcade_screens.hpp"
#include "services/ad_pacing.hpp"
#include "support/game_scenario.hpp"

namespace kelvo_test {
namespace {

using kelvo::ALevelItem;
using kelvo::ALevelModel;
using kelvo::DataStorage;

ALevelModel Mission(const std::string& name, int req = 0, const std::string& reqLevel = "",
                    std::string reward = "") {
  ALevelModel m;
  m.Name = name;
  m.Prefab = "arcade/mission_01";
  m.Star1 = 1;
  m.Star2 = 2;
  m.Star3 = 3;
  m.ReqStars = req;
  m.ReqLevel = reqLevel;
  m.Reward = std::move(reward);
  m.RewardVal = 400;
  return m;
}

class ArcadeScreens : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
  }
  static kelvo::PlayerModel& Player() { return *DataStorage::Player; }
  static kelvo::ScreenManager& Manager() { return *kelvo::ScreenManager::CurManager(); }
  static void Stars(const std::string& mission, int stars) { Player().SaveAScores(mission, stars); }
  template <class T>
  static T& Open(const std::string& screen) {
    Manager().SwitchScreen(screen);
    Driver::Frames(2);
    return *Manager().CurScreen()->GetGameObject()->GetComponent<T>();
  }
  static eng::GameObject* Shown(eng::GameObject& root, const std::string& name) {
    eng::GameObject* o = root.FindDeep(name, false);
    return o && o->ActiveInHierarchy() ? o : nullptr;
  }
  static std::string TextOf(eng::GameObject& root, const std::string& name) {
    eng::GameObject* o = Shown(root, name);
    auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? t->GetText() : "<hidden>";
  }
  // The text of a part whether it is shown or not.
  static std::string TextAny(eng::GameObject& root, const std::string& name) {
    eng::GameObject* o = root.FindDeep(name, true);
    auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
  // Taps the centre of a shown object through the pointer path.
  static void Tap(eng::GameObject* o) {
    ASSERT_NE(o, nullptr);
    Driver::Tap(eng::UILayout::WorldRect(*o).Center());
    Driver::Frames(1);
  }
  static eng::JSONNode SavedPlayer() {
    kelvo::Saver::Flush();  // written by the writer thread
    std::ifstream f(kelvo::Saver::GetFileName(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto root = eng::JSONNode::FromBinary(bytes);
    EXPECT_TRUE(root.has_value()) << "the save file does not decode";
    return root ? (*root)["player"] : eng::JSONNode();
  }
};

TEST_F(ArcadeScreens, CardsFollowDoneRequirementsAndStars) {
  // Four missions of three stars each, then one asking for 12 stars, then
  // one done whatever it asks.
  kelvo::ALevelStorage::Levels = {
      Mission("1"),         Mission("2", 0, "1"),          Mission("3", 0, "2"),
      Mission("4", 0, "3"), Mission("5", 12, "4", "coin"), Mission("6", 99, "nowhere")};
  kelvo::ALevelStorage::Levels[5].Star1 = 0;  // a mission without stars counts none
  for (const char* m : {"1", "2", "3", "4"}) Stars(m, 3);
  Stars("6", 1);
  auto& list = Open<kelvo::ALevelsWnd>("missions");
  ASSERT_EQ(list.ItemCount(), 6u);
  EXPECT_EQ(TextOf(list.Go(), "txt_stars_count"), "12");
  ALevelItem* five = list.Item(4);
  EXPECT_EQ(five->Shown(), ALevelItem::View::Current);
  EXPECT_TRUE(five->Current()->CanPlay());
  EXPECT_TRUE(Shown(five->Go(), "btn_play"));
  EXPECT_TRUE(Shown(five->Go(), "reward"));  // the reward ribbon of a special reward
  EXPECT_EQ(TextOf(five->Go(), "txt_res_coin_val"), "400");
  EXPECT_EQ(list.Item(5)->Shown(), ALevelItem::View::Done);

  // One star short: the requirement shows, no play button, a click does nothing.
  Player().FindAScores("4")->Scores = 2;
  Manager().MoveScreenBack();
  auto& again = Open<kelvo::ALevelsWnd>("missions");
  five = again.Item(4);
  EXPECT_EQ(TextOf(again.Go(), "txt_stars_count"), "11");
  EXPECT_EQ(five->Shown(), ALevelItem::View::Current);
  EXPECT_FALSE(five->Current()->CanPlay());
  EXPECT_EQ(TextOf(five->Go(), "txt_stars_val"), "12");
  EXPECT_FALSE(Shown(five->Go(), "btn_play"));
  Tap(&five->Go());
  Driver::Frames(5);
  EXPECT_EQ(Scene(), "menu");

  // A done mission plays again, whatever its requirements.
  Tap(&again.Item(5)->Go());
  Driver::Frames(3);
  EXPECT_NE(Scene(), "menu");
  ASSERT_TRUE(kelvo::GameData::ArcadeMission);
  EXPECT_EQ(kelvo::GameData::ArcadeMission->Name, "6");
  EXPECT_EQ(kelvo::GameData::Set, -1);
}

TEST_F(ArcadeScreens, ListIsLockedBehindTheFirstUnfinishedMissionAndScrolledToIt) {
  kelvo::ALevelStorage::Levels.resize(10);
  for (int i = 0; i < 10; ++i)
    kelvo::ALevelStorage::Levels[static_cast<std::size_t>(i)] =
        Mission(std::to_string(i + 1), 0, i ? std::to_string(i) : "");
  for (const char* m : {"1", "2", "4"}) Stars(m, 1);
  auto& list = Open<kelvo::ALevelsWnd>("missions");
  const ALevelItem::View want[] = {ALevelItem::View::Done,    ALevelItem::View::Done,
                                   ALevelItem::View::Current, ALevelItem::View::Done,
                                   ALevelItem::View::Current, ALevelItem::View::Locked};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(list.Item(i)->Shown(), want[i]) << "mission " << i + 1;
  auto* scroll = list.Go().FindDeep("fon")->GetComponent<eng::ScrollRect>();
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.4f, 0.01f);  // the last current card
  Manager().MoveScreenBack();

  // The hub counts only the unbroken run of done missions: 2 of 10.
  auto& hub = Open<kelvo::AMapWnd>("amap");
  EXPECT_EQ(TextOf(hub.Go(), "txt_progress"), "20%");
  EXPECT_EQ(kelvo::AMapWnd::MissionProgress(), 20);
}

TEST_F(ArcadeScreens, RewardViewShowsProgressTowardTheThirdStar) {
  const std::pair<int, int> cases[][2] = {{{5, 4}, {100, 0}},
                                          {{2, 4}, {50, 0}},
                                          {{0, 4}, {0, 0}},
                                          {{1, 3}, {33, 0}},
                                          {{1, 0}, {100, 0}}};
  for (const auto& c : cases)
    EXPECT_EQ(kelvo::MissionRewardView::Progress(c[0].first, c[0].second), c[1].first)
        << c[0].first << " of " << c[0].second;
  ALevelModel m = Mission("1");
  m.Star3 = 4;
  kelvo::ALevelStorage::Levels = {m};
  Stars("1", 5);
  auto& list = Open<kelvo::ALevelsWnd>("missions");
  eng::GameObject& card = list.Item(0)->Go();
  EXPECT_EQ(TextOf(card, "txt_progress"), "100%");
  EXPECT_TRUE(Shown(card, "pic_done"));
  for (const char* s : {"star0", "star1", "star2"})
    EXPECT_TRUE(Shown(card, s)->GetComponent<eng::Image>()->Enabled()) << s;
}

TEST_F(ArcadeScreens, AchievementRowsPayEachStepOnceAndEndWithTheLastGoal) {
  auto& ladders = DataStorage::Params.Achieve;
  ASSERT_GE(ladders.size(), 4u);
  ladders[0].Values = {2, 4};
  ladders[0].Rewards = {5, 7};
  kelvo::ALevelStorage::Levels = {Mission("1"), Mission("2"), Mission("3")};
  Stars("1", 2);
  Stars("2", 0);  // played, scored 0: does not count
  eng::Prefs::SetInt(kelvo::OrvData::kVideoCount, 0);
  EXPECT_EQ(kelvo::AchieveWnd::Count(0), 1);

  auto& wnd = Open<kelvo::AchieveWnd>("achievements");
  EXPECT_FALSE(Shown(wnd.Go(), "btn_achieve1"));
  EXPECT_TRUE(Shown(wnd.Go(), "btn_achieve1_dis"));
  EXPECT_EQ(TextOf(wnd.Go(), "txt_achieve1"),
            kelvo::Lang::GetFormat("txt_achieve_1", {"1", "1", "2"}));
  Manager().MoveScreenBack();

  // At the goal the row offers its reward; a double press pays once.
  Stars("3", 1);
  Stars("2", 1);
  Player().Achieve = {0, 0, 0, 0};
  EXPECT_GE(kelvo::ClaimableAchievements(), 1);
  const int jems = Player().Jems;
  auto& again = Open<kelvo::AchieveWnd>("achievements");
  eng::GameObject* claim = Shown(again.Go(), "btn_achieve1");
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(TextOf(again.Go(), "txt_reward1"), "5");
  const eng::Vec2 at = eng::UILayout::WorldRect(*claim).Center();
  Driver::Tap(at);
  EXPECT_FALSE(claim->GetComponent<eng::Button>()->interactable);
  Driver::Tap(at);
  Driver::Frames(5);
  EXPECT_EQ(Player().Jems, jems + 5);
  EXPECT_EQ(Player().Achieve[0], 1);
  EXPECT_EQ(SavedPlayer().GetInt("achieve1"), 1);

  // Count 3 of the next goal 4: not yet. At 4 it pays the last step, then ends.
  ASSERT_TRUE(RunUntilScreen("message", 60));
  ASSERT_TRUE(Driver::RunUntil([] { return Driver::Click("btn_yes"); }, 120));
  ASSERT_TRUE(RunUntilScreen("achievements", 60));
  EXPECT_TRUE(Shown(again.Go(), "btn_achieve1_dis"));
  Player().Achieve[0] = 2;  // as if the last step was claimed too
  Manager().MoveScreenBack();
  auto& done = Open<kelvo::AchieveWnd>("achievements");
  EXPECT_EQ(TextAny(done.Go(), "txt_reward1"), kelvo::Lang::Get("txt_achieve_end"));
  EXPECT_EQ(TextOf(done.Go(), "txt_reward1_dis"), kelvo::Lang::Get("txt_achieve_end"));
  EXPECT_EQ(TextOf(done.Go(), "txt_achieve1"),
            kelvo::Lang::GetFormat("txt_achieve_1", {"2", "3", "4"}));
  EXPECT_FALSE(Shown(done.Go(), "btn_achieve1"));
}

// From the menu into mission 1 and back with clicks only; the first mission's
// course is clear on the line the flyer starts on.
TEST_F(ArcadeScreens, MissionOnePlayedFromTheMenuLeavesMissionTwoCurrent) {
  // A click as a player makes it: on the button once it shows and takes clicks.
  auto click = [](const char* name) {
    return Driver::RunUntil([name] { return Driver::Click(name); }, 600);
  };
  ASSERT_TRUE(click("btn_arcade"));
  ASSERT_TRUE(RunUntilScreen("amap"));
  ASSERT_TRUE(click("btn_missions"));
  ASSERT_TRUE(RunUntilScreen("missions"));
  ASSERT_TRUE(click("btn_play"));  // the one current card: mission 1
  ASSERT_TRUE(RunUntilScene("arcade", 600));
  // The first-run questions, then the run flies itself down the centre line.
  ASSERT_TRUE(RunUntilScreen("controls", 300));
  ASSERT_TRUE(click("btn_control_right"));
  ASSERT_TRUE(click("btn_ok"));
  ASSERT_TRUE(RunUntilScreen("joystick", 300));
  ASSERT_TRUE(click("btn_next"));
  ASSERT_TRUE(RunUntilScreen("mission_end", 6000)) << "screen " << Screen();
  ASSERT_TRUE(click("btn_home"));
  ASSERT_TRUE(RunUntilScene("menu", 600));
  ASSERT_TRUE(RunUntilScreen("missions", 120));
  Driver::Frames(5);
  auto* list = Manager().CurScreen()->GetGameObject()->GetComponent<kelvo::ALevelsWnd>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Item(0)->Shown(), ALevelItem::View::Done);
  EXPECT_EQ(list->Item(1)->Shown(), ALevelItem::View::Current);
  const eng::JSONNode saved = SavedPlayer();
  int stars = -1;
  for (const eng::JSONNode& rec : saved["ascores"].Elements())
    if (rec.GetString("name") == "1") stars = rec.GetInt("scores");
  EXPECT_GE(stars, 1);
  EXPECT_EQ(stars, Player().GetAScores("1").Scores);

  // The list lies over the hub: back leads there, and from the hub to the
  // main menu, which is the survival side again.
  EXPECT_TRUE(kelvo::DataLoader::IsArcade());
  ASSERT_TRUE(click("btn_back"));
  ASSERT_TRUE(RunUntilScreen("amap", 120));
  ASSERT_TRUE(click("btn_back"));
  ASSERT_TRUE(RunUntilScreen("menu", 120));
  EXPECT_TRUE(kelvo::DataLoader::IsSurvive());
}

}  // namespace
}  // namespace kelvo_test
