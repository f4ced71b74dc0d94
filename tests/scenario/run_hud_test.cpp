// The run HUD played through the real pointer path on the real resources:
// the stick, keys, speed and dodge points, pause, continues, the lose
// interstitial's pacing, the countdown, the equipment node and the first
// run's two questions.
#include <cmath>
#include <fstream>
#include <iterator>
#include <span>

#include "app/game_clock.hpp"
#include "app/lang.hpp"
#include "app/res_storage.hpp"
#include "app/timers.hpp"
#include "data/params.hpp"
#include "platform/core/input.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/prefab.hpp"
#include "platform/ui/layout.hpp"

#include <nlohmann/json.hpp>
#include "run/bonuses.hpp"
#include "run/traffic.hpp"
#include "screens/control_hint.hpp"
#include "screens/run_hud.hpp"
#include "screens/run_panels.hpp"
#include "services/ad_pacing.hpp"
#include "unit/run/scenario/run_fixture.hpp"

namespace kelvo_test {
namespace {

using namespace kelvo;
using eng::Key;
using eng::Vec2;
using eng::headless::HeadlessBackend;

constexpr const char* kInterAsked = "game: interstitial asked on losing";

class RunHud : public RunScenario {
 protected:
  static GameWnd& Game() { return *dynamic_cast<GameWnd*>(Ctx().Hud()); }
  static bool Shown(const std::string& name) { return Driver::Find(name) != nullptr; }
  static int Seconds(float s) { return static_cast<int>(std::lround(s * 60)); }
  // The flyer crashes into a car put on it.
  static void Crash() {
    RoadController& road = Road();
    for (std::size_t b = 0; b < road.BlockCount(); ++b)
      for (std::size_t i = 0; i < road.Block(b)->ObstacleCount(); ++i) {
        ObstacleView* slot = road.Block(b)->Obstacle(i);
        if (slot->CarType() != CarType::Car || !slot->Visible() || !slot->Car()) continue;
        slot->Car()->Go().SetPosition(View().Position());
        Frames(1);
        return;
      }
    FAIL() << "no car to crash into";
  }
  // The object `child` inside the HUD's object `parent`.
  static eng::GameObject* Under(const char* parent, const char* child) {
    eng::GameObject* p = Game().GetGameObject()->FindDeep(parent);
    return p ? p->FindDeep(child) : nullptr;
  }
  static Vec2 CenterOf(eng::GameObject* o) { return eng::UILayout::WorldRect(*o).Center(); }
  static eng::JSONNode SavedPlayer(const std::string& file) {
    auto tree = eng::JSONNode::FromBinary(
        std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    return tree ? (*tree)["player"] : eng::JSONNode();
  }
};

TEST_F(RunHud, StickSteersFromHalfItsRangeThroughThePointer) {
  BootRun(0, 0);
  Joystick* stick = Game().Stick();
  ASSERT_NE(stick, nullptr);
  const Vec2 c = stick->StartPos();
  const float range = static_cast<float>(stick->MovementRange);
  Driver::Press(c);
  struct Case {
    Vec2 offset;
    float axeX;
  } cases[] = {
      {{0.4f * range, 0}, 0},  // inside the dead zone
      {{0.6f * range, 0}, 0.6f}, {{-0.7f * range, 0}, -0.7f},
      {{3 * range, 0}, 1},     // the knob stops at its range
      {{0, 0.8f * range}, 0},  // sideways-only: no vertical steering
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.offset.x);
    Driver::DragTo(c + k.offset);
    EXPECT_NEAR(JoystickAxes::AxeX, k.axeX, 0.011f);
    EXPECT_EQ(JoystickAxes::AxeY, 0);
  }
  Driver::DragTo(c + Vec2{0.8f * range, 0});
  const float x0 = View().Position().x;
  Frames(20);
  EXPECT_GT(View().Position().x, x0 + 0.1f);
  Driver::Release();
  EXPECT_EQ(JoystickAxes::AxeX, 0);
  EXPECT_NEAR(stick->Go().Position().x, c.x, 1e-3);
}

TEST_F(RunHud, KeysSteerBothHeldGoRightAndUpDownNeedTwoAxes) {
  BootRun(0, 0);
  Driver::HoldKey(Key::Left);
  Driver::HoldKey(Key::Right);
  Frames(2);
  EXPECT_EQ(JoystickAxes::AxeX, 1);
  Driver::ReleaseKey(Key::Left);
  Driver::ReleaseKey(Key::Right);
  Frames(1);
  EXPECT_EQ(JoystickAxes::AxeX, 0);
  Driver::HoldKey(Key::Up);
  Frames(2);
  EXPECT_EQ(JoystickAxes::AxeY, 0);  // survival steers sideways only
  Game().Stick()->Setup(Joystick::AxisOption::Both);
  Frames(1);
  EXPECT_EQ(JoystickAxes::AxeY, 1);
  Driver::ReleaseKey(Key::Up);
  Frames(1);
  EXPECT_EQ(JoystickAxes::AxeY, 0);
  // The controller's Start pauses, as Escape and P do.
  Driver::PressKey(Key::PadStart);
  EXPECT_TRUE(Game().IsPause());
  EXPECT_TRUE(Game().NodePause()->Visible());
}

TEST_F(RunHud, TheTouchButtonsHoldNitroAndBrake) {
  BootRun(0, 0);
  for (const char* name : {"btn_nitro", "btn_break"}) {
    SCOPED_TRACE(name);
    Road().CurNitro = Road().CurBreak = 1;  // an empty gauge switches itself off
    Driver::Press(*Driver::CanvasCenter(name));
    Frames(1);
    const bool nitro = BeeController::Nitro, brake = BeeController::Break;
    EXPECT_EQ(nitro, std::string(name) == "btn_nitro");
    EXPECT_EQ(brake, std::string(name) == "btn_break");
    Driver::Release();
    Frames(1);
    EXPECT_FALSE(BeeController::Nitro || BeeController::Break);
  }
}

TEST_F(RunHud, RestartFromThePauseFliesTheLevelAgainAtOnce) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  Frames(120);
  Ctx().CurScores = 250;
  ASSERT_GT(Road().CurDist(), 20);
  ASSERT_TRUE(ClickOnScreen("btn_pause"));
  ASSERT_TRUE(ClickOnScreen("btn_restart"));
  ASSERT_TRUE(RunUntilPlaying(30));
  EXPECT_LT(Road().CurDist(), 5);
  EXPECT_EQ(Ctx().CurScores, 0);
  EXPECT_FALSE(Game().NodeStart()->Visible());  // a survival restart has no countdown
  // A mission restarted loads its scene afresh.
  GameData::ArcadeMission = ALevelModel{};
  Game().RestartRace();
  EXPECT_TRUE(RunUntilScene("interim", 10));
  GameData::ArcadeMission.reset();
}

TEST_F(RunHud, SpeedScoresCountAboveTheZeroSpeedAndDoubleUnderX2) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);  // the test is about points, not traffic
  const float zero = Road().Bee().Params().zero_score_speed;
  struct Case {
    float over;  // speed above zero_score_speed
    bool x2;
    int points;  // in one second
  } cases[] = {{-2, false, 0}, {6, false, 6}, {6, true, 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.over);
    if (k.x2) Road().Bonuses().TakeBonus(BonusType::X2);
    const int before = Ctx().CurScores;
    for (int i = 0; i < 60; ++i) {
      Road().Bee().SetCurVel(zero + k.over);
      Frames(1);
    }
    EXPECT_NEAR(Ctx().CurScores - before, k.points, k.x2 ? 2 : 1);
    EXPECT_EQ(GameData::Scores, Ctx().CurScores);
  }
}

TEST_F(RunHud, DodgePopUpsAddTheirPointsWhenTheyReachTheScores) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  const float zero = Road().Bee().Params().zero_score_speed;
  auto still = [&](int frames) {  // no speed points meanwhile
    for (int i = 0; i < frames; ++i) {
      Road().Bee().SetCurVel(zero);
      Frames(1);
    }
  };
  ASSERT_EQ(Road().GetDodgeScores(), 10);
  // A dodge worth 0 points after rounding shows nothing and adds nothing.
  const int score0 = Ctx().CurScores;
  Road().TakeDodge(0.04f, CarType::Car);
  still(2);
  EXPECT_EQ(Stats().dodges, 1);
  EXPECT_EQ(Stats().dodgeShown, 0);
  EXPECT_FALSE(Shown("txt_dodge"));
  still(Seconds(1.6f));
  EXPECT_EQ(Ctx().CurScores, score0);

  Road().TakeDodge(0.5f, CarType::Car);
  still(2);
  ASSERT_TRUE(Shown("txt_dodge"));
  EXPECT_EQ(Driver::TextOf("txt_dodge").value_or(""), "+5");
  still(Seconds(1.1f));
  EXPECT_EQ(Ctx().CurScores, score0);  // still on its way to the scores panel
  still(Seconds(0.4f));
  EXPECT_EQ(Ctx().CurScores, score0 + 5);
  still(Seconds(0.5f));
  EXPECT_FALSE(Shown("txt_dodge"));

  // Doubled when X2 is on as the pop-up arrives.
  Road().TakeDodge(0.5f, CarType::Car);
  still(Seconds(0.5f));
  Road().Bonuses().TakeBonus(BonusType::X2);
  still(Seconds(1.1f));
  EXPECT_EQ(Ctx().CurScores, score0 + 15);
}

TEST_F(RunHud, DodgePopUpsBeyondThePoolFlyAndTheirTextsAreReused) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  const float zero = Road().Bee().Params().zero_score_speed;
  auto still = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Road().Bee().SetCurVel(zero);
      Frames(1);
    }
  };
  eng::GameObject* sample = Game().GetGameObject()->FindDeep("txt_dodge");
  ASSERT_NE(sample, nullptr);
  eng::GameObject* layer = sample->Parent();
  // Pop-up texts under the layer: made, and flying now.
  auto pops = [&](bool flyingOnly) {
    int n = 0;
    for (std::size_t i = 0; i < layer->ChildCount(); ++i) {
      const eng::GameObject* c = layer->Child(i);
      if (c != sample && c->Name().starts_with("txt_dodge") && (!flyingOnly || c->ActiveSelf()))
        ++n;
    }
    return n;
  };
  const int made = pops(false);
  EXPECT_EQ(made, GameWnd::kDodgePool);

  // Two more than the pool at once: all fly, all add their points.
  const int score0 = Ctx().CurScores;
  const int volley = GameWnd::kDodgePool + 2;
  for (int i = 0; i < volley; ++i) Road().TakeDodge(0.3f, CarType::Car);
  still(2);
  EXPECT_EQ(pops(true), volley);
  // Drawn before the pause node that follows the sample: its shade covers them.
  eng::GameObject* pause = Game().GetGameObject()->FindDeep("node_pause");
  ASSERT_NE(pause, nullptr);
  ASSERT_EQ(pause->Parent(), layer);
  for (std::size_t i = 0; i < layer->ChildCount(); ++i) {
    if (layer->Child(i)->Name().starts_with("txt_dodge")) {
      EXPECT_LT(static_cast<int>(i), pause->SiblingIndex()) << layer->Child(i)->Name();
    }
  }
  still(Seconds(1.6f));
  EXPECT_EQ(Ctx().CurScores, score0 + 3 * volley);
  still(Seconds(0.5f));
  EXPECT_EQ(pops(true), 0);

  // The next volley flies on the same texts; one still in flight when the
  // run restarts adds nothing to the new run.
  for (int i = 0; i < volley; ++i) Road().TakeDodge(0.3f, CarType::Car);
  still(Seconds(0.5f));
  EXPECT_EQ(pops(false), volley);
  Game().RestartRace();
  ASSERT_TRUE(RunUntilPlaying(30));
  const int restarted = Ctx().CurScores;
  still(Seconds(2.0f));
  EXPECT_EQ(Ctx().CurScores, restarted);
  EXPECT_EQ(pops(true), 0);
}

TEST_F(RunHud, ADodgeTaskShowsOnlyDodgesOfItsVehicle) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  DataLoader::SwitchToArcade();
  UserArcadeTask task;
  task.Task.Type = ArcadeTaskType::DodgeBus;
  task.Task.Value = 30;
  GameData::UserArcadeTask = task;
  for (CarType car : {CarType::Car, CarType::Bike}) Road().TakeDodge(0.8f, car);
  Frames(2);
  EXPECT_EQ(Stats().dodgeShown, 0);
  Road().TakeDodge(0.8f, CarType::Bus);
  Frames(2);
  EXPECT_EQ(Stats().dodgeShown, 8);
  DataLoader::SwitchToSurvive();
}

TEST_F(RunHud, PauseStopsTheWorldAndTheScoreUntilResumed) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  struct Case {
    const char* how;
    std::function<void()> pause;
  } cases[] = {
      {"button", [] { ASSERT_TRUE(ClickOnScreen("btn_pause")); }},
      {"Escape", [] { Driver::PressKey(Key::Escape); }},
      {"focus lost",
       [] {
         HeadlessBackend::QueuePause(true);
         Frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.pause();
    ASSERT_TRUE(Game().NodePause()->Visible());
    EXPECT_FALSE(Game().Gui()->ActiveSelf());
    const float dist = Road().CurDist();
    const int score = Ctx().CurScores;
    Frames(60);
    EXPECT_EQ(Road().CurDist(), dist);
    EXPECT_EQ(Ctx().CurScores, score);
    ASSERT_TRUE(ClickOnScreen("btn_resume"));
    ASSERT_TRUE(RunUntilPlaying(30));
    Frames(10);
    EXPECT_GT(Road().CurDist(), dist);
    EXPECT_TRUE(Game().Gui()->ActiveSelf());
  }
}

TEST_F(RunHud, ContinuesPayAndProtectForTheirTime) {
  struct Case {
    LooseItemType type;
    float god;  // seconds of invulnerability
    int coins, jems, videos;
  } cases[] = {{LooseItemType::ContinueMoney, 2.5f, -100, 0, 0},
               {LooseItemType::ContinueJems, 2.5f, 0, -2, 0},
               {LooseItemType::ContinueAd, 5.0f, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BootRun(0, 0);
    PlayerModel& player = *DataStorage::Player;
    player.Jems = 10;
    Crash();
    ASSERT_TRUE(Lost());
    ASSERT_TRUE(Game().NodeLose()->Visible());
    Game().NodeLose()->SetVisible(false);  // the popup closes itself before it answers
    const int coins = player.Coins, jems = player.Jems;
    Game().OnLoose(c.type);
    EXPECT_EQ(player.Coins - coins, c.coins);
    EXPECT_EQ(player.Jems - jems, c.jems);
    EXPECT_EQ(GameData::EndlessVideoCount, c.videos);
    EXPECT_TRUE(View().Visible());
    Frames(Seconds(c.god - 0.1f));
    EXPECT_TRUE(View().IsGodMode());
    Frames(Seconds(0.2f));
    EXPECT_FALSE(View().IsGodMode());
    TearDown();
    SetUp();
  }
}

TEST_F(RunHud, LosingAsksForAnInterstitialOnlyAfter30sAndOncePerMinute) {
  std::uint32_t now = 1'700'000'000;
  GameClock::SetDeviceClockForTests([&] { return now; });
  BootRun(0, 0);
  struct Step {
    std::uint32_t at;  // seconds after the HUD was made
    int asked;         // asks so far
  } steps[] = {{10, 0}, {31, 1}, {60, 1}, {90, 1}, {92, 2}};
  const std::uint32_t start = Game().LoseAdv() - GameWnd::kFirstLoseAdv;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    now = start + s.at;
    Game().ShowLose();
    EXPECT_EQ(Logged(kInterAsked), s.asked);
    Game().NodeLose()->SetVisible(false);
  }
  DataStorage::Player->OffAdv = true;
  now += 1000;
  Game().ShowLose();
  EXPECT_EQ(Logged(kInterAsked), 2);
}

TEST_F(RunHud, TheCountdownShowsEachNumberInTurnThenStartsTheFlyer) {
  BootRun(0, 0);
  Game().ShowStart();
  Frames(1);
  struct Mark {
    float at;  // seconds into the countdown
    const char* shown;
  } marks[] = {{0.5f, "3"}, {1.2f, "2"}, {1.9f, "1"}, {2.6f, "go"}};
  int done = 1;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.shown);
    Frames(Seconds(m.at) - done);
    done = Seconds(m.at);
    for (const char* n : {"3", "2", "1", "go"}) EXPECT_EQ(Shown(n), std::string(n) == m.shown) << n;
    EXPECT_TRUE(Game().IsPause());
    EXPECT_FALSE(Road().Bee().Visible());
  }
  Frames(Seconds(2.95f) - done);
  EXPECT_TRUE(Game().IsPause());
  Frames(Seconds(0.3f));
  EXPECT_TRUE(Road().Bee().Visible());
  EXPECT_FALSE(Game().IsPause());
  EXPECT_FALSE(Game().NodeStart()->Visible());
}

TEST_F(RunHud, EquipmentFromThePauseResetsTheRunAndReplaysTheCountdown) {
  BootRun(0, 0);
  Frames(30);
  Ctx().CurScores = 300;
  GameData::TakedCoins = 4;
  ASSERT_TRUE(ClickOnScreen("btn_pause"));
  ASSERT_TRUE(ClickOnScreen("btn_equip"));
  ASSERT_TRUE(Game().NodeBuy()->Visible());
  EXPECT_FALSE(Game().NodePause()->Visible());
  EXPECT_FALSE(Shown("item_overall"));

  PlayerModel& player = *DataStorage::Player;
  const int price = DataStorage::Params.HelmetPrice.at(0);
  const int coins = player.Coins;
  Driver::Tap(CenterOf(Under("item_helmet", "btn_buy")));
  EXPECT_EQ(player.Coins, coins - price);
  EXPECT_EQ(GameData::Equips[0], Equip::Helmet);
  Frames(1);
  EXPECT_TRUE(Driver::ImageOf("boost0").active);
  EXPECT_EQ(Driver::ImageOf("boost0").sprite, "icons/boost/support_Helmet");

  ASSERT_TRUE(ClickOnScreen("btn_start"));
  Frames(10);
  EXPECT_FALSE(Game().NodeBuy()->Visible());
  EXPECT_TRUE(Game().NodeStart()->Visible());
  EXPECT_EQ(Ctx().CurScores, 0);
  EXPECT_EQ(GameData::TakedCoins, 0);
  ASSERT_TRUE(RunUntilPlaying(240));
  EXPECT_EQ(GameData::Equips[0], Equip::Helmet);  // slots outlive the run
}

TEST_F(RunHud, BuyingWithTooFewCoinsSaysHowManyAreMissing) {
  BootRun(0, 0);
  DataStorage::Player->Coins = 10;
  Game().ShowShop();
  Frames(2);
  Driver::Tap(CenterOf(Under("item_umbrella", "btn_buy")));
  ASSERT_TRUE(RunUntilScreen("not_enough", 30));
  auto* screen = ScreenManager::CurManager()->CurScreen();
  EXPECT_EQ(screen->ShowTag, "coin");
  EXPECT_EQ(screen->ShowParam, DataStorage::Params.UmbrellaPrice.at(0) - 10);
  EXPECT_EQ(DataStorage::Player->Coins, 10);
  EXPECT_EQ(GameData::Equips[0], Equip::None);
}

TEST_F(RunHud, TheFirstRunAsksForAHandThenShowsTheHintOnce) {
  BootRun(0, 0, true);
  ASSERT_TRUE(RunUntilScreen("controls", 30));
  Frames(10);
  ASSERT_TRUE(ClickOnScreen("btn_control_left"));
  EXPECT_TRUE(DataStorage::Player->IsLeft);
  ASSERT_TRUE(ClickOnScreen("btn_ok"));
  EXPECT_FALSE(DataStorage::Player->AskControll);
  ASSERT_TRUE(RunUntilScreen("joystick", 60));
  // Seen and saved the moment it opens: leaving now does not bring it back.
  EXPECT_FALSE(DataStorage::Player->ShowTapJoy);
  EXPECT_EQ(SavedPlayer(ReadDataFile("org.varnel.kelvo.options")).GetString("show_tapjoy"),
            "False");
  EXPECT_TRUE(Game().IsPause());
  Frames(Seconds(3.4f));
  EXPECT_FALSE(ClickOnScreen("btn_next"));
  Frames(Seconds(0.2f));
  ASSERT_TRUE(ClickOnScreen("btn_next"));
  ASSERT_TRUE(RunUntilScreen("game", 60));
  EXPECT_TRUE(Game().NodeStart()->Visible());
  // The stick is on the chosen side.
  EXPECT_EQ(Game().Stick()->Go().Parent()->Name(), "left");
  EXPECT_LT(Game().Stick()->StartPos().x, 640);
  ASSERT_TRUE(RunUntilPlaying(240));

  // Shown again, the hint hides its button for the whole delay again.
  ScreenManager::CurManager()->SwitchScreen("joystick");
  Frames(Seconds(2));
  EXPECT_FALSE(ClickOnScreen("btn_next"));
}

TEST_F(RunHud, ComingBackToTheHudUnderTheLosePopupChangesNothing) {
  BootRun(0, 0);
  Crash();
  ASSERT_TRUE(Game().NodeLose()->Visible());
  const int score = Ctx().CurScores;
  ScreenManager::CurManager()->SwitchScreen("message txt_video_no");
  Frames(2);
  ScreenManager::CurManager()->MoveScreenBack();
  Frames(2);
  EXPECT_EQ(Screen(), "game");
  EXPECT_TRUE(Game().NodeLose()->Visible());
  EXPECT_FALSE(Game().NodeStart()->Visible());
  EXPECT_EQ(Ctx().CurScores, score);
}

TEST_F(RunHud, PanelsFollowTheRun) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(60);
  ScoresPanel& scores = *Game().Scores();
  scores.SetVisible(true);
  scores.Reset();
  // A small gap closes one point per frame, a large one by about 1/60 a frame.
  Ctx().CurScores = 10;
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    shown.push_back(scores.Shown());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
  scores.Reset();
  Ctx().CurScores = 6000;
  Frames(1);
  EXPECT_NEAR(scores.Shown(), 100, 2);
  Ctx().CurScores = 0;  // it never counts down
  Frames(1);
  EXPECT_GE(scores.Shown(), 100);

  eng::GameObject* coins = Game().GetGameObject()->FindDeep("node_coin");
  coins->SetActive(true);
  GameData::TakedCoins = 0;
  Frames(1);
  EXPECT_EQ(Driver::TextOf("txt_coin").value_or(""), "0");
  GameData::TakedCoins = 3;
  Frames(1);
  EXPECT_EQ(Driver::TextOf("txt_coin").value_or(""), "+3");

  ALevelModel mission;
  mission.Star1 = 10;
  mission.Star2 = 20;
  mission.Star3 = 30;
  GameData::ArcadeMission = mission;
  auto* stars = Game().GetGameObject()->FindDeep("mission")->GetComponent<StarsPanel>();
  stars->SetVisible(true);
  stars->Setup();
  GameData::TakedStars = 15;
  Frames(1);
  EXPECT_FLOAT_EQ(Driver::ImageOf("pb_progress").fillAmount, 0.5f);
  EXPECT_TRUE(Under("star0", "on")->ActiveInHierarchy());
  EXPECT_FALSE(Under("star1", "on")->ActiveInHierarchy());
  GameData::ArcadeMission.reset();

  // The finish bar and the time text follow the run.
  Frames(60);
  auto* finish = Game().GetGameObject()->FindDeep("pb_finish")->GetComponent<eng::Slider>();
  EXPECT_NEAR(finish->value, Road().GetDist(), 0.01f);
  EXPECT_GT(finish->value, 0);
  EXPECT_EQ(Driver::TextOf("txt_timer").value_or(""), std::to_string(Road().GetCurTime()));
}

TEST_F(RunHud, AHudMissingPartsLogsThemAndStillRuns) {
  // The screen's template without its dodge text, finish panel and bonus timer.
  std::ifstream file(std::string(KELVO_RESOURCE_DIR) + "/screens/game.prefab");
  ASSERT_TRUE(file);
  auto tree = nlohmann::json::parse(file);
  std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& o) {
    if (!o.contains("children")) return;
    auto& kids = o["children"];
    for (auto it = kids.begin(); it != kids.end();) {
      const std::string name = it->value("name", "");
      if (name == "txt_dodge" || name == "node_finish" || name == "boost")
        it = kids.erase(it);
      else
        strip(*it++);
    }
  };
  strip(tree);
  auto prefab = std::make_shared<eng::Prefab>();
  prefab->path = "screens/game";
  BootRun(0, 0, false, [&] {
    prefab->root = eng::Prefabs::Parse(tree.dump(), "game.prefab");
    ResStorage::Prefabs["screens/game"] = prefab;
  });
  for (const char* child : {"txt_dodge", "node_finish", "boost"})
    EXPECT_EQ(Logged(std::string("screen game: no child \"") + child + "\"", eng::LogLevel::Error),
              1)
        << child;
  EXPECT_EQ(Screen(), "game");
  Road().Bee().ShowIDDQD(60);
  Road().TakeDodge(0.9f, CarType::Car);
  Road().Bonuses().TakeBonus(BonusType::X2);
  const float dist = Road().CurDist();
  Frames(120);
  EXPECT_GT(Road().CurDist(), dist);
  EXPECT_TRUE(Road().Bonuses().IsActive(BonusType::X2));  // timers run without their icons
}

// The same controls screen from the menu's options: the hand is changed
// for the next run, and the question is not asked at the first run.
class ControlsFromOptions : public GameScenario {};

TEST_F(ControlsFromOptions, TheHandChangesForTheNextRun) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  ASSERT_TRUE(ClickOnScreen("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  Driver::Frames(10);
  ASSERT_TRUE(ClickOnScreen("btn_controls"));
  ASSERT_TRUE(RunUntilScreen("controls"));
  Driver::Frames(10);
  ASSERT_TRUE(ClickOnScreen("btn_control_left"));
  ASSERT_TRUE(ClickOnScreen("btn_ok"));
  ASSERT_TRUE(RunUntilScreen("options"));
  EXPECT_TRUE(DataStorage::Player->IsLeft);
  EXPECT_FALSE(DataStorage::Player->AskControll);
  Driver::Frames(10);
  EXPECT_TRUE(Driver::Find("control_free") != nullptr);
}

// Every element shown lies on the canvas and every text fits its box, in
// the Chinese the game shows and in the English a translator reviews.
TEST_F(RunHud, TheRunScreensFitTheCanvasInChineseAndEnglish) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "cn");
    BootRun(0, 0, false, [&] {
      if (!english) return;
      std::ifstream f(std::string(KELVO_RESOURCE_DIR) + "/lang.json");
      eng::JSONNode rows = eng::JSONNode::Parse(std::string(std::istreambuf_iterator<char>(f), {}));
      for (eng::JSONNode& row : rows.Elements()) row.Set("cn", row.GetString("en"));
      Lang::Create()->LoadFromText(rows.ToString(-1));
    });
    auto check = [](const std::string& where) {
      GuiScreen* screen = ScreenManager::CurManager()->CurScreen();
      std::vector<eng::GameObject*> stack{screen->GetGameObject()};
      int texts = 0;
      while (!stack.empty()) {
        eng::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        for (std::size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(o->Child(i));
        if (!o->HasRect() || o->Name() == "txt_dodge") continue;
        const eng::Rect r = eng::UILayout::WorldRect(*o);
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= 1281 && r.y + r.h <= 721)
            << where << ": " << o->Name() << " at " << r.x << "," << r.y << " " << r.w << "x"
            << r.h;
        auto* t = o->GetComponent<eng::Text>();
        if (!t || t->GetText().empty()) continue;
        const Vec2 box = eng::UILayout::Compute(*o).size, need = t->PreferredSize();
        EXPECT_LE(need.x, box.x + 1) << where << ": \"" << t->GetText() << "\" in " << o->Name();
        EXPECT_LE(need.y, box.y + 1) << where << ": \"" << t->GetText() << "\" in " << o->Name();
        ++texts;
      }
      EXPECT_GT(texts, 0) << where;
    };
    check("hud");
    Game().ShowStart();
    Frames(2);
    check("countdown");
    Game().NodeStart()->SetVisible(false);
    for (GuiScreen* node : {Game().NodePause(), static_cast<GuiScreen*>(Game().NodeBuy())}) {
      Game().ShowNode(node, "");
      Frames(2);
      check(node->Name());
      node->SetVisible(false);
    }
    GameData::ArcadeTask = *GameData::LevelData();
    UserArcadeTask task;
    task.Task.Type = ArcadeTaskType::DodgeScores;
    task.Task.Value = 300;
    GameData::UserArcadeTask = task;
    Frames(1);
    Game().ShowPause();
    Frames(2);
    check("task pause");
    Game().NodePause()->SetVisible(false);
    for (const char* screen : {"controls", "joystick"}) {
      ScreenManager::CurManager()->SwitchScreen(screen);
      Frames(Seconds(3.6f));
      check(screen);
      ScreenManager::CurManager()->MoveScreenBack();
      Frames(2);
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace kelvo_test
