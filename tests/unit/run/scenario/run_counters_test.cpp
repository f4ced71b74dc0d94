// The run's counters and timed bonuses on their own: goal tables, rounding,
// task progress, and the bonus slots' end reactions.
#include <gtest/gtest.h>

#include <memory>

#include "../../../support/world_fixture.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/state_registry.hpp"
#include "run/bonuses.hpp"
#include "run/run_controllers.hpp"
#include "run/run_counters.hpp"

namespace kelvo_test {
namespace {

using namespace kelvo;

// Checks the run's goal counters and timed bonuses without booting a run. Goals are tested first
// as plain value-against-target comparisons, then through a controller that is set up with a goal
// and fed events. The task tests read progress from the shared player data, so that data is reset
// around each of them. The bonus tests record every end reported by the controller and compare the
// list.
TEST(AchievController, GoalTablesRoundBothSidesAndTestNoneUnrounded) {
  struct Case {
    AchievType type;
    float val, target;
    bool met;
  };
  for (const Case& c :
       {Case{AchievType::Dodge, 19.5f, 20, true},   // 19.5 rounds to 20 (even)
        Case{AchievType::Dodge, 20.5f, 21, false},  // 20.5 rounds to 20
        Case{AchievType::Maxvel, 24.6f, 25, true}, Case{AchievType::Nobrakes, 0.0009f, 0, true},
        Case{AchievType::Nobrakes, 0.4f, 0, false},  // not rounded
        Case{AchievType::NoElectro, 0.002f, 5, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // An unrounded goal still allows a tiny excess: 0.0009 passes against 0 while 0.002 and 0.4
    // fail.
    EXPECT_EQ(AchievController::IsComplete(c.type, c.val, c.target), c.met);
  }
  EXPECT_TRUE(AchievController::IsComplete(ArcadeTaskType::MinTime, 30.4f, 30));
  // A time goal wants the rounded value at or below the target: 30.4 becomes 30 and passes, 30.6
  // becomes 31 and fails.
  EXPECT_FALSE(AchievController::IsComplete(ArcadeTaskType::MinTime, 30.6f, 30));
  EXPECT_FALSE(AchievController::IsComplete(ArcadeTaskType::None, 100, 0));
  EXPECT_FLOAT_EQ(AchievController::GetBest(AchievType::Dodge, 3, 7), 7);
  // For a goal that counts something to avoid, the lower result is the better one.
  EXPECT_FLOAT_EQ(AchievController::GetBest(AchievType::Noumbrella, 3, 7), 3);
}

TEST(AchievController, LevelAndArcadeGoalsShareOneValue) {
  AchievController a;
  a.Setup(AchievType::Nitro);
  a.Setup(ArcadeTaskType::UseNitro);
  for (int i = 0; i < 20; ++i) a.UseNitro(0.05f);
  EXPECT_NEAR(a.Value(), 20, 1e-3);  // 10 per second for each goal

  // Setting up a new goal starts the value afresh: the 20 from nitro is gone and one helmet used
  // on a bus gives 1 + 1.
  a.Setup(AchievType::Busglass);
  a.Setup(ArcadeTaskType::UseHelmet);
  a.UseHelmet(CarType::Bus);
  EXPECT_FLOAT_EQ(a.Value(), 2);

  a.Setup(AchievType::Noumbrella);
  a.UseUmbrella();
  EXPECT_FALSE(a.IsComplete(0));
}

class AchievTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::StateRegistry::ResetAll();
    DataStorage::Init();
    auto& tasks = DataStorage::Player->Tasks;
    // Each slot holds a different kind of task, so a slot's progress shows which event reached it.
    tasks[0] = UserTask{TaskType::UseNitro, 10, 0, 0, 1};
    tasks[1] = UserTask{TaskType::DodgeBus, 10, 0, 0, 1};
    tasks[2] = UserTask{TaskType::DodgeScores, 100, 0, 0, 1};
  }
  void TearDown() override { eng::StateRegistry::ResetAll(); }
  static int Progress(int i) {
    return DataStorage::Player->Tasks[static_cast<std::size_t>(i)].Progress;
  }
};

// Nitro earns 10 * 0.05 = 0.5 units a call. Progress is whole, so the half is carried over until
// the second call completes a unit.
TEST_F(AchievTasks, NitroUnitsReachTasksWholeAndDodgesCountEvenAtZeroPoints) {
  AchievController a;
  a.Setup(AchievType::Dodge);
  a.UseNitro(0.05f);
  EXPECT_EQ(Progress(0), 0);
  a.UseNitro(0.05f);
  EXPECT_EQ(Progress(0), 1);  // 0.5 units a frame: one every second frame

  a.DodgeCar(CarType::Bus, 0);
  a.DodgeCar(CarType::Car, 7);
  // The bus dodge is worth no points but still counts as a dodge; the score task and the goal
  // value take only the 7 points.
  EXPECT_EQ(Progress(1), 1);
  EXPECT_EQ(Progress(2), 7);
  EXPECT_FLOAT_EQ(a.Value(), 7);
}

class Bonuses : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterRunControllerComponents();
    DataStorage::Params.Load();
    sample_ = eng::GameObject::Create("boost")->AddComponent<BonusItem>();
    // Registered before any bonus is taken, so ended_ holds every reported end in order.
    bonuses_.AddFinishHandler([this](BonusType b) { ended_.push_back(b); });
    bonuses_.Setup(sample_);
  }
  BonusItem* sample_ = nullptr;
  BonusController bonuses_;
  std::vector<BonusType> ended_;
};

TEST_F(Bonuses, RemoveEndsOnlyAnActiveBonusOnceAndClearTellsNobody) {
  bonuses_.RemoveBonus(BonusType::Helmet);
  EXPECT_TRUE(ended_.empty());
  bonuses_.TakeBonus(BonusType::Helmet);
  bonuses_.TakeBonus(BonusType::Helmet);  // still one helmet
  bonuses_.RemoveBonus(BonusType::Helmet);
  bonuses_.RemoveBonus(BonusType::Helmet);
  // Two takes and three removals report a single end, as the bonus was active for only one of the
  // removals.
  EXPECT_EQ(ended_, std::vector<BonusType>{BonusType::Helmet});
  bonuses_.TakeBonus(BonusType::X2);
  bonuses_.TakeBonus(BonusType::Coin);  // not a timed bonus
  EXPECT_FALSE(bonuses_.IsActive(BonusType::Coin));
  bonuses_.Clear();
  EXPECT_FALSE(bonuses_.IsActive(BonusType::X2));
  // Still the helmet alone: Clear dropped the active X2 without calling the handler.
  EXPECT_EQ(ended_.size(), 1u);
}

TEST_F(Bonuses, ZeroDurationShowsForOneUpdate) {
  // Even with no time to run, the bonus stays active until the next update, which ends it and
  // reports it.
  bonuses_.Item(BonusType::Star)->Take(0);
  EXPECT_TRUE(bonuses_.IsActive(BonusType::Star));
  bonuses_.DoUpdate(1.0f / 60);
  EXPECT_FALSE(bonuses_.IsActive(BonusType::Star));
  EXPECT_EQ(ended_, std::vector<BonusType>{BonusType::Star});
}

}  // namespace
}  // namespace kelvo_test
