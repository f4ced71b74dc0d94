// [Run][Arcade] the arcade scene booted on the real resources: the endless
// road, a mission course and the bot flying both.
#include <string>
#include <vector>

#include "../scenario/run_fixture.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/bonuses.hpp"
#include "run/run_session.hpp"
#include "run/traffic.hpp"

namespace kelvo_test {
namespace {

using kelvo::ArcadeBlockView;
using kelvo::ArcadeController;
using kelvo::ArcadeMissionController;
using kelvo::GameData;
namespace autoplay = kelvo::autoplay;

class ArcadeRun : public RunScenario {
 protected:
  /// Boots into "arcade" (the endless road, or the mission named `mission`)
  /// as a player past the first-run questions, until the run moves.
  void BootArcade(const std::string& mission = {}) {
    GameData::Set = -1;
    if (!mission.empty()) {
      kelvo::ALevelModel m;
      m.Name = mission;
      GameData::ArcadeMission = m;
    }
    kelvo::LoadingContext::LoadScene = "arcade";
    Boot("loading");
    ASSERT_TRUE(Driver::RunUntil([] { return kelvo::DataStorage::IsLoaded; }, 600));
    kelvo::DataStorage::Player->AskControll = false;
    kelvo::DataStorage::Player->ShowTapJoy = false;
    ASSERT_TRUE(RunUntilScene("arcade", 900)) << "scene " << Scene();
    ASSERT_TRUE(RunUntilPlaying()) << "screen " << Screen();
  }
  static ArcadeController* Endless() {
    return dynamic_cast<ArcadeController*>(kelvo::GameContext::Controller());
  }
  static ArcadeMissionController* Mission() {
    return dynamic_cast<ArcadeMissionController*>(kelvo::GameContext::Controller());
  }
};

TEST_F(ArcadeRun, EndlessRoadReachesFarAheadAndEachPiecePassedScores) {
  BootArcade();
  ArcadeController* road = Endless();
  ASSERT_NE(road, nullptr);
  // The first block, then nine steps of three environment pieces and a block,
  // 20 apart: the road stands still through the countdown.
  ASSERT_EQ(road->PieceCount(), 37u);
  EXPECT_NEAR(road->Piece(0)->Pos(), 80, 1);
  EXPECT_NEAR(road->Piece(36)->Pos() - road->Piece(0)->Pos(), 720, 0.01);
  road->Bee().View()->SetGodMode(1000);

  int passed = 0;
  for (int frame = 0; frame < 1500 && passed < 12; ++frame) {
    if (frame == 300) road->Bonuses().TakeBonus(kelvo::BonusType::X2);
    const bool x2 = road->Bonuses().IsActive(kelvo::BonusType::X2);
    struct Was {
      ArcadeBlockView* piece;
      bool ahead;
    };
    std::vector<Was> before;
    for (std::size_t i = 0; i < road->PieceCount(); ++i)
      before.push_back({road->Piece(i), road->Piece(i)->Pos() > -0.001f});
    const int scores = Ctx().CurScores - Stats().speedPoints;
    const int blocks = road->Blocks();
    Frames(1);
    int expected = 0, gone = 0;
    for (const Was& w : before) {
      if (!w.piece->Visible()) ++gone;
      if (w.ahead && w.piece->Pos() <= -0.001f) expected += w.piece->Score() * (x2 ? 2 : 1);
    }
    ASSERT_EQ(Ctx().CurScores - Stats().speedPoints - scores, expected) << "frame " << frame;
    ASSERT_EQ(road->Blocks() - blocks, gone);
    passed += gone;
  }
  EXPECT_GE(passed, 12);
  // The road is topped up to keep its farthest piece 500 ahead.
  EXPECT_GE(road->Piece(road->PieceCount() - 1)->Pos(), 480);
}

TEST_F(ArcadeRun, MissionByNameFliesItsCourseTowardTheFlyer) {
  BootArcade("3");
  ArcadeMissionController* run = Mission();
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(GameData::ArcadeMission);
  EXPECT_EQ(GameData::ArcadeMission->Prefab, "arcade/mission_03");
  ASSERT_NE(run->View(), nullptr);
  EXPECT_EQ(run->View()->Name(), "mission_03");
  EXPECT_GT(run->TrafficCount(), 0u);
  EXPECT_FLOAT_EQ(run->Level().Dist, 1910);
  const float z = run->View()->Position().z;
  const float v = run->Bee().CurVel();
  // Traffic drives on its own once near; farther on it stands parked and
  // only rides with the course.
  kelvo::BlockView *near = nullptr, *far = nullptr;
  for (std::size_t i = 0; i < run->TrafficCount(); ++i) {
    kelvo::BlockView* b = run->Traffic(i);
    if (b->Pos() < ArcadeMissionController::kTrafficWake - 10 && !near) near = b;
    if (b->Pos() > ArcadeMissionController::kTrafficWake + 10 && !far) far = b;
  }
  ASSERT_TRUE(near && far);
  const float nearZ = near->Pos(), farZ = far->Pos();
  Frames(1);
  EXPECT_NEAR(run->View()->Position().z, z - v / 60, 0.01);
  EXPECT_NEAR(near->Pos(), nearZ - (v + near->_speed) / 60, 0.01);
  EXPECT_NEAR(far->Pos(), farZ - v / 60, 0.01);
}

TEST_F(ArcadeRun, UnknownMissionNameFliesTheEndlessRoad) {
  BootArcade("99");
  EXPECT_NE(Endless(), nullptr);
  EXPECT_FALSE(GameData::ArcadeMission);
  EXPECT_EQ(Logged("no arcade mission named \"99\"", eng::LogLevel::Error), 1);
}

// A player's endless run left to fly straight on: its report tells the
// arcade's figures, and the stored best as it is when the report is read,
// since the best is stored only once the player gives up.
TEST_F(ArcadeRun, PlayersEndlessReportReadsTheBestStoredAfterTheRun) {
  kelvo::run_session::WatchRuns();
  BootArcade();
  ASSERT_TRUE(Driver::RunUntil([] { return kelvo::run_session::Ended(); }, 6000));
  std::string report = kelvo::run_session::Report();
  EXPECT_EQ(report.rfind("run: endless arcade crashed\nblocks passed ", 0), 0u) << report;
  // The lose popup may have kept a provisional best (one below the run's).
  EXPECT_NE(report.find("\nstored arcade: best "), std::string::npos) << report;
  ASSERT_TRUE(Driver::RunUntil([] { return Driver::Click("btn_give_up"); }, 600));
  ASSERT_TRUE(Driver::RunUntil(
      [] { return kelvo::DataStorage::Player->GetScores("arcade").Scores > 0; }, 300));
  const kelvo::LevelScores best = kelvo::DataStorage::Player->GetScores("arcade");
  report = kelvo::run_session::Report();
  EXPECT_NE(report.find("\nstored arcade: best " + std::to_string(best.Scores) + ", blocks " +
                        std::to_string(best.Blocks) + ", "),
            std::string::npos)
      << report;
}

TEST_F(ArcadeRun, BotFinishesTheFirstMission) {
  autoplay::PrepareArcade(1);
  kelvo::LoadingContext::LoadScene = "arcade";
  Boot("loading");
  ASSERT_TRUE(Driver::RunUntil([] { return autoplay::Finished(); }, 9000));
  const std::string report = autoplay::Report();
  EXPECT_NE(report.find("arcade mission 1 finished"), std::string::npos) << report;
}

TEST_F(ArcadeRun, BotOnTheEndlessRoadGivesTheSameReportForTheSameSeed) {
  std::string reports[2];
  for (std::string& report : reports) {
    autoplay::PrepareArcade(0);
    kelvo::LoadingContext::LoadScene = "arcade";
    Boot("loading");
    Driver::Frames(2400);
    report = autoplay::Report();
    TearDown();
    SetUp();
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find("blocks passed"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("stored arcade"), std::string::npos) << reports[0];
}

}  // namespace
}  // namespace kelvo_test
