// The survival run end to end: boot, the road, contacts from real trigger
// geometry, bonuses, markers, the end of a run and the autopilot.
#include <cmath>

#include "app/helper.hpp"
#include "data/params.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/ui/animation.hpp"
#include "run/bonuses.hpp"
#include "run/traffic.hpp"
#include "run/world_dressing.hpp"
#include "run_fixture.hpp"

namespace kelvo_test {
namespace {

using namespace kelvo;
using eng::GameObject;
using eng::Vec3;

// The first shown slot of `type` whose vehicle keeps its lane.
CarView* FindCar(CarType type) {
  RoadController& road = *dynamic_cast<RoadController*>(GameContext::Controller());
  for (std::size_t b = 0; b < road.BlockCount(); ++b) {
    BlockView* block = road.Block(b);
    for (std::size_t i = 0; block && i < block->ObstacleCount(); ++i) {
      ObstacleView* slot = block->Obstacle(i);
      if (slot->CarType() == type && slot->Visible() && slot->Car() &&
          eng::math::Approx(slot->_sideVel, 0) && slot->_accDist < -100)
        return slot->Car();
    }
  }
  return nullptr;
}

// Puts a vehicle with its side `gap` metres from the flyer's body (x), level with it (z).
void PlaceBeside(CarView* car, float gap, const BeeView& view) {
  auto* box = car->GetGameObject()->GetComponentInChildren<eng::BoxTrigger>();
  const float half = box->Extents().x;
  const Vec3 bee = view.Position();
  car->Go().SetPosition(Vec3{bee.x + view.BeeSize() + gap + half, 0, bee.z});
}

void PlaceOn(CarView* car, const BeeView& view) {
  const Vec3 bee = view.Position();
  car->Go().SetPosition(
      Vec3{bee.x, car->Type() == CarType::Default ? 0.0f : car->Position().y, bee.z});
}

TEST_F(RunScenario, BootsIntoARunOnTheChosenLevelAndFliesIt) {
  BootRun(0, 0);
  ASSERT_NE(GameContext::Controller(), nullptr);
  EXPECT_EQ(Road().Level().Name, "set0_01");
  EXPECT_EQ(Road().BlockCount(), Road().Level().Blocks.size());
  EXPECT_EQ(Road().SidingCount(), 6u);
  EXPECT_TRUE(Road().Bee().Visible());
  EXPECT_EQ(Logged("", eng::LogLevel::Error), 0);
  const float before = Road().CurDist();
  Frames(60);
  // One second at start speed plus the traffic's own speed.
  EXPECT_NEAR(Road().CurDist() - before, 14 + 6, 2.0);
}

TEST_F(RunScenario, LevelWithNoDistanceEndsAtOnceAndStoresTheResult) {
  BootRun(0, 0);
  int ends = 0;
  bool finished = false, stopped = false;
  GameContext::OnRunEnded = [&](bool f) {
    ++ends;
    finished = f;
    stopped = !GameContext::Controller()->IsRunning();
  };
  Ctx().Level->Dist = 0;
  Ctx().LoadRoad();
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(stopped);
  ASSERT_NE(DataStorage::Player->FindScores("set0_01"), nullptr);
  // The finished level opens its result screen.
  EXPECT_TRUE(RunUntilScreen("end_win", 30));
}

TEST_F(RunScenario, FirstResultOfASmallerIsBetterGoalStoresWhatTheRunAchieved) {
  BootRun(0, 0);
  ASSERT_EQ(DataStorage::Player->FindScores("set0_01"), nullptr);
  LevelStorage::Sets[0].Levels[0].Achiev = AchievType::Noturbulent;
  Ctx().Level->Achiev = AchievType::Noturbulent;
  Ctx().Level->Dist = 0;
  Ctx().LoadRoad();
  Road().Achiev().Turbulent();
  Road().Achiev().Turbulent();
  Frames(1);
  const LevelScores* stored = DataStorage::Player->FindScores("set0_01");
  ASSERT_NE(stored, nullptr);
  EXPECT_FLOAT_EQ(stored->Achiev, 2) << "not the empty record's 0";
  EXPECT_FALSE(stored->IsComplete);
}

TEST_F(RunScenario, CrashWithoutHelmetLosesTheRun) {
  BootRun(0, 0);
  bool ended = false, finished = true;
  GameContext::OnRunEnded = [&](bool f) { ended = true, finished = f; };
  CarView* car = FindCar(CarType::Car);
  ASSERT_NE(car, nullptr);
  PlaceOn(car, View());
  Frames(1);
  EXPECT_TRUE(Lost());
  EXPECT_TRUE(ended);
  EXPECT_FALSE(finished);
  EXPECT_FALSE(View().Visible());
  // The lost run stands still.
  const float dist = Road().CurDist();
  Frames(10);
  EXPECT_EQ(Road().CurDist(), dist);
}

TEST_F(RunScenario, ACrashKeepsTheRunsTaskProgressOnDisk) {
  BootRun(0, 0);
  PlayerModel& player = *DataStorage::Player;
  ASSERT_FALSE(player.Tasks.empty());
  player.Tasks[0] = UserTask{TaskType::TakeCoins, 50, 4, 0, 1};
  for (int i = 0; i < 3; ++i) Road().Achiev().TakeCoin();
  CarView* car = FindCar(CarType::Car);
  ASSERT_NE(car, nullptr);
  PlaceOn(car, View());
  Frames(1);
  ASSERT_TRUE(Lost());
  auto storedProgress = [&] {
    const std::string file = ReadDataFile("org.varnel.kelvo.options");
    const auto tree = eng::JSONNode::FromBinary(
        std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    if (!tree) return -1;
    const eng::JSONNode& task = (*tree)["player"]["tasks"][0];
    return task.GetString("type") == "TakeCoins" ? task.GetInt("progress") : -2;
  };
  EXPECT_EQ(storedProgress(), 7);

  // A run left midway keeps what it counted too.
  Ctx().LoadRoad();
  Frames(1);
  Road().Achiev().TakeCoin();
  InterimContext::LoadScene("menu");
  ASSERT_TRUE(RunUntilScene("interim"));
  EXPECT_EQ(storedProgress(), 8);
}

TEST_F(RunScenario, HelmetSavesWithHalfASecondOfGodMode) {
  for (bool equipped : {false, true}) {
    SCOPED_TRACE(equipped ? "helmet equipped" : "helmet bonus only");
    GameData::Equips[0] = equipped ? Equip::Helmet : Equip::None;
    BootRun(0, 0);
    Road().Bee().OnTakeBonus(BonusType::Helmet);
    ASSERT_TRUE(View().HelmetVisible());
    ASSERT_TRUE(Road().Bonuses().IsActive(BonusType::Helmet));
    CarView* car = FindCar(CarType::Car);
    ASSERT_NE(car, nullptr);
    PlaceOn(car, View());
    Frames(1);
    EXPECT_FALSE(Lost());
    EXPECT_EQ(View().HelmetSaves(), 1);
    EXPECT_TRUE(View().IsGodMode());
    EXPECT_FALSE(Road().Bonuses().IsActive(BonusType::Helmet));
    EXPECT_EQ(View().HelmetVisible(), equipped);
    Frames(26);  // 0.43 s: still protected
    EXPECT_TRUE(View().IsGodMode());
    Frames(10);
    EXPECT_FALSE(View().IsGodMode());
    TearDown();
    SetUp();
  }
}

TEST_F(RunScenario, VehicleDrivingIntoAHelmetedFlyerIsADodgeAndASave) {
  BootRun(0, 0);
  Road().Bee().OnTakeBonus(BonusType::Helmet);
  CarView* car = FindCar(CarType::Car);
  ASSERT_NE(car, nullptr);
  // A little ahead in the flyer's lane: the traffic brings it in.
  const Vec3 bee = View().Position();
  car->Go().SetPosition(Vec3{bee.x, 0, bee.z + 4});
  ASSERT_TRUE(Driver::RunUntil([] { return View().HelmetSaves() > 0 || Lost(); }, 60));
  Frames(1);
  EXPECT_FALSE(Lost());
  EXPECT_EQ(Stats().dodges, 1);
  EXPECT_GT(Stats().dodgeShown, 10);  // straight through the body: closeness above 1
  EXPECT_TRUE(View().IsGodMode());
}

TEST_F(RunScenario, CoinSoundsPoolAtMostFive) {
  BootRun(0, 0);
  PlayerSounds* sounds = View().Sounds();
  ASSERT_NE(sounds, nullptr);
  // Filled before the run: taking coins makes no objects mid-run.
  EXPECT_EQ(sounds->CoinPoolSize(), PlayerSounds::kMaxCoinSources);
  for (int i = 0; i < 6; ++i) sounds->Play("coin");
  EXPECT_EQ(sounds->CoinPoolSize(), PlayerSounds::kMaxCoinSources);
}

TEST_F(RunScenario, DodgeClosenessAndPointsComeFromTheTriggerBoxes) {
  BootRun(0, 0);
  const float span = View().MaxSize() - View().BeeSize();
  ASSERT_GT(span, 0);
  ASSERT_GT(View().BeeSize(), 0);
  struct Case {
    float gapShare;  // gap between the sides, as a share of the outer box's margin
    float closeness;
    int points;  // dodge_score 10 × closeness, rounded
  };
  for (const Case& c :
       {Case{0.5f, 0.5f, 5}, Case{0.1f, 0.9f, 9}, Case{1.0f, 0.0f, 0}, Case{-0.2f, 1.2f, 12}}) {
    SCOPED_TRACE(c.gapShare);
    Ctx().LoadRoad();
    Road().Bee().ShowIDDQD(5);  // an overlapping vehicle must not end the case
    Frames(1);
    const int dodges = Stats().dodges, points = Stats().dodgeShown;
    const float nitro = Road().CurNitro;
    CarView* car = FindCar(CarType::Car);
    ASSERT_NE(car, nullptr);
    PlaceBeside(car, c.gapShare * span, View());
    EXPECT_NEAR(View().Closeness(car->GetGameObject()), c.closeness, 1e-3);
    Frames(2);  // the contact between two frames, the HUD's share in the next
    EXPECT_EQ(Stats().dodges, dodges + 1);
    EXPECT_EQ(Stats().dodgeShown, points + c.points);
    EXPECT_NEAR(Road().CurNitro, std::min(1.0f, nitro + 0.15f * c.closeness + 0.02f / 60), 0.01f);
    // One dodge per pass: staying in the outer box scores nothing more.
    Frames(3);
    EXPECT_EQ(Stats().dodges, dodges + 1);
  }
}

TEST_F(RunScenario, GodModeIgnoresVehiclesButTakesPickups) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(0);
  CarView* car = FindCar(CarType::Car);
  CarView* coin = FindCar(CarType::Coin);
  ASSERT_TRUE(car && coin);
  PlaceOn(car, View());
  coin->Go().SetPosition(View().Position());
  const int coins = GameData::TakedCoins;
  Frames(1);
  EXPECT_FALSE(Lost());
  EXPECT_EQ(GameData::TakedCoins, coins + 1);
  EXPECT_FALSE(coin->Go().ActiveSelf());
  EXPECT_TRUE(car->Go().ActiveSelf());
}

TEST_F(RunScenario, FinishLineEndsTheRunEvenInGodMode) {
  BootRun(0, 0);
  Road().Bee().ShowIDDQD(0);
  GameObject* line = GameObject::Create("finish");
  auto* box = line->AddComponent<eng::BoxTrigger>();
  box->size = Vec3{20, 4, 1};
  line->SetPosition(View().Position());
  bool finished = false;
  GameContext::OnRunEnded = [&](bool f) { finished = f; };
  Frames(1);
  EXPECT_TRUE(finished);
  EXPECT_NE(DataStorage::Player->FindScores("set0_01"), nullptr);
}

TEST_F(RunScenario, MarkersActOnceAndRainStoppingTakesTheUmbrellaOff) {
  BootRun(0, 0);
  auto marker = [&](const std::string& name) {
    GameObject* m = Helper::Instantiate("blocks/" + name);
    EXPECT_NE(m, nullptr) << name;
    if (m) m->SetPosition(Vec3{0, 0, -1});  // the flyer has reached it
    return m;
  };
  GameObject* rainFx = Ctx().RainFx.Get();
  ASSERT_NE(rainFx, nullptr);
  ASSERT_FALSE(rainFx->ActiveSelf());

  marker("mark_rain_on");
  Frames(2);
  EXPECT_TRUE(rainFx->ActiveSelf());
  Road().Bee().OnTakeBonus(BonusType::Umbrella);
  Frames(1);
  EXPECT_TRUE(View().UmbrellaVis());
  // A marker that has acted stays hidden: switching rain off by hand sticks.
  rainFx->SetActive(false);
  Frames(2);
  EXPECT_FALSE(rainFx->ActiveSelf());
  EXPECT_FALSE(View().UmbrellaVis());
  EXPECT_TRUE(Road().Bonuses().IsActive(BonusType::Umbrella));  // its timer still runs

  marker("mark_time_18");
  Frames(1);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 18);
  DayTimeSettings::ApplyClock(10);
  TimersManager::RemoveAllByType<TweenDayTime>();
  Frames(2);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 10);
}

TEST_F(RunScenario, BonusesExpireAndRestartAtFullDuration) {
  BootRun(0, 0);
  const BonusModel* x2 = DataStorage::Params.GetBonus(BonusType::X2);
  ASSERT_NE(x2, nullptr);
  ASSERT_GT(x2->Duration, 1.0f);
  Road().Bee().ShowIDDQD(60);  // the test is about time, not traffic
  Road().Bee().OnTakeBonus(BonusType::X2);
  const int half = static_cast<int>(x2->Duration * 30);
  Frames(half);
  ASSERT_TRUE(Road().Bonuses().IsActive(BonusType::X2));
  Road().Bee().OnTakeBonus(BonusType::X2);  // restarts at full duration
  Frames(half + 10);
  EXPECT_TRUE(Road().Bonuses().IsActive(BonusType::X2));
  Frames(half);
  EXPECT_FALSE(Road().Bonuses().IsActive(BonusType::X2));

  // A helmet that runs out comes off the flyer.
  Road().Bee().OnTakeBonus(BonusType::Helmet);
  ASSERT_TRUE(View().HelmetVisible());
  const BonusModel* helmet = DataStorage::Params.GetBonus(BonusType::Helmet);
  Frames(static_cast<int>(helmet->Duration * 60) + 2);
  EXPECT_FALSE(View().HelmetVisible());
}

TEST_F(RunScenario, RestartRebuildsTheRoadOnTheSameLevel) {
  BootRun(0, 1);
  Frames(90);
  const std::string name = Road().Level().Name;
  const std::size_t blocks = Road().BlockCount();
  eng::Ref<BlockView> oldFirst = Road().Block(0);
  ASSERT_GT(Road().CurDist(), 10);
  Ctx().LoadRoad();
  EXPECT_EQ(Road().Level().Name, name);
  EXPECT_EQ(Road().BlockCount(), blocks);
  EXPECT_EQ(Road().CurDist(), 0);
  EXPECT_NEAR(Road().Block(0)->Pos(), Road().Level().Blocks[0].dist, 1e-3);
  Frames(1);
  EXPECT_FALSE(oldFirst);  // the old road is gone
}

TEST_F(RunScenario, FixedBendDrawsNoRandomNumbersAndHoldsItsDirection) {
  BootRun(0, 0);
  Ctx().Bend = BendDir::NorthEast;
  Ctx().LoadRoad();
  const auto draws = eng::Random::Draws();
  Frames(120);
  EXPECT_EQ(eng::Random::Draws(), draws);
  eng::WorldBend* bend = Ctx().GetComponent<eng::WorldBend>();
  ASSERT_NE(bend, nullptr);
  EXPECT_EQ(bend->bend, (Vec3{Ctx().Top, -Ctx().LeftRight, 0}));
}

TEST_F(RunScenario, BrakingFromAboveTheMaximumLandsAtTheMaximum) {
  BootRun(0, 0);
  const float max = Road().Bee().Params().max_speed;
  Road().Bee().SetCurVel(max + 5);
  Driver::HoldKey(eng::Key::LeftControl);
  Frames(1);
  EXPECT_FLOAT_EQ(Road().Bee().CurVel(), max);
  EXPECT_TRUE(Road().Achiev().BreakUsed());
}

TEST_F(RunScenario, AutoplayFliesLevelOneAndGivesTheSameReportTwice) {
  std::string reports[2];
  for (std::string& report : reports) {
    autoplay::Prepare();
    LoadingContext::LoadScene = "runner";
    Boot("loading");
    ASSERT_TRUE(Driver::RunUntil([] { return autoplay::Finished(); }, 20000));
    report = autoplay::Report();
    EXPECT_FALSE(DataStorage::Player->AskControll);
    EXPECT_FALSE(DataStorage::Player->ShowTapJoy);
    TearDown();
    SetUp();
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find("\"set0_01\" finished"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("stored set0_01"), std::string::npos) << reports[0];
  // The flight itself, pinned: a change to the planner, the traffic or the
  // scoring that moves a single decision shows here. When such a change is
  // meant, fly `kelvo --headless --autoplay --seed 1 --offline` on a fresh
  // data folder and take its figures.
  EXPECT_NE(reports[0].find("distance 1300.3 of 1300\ntime 49.22 s\n"
                            "scores 110 (speed 73, dodge 37)\ndodges 5\ncoins 17\n"),
            std::string::npos)
      << reports[0];
  // It answered the first run's questions by clicking them and waited for the countdown.
  EXPECT_NE(reports[0].find("countdown: 3 2 1 go\n"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("screens: loading, game, controls, game, joystick, game"),
            std::string::npos)
      << reports[0];
}

TEST_F(RunScenario, OverlappingProtectionEndsAtTheLatestEndWithOneWait) {
  BootRun(0, 0);
  kelvo::BeeView& v = View();
  v.SetGodMode(1.0f);
  Frames(30);                     // 0.5 s in
  v.SetGodMode(2.0f);             // now lasts until 2.5 s
  for (int i = 0; i < 30; ++i) {  // called every frame, as the bot's tests do
    v.SetGodMode(0.1f);
    Frames(1);
  }
  EXPECT_TRUE(v.GodWaitPending());
  Frames(60);  // 2.0 s: the first call's end is long past
  EXPECT_TRUE(v.IsGodMode());
  Frames(40);  // 2.67 s
  EXPECT_FALSE(v.IsGodMode());
  EXPECT_FALSE(v.GodWaitPending());
  // A new period after the end starts afresh.
  v.SetGodMode(0.5f);
  EXPECT_TRUE(v.IsGodMode());
  Frames(40);
  EXPECT_FALSE(v.IsGodMode());
}

TEST_F(RunScenario, OnlyBlocksNearTheFlyerKeepTheirBoxesAwake) {
  BootRun(0, 0);
  View().SetGodMode(60);
  Frames(600);  // the first blocks have come up to the flyer
  int awake = 0, asleep = 0;
  std::vector<eng::AnimationPlayer*> awakeSpins, restingSpins;
  for (std::size_t i = 0; i < Road().BlockCount(); ++i) {
    kelvo::BlockView* b = Road().Block(i);
    if (!b) continue;
    const float z = b->Pos();
    std::vector<eng::BoxTrigger*> boxes;
    b->Go().GetComponentsInChildren(boxes, true);
    for (eng::BoxTrigger* t : boxes) EXPECT_EQ(t->IsDormant(), !b->TriggersAwake());
    std::vector<eng::AnimationPlayer*> players;  // coin spins rest with the boxes
    b->Go().GetComponentsInChildren(players, true);
    for (eng::AnimationPlayer* a : players) {
      EXPECT_EQ(a->IsDormant(), !b->TriggersAwake());
      if (a->IsPlaying() && a->Go().ActiveInHierarchy())
        (b->TriggersAwake() ? awakeSpins : restingSpins).push_back(a);
    }
    if (b->TriggersAwake()) {
      ++awake;
    } else {
      ++asleep;
      // Asleep only where nothing of it can reach the flyer's boxes.
      EXPECT_TRUE(z > kelvo::BlockView::kTriggerAhead - 1 || z < -kelvo::BlockView::kTriggerBehind)
          << z;
    }
  }
  EXPECT_GT(awake, 0);
  EXPECT_GT(asleep, 0);
  // A resting spin holds its pose; one near the flyer turns.
  ASSERT_FALSE(awakeSpins.empty());
  ASSERT_FALSE(restingSpins.empty());
  const eng::Quat rest = restingSpins.front()->Go().LocalRotation();
  const eng::Quat turn = awakeSpins.front()->Go().LocalRotation();
  Frames(1);
  const eng::Quat rest2 = restingSpins.front()->Go().LocalRotation();
  const eng::Quat turn2 = awakeSpins.front()->Go().LocalRotation();
  EXPECT_TRUE(rest.x == rest2.x && rest.y == rest2.y && rest.z == rest2.z && rest.w == rest2.w);
  EXPECT_FALSE(turn.x == turn2.x && turn.y == turn2.y && turn.z == turn2.z && turn.w == turn2.w);
}

}  // namespace
}  // namespace kelvo_test
