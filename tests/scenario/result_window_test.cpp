// The result screens drawn in a window under a private X server: the level
// result with its stars, the lose popup and the run result.
#include <cstdlib>
#include <filesystem>

#include "app/contexts.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "platform/headless/driver.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "support/picture.hpp"
#include "support/window_scenario.hpp"

namespace kelvo_test {
namespace {

// The gold of a filled star.
bool Gold(eng::Color c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.9f && c.b < 0.35f; }

class ResultWindow : public WindowScenario {};

TEST_F(ResultWindow, LevelResultShowsItsStars) {
  kelvo::GameData::Set = 0;
  kelvo::GameData::Level = 0;
  kelvo::LoadingContext::LoadScene = "runner";
  OpenWindowOn("runner");
  DrawFrames(10);
  const kelvo::LevelModel* level = kelvo::GameData::LevelData();
  ASSERT_NE(level, nullptr);
  auto* ctx = kelvo::GameContext::Instance;
  ASSERT_NE(ctx, nullptr);
  // Between the second and third star: two full stars and a part of the third.
  const int s = level->Star2 + (level->Star3 - level->Star2) / 2;
  ctx->CurScores = s;
  kelvo::GameData::Scores = s;
  kelvo::GameData::TakedCoins = 12;
  ctx->GameFinish();
  DrawFrames(40);
  ASSERT_EQ(Screen(), "end_win");
  Picture p = Shot("end_win");
  // The big stars stand in the top half of the panel.
  EXPECT_GT(p.Count(300, 420, 980, 620, Gold), 3000);
}

TEST_F(ResultWindow, LosePopupAndRunResult) {
  kelvo::GameData::Set = -1;
  kelvo::GameData::Level = -1;
  kelvo::GameData::IsSurvive = true;
  kelvo::LoadingContext::LoadScene = "runner";
  Boot("loading");
  eng::desktop::DesktopConfig cfg;
  cfg.frames = 1;
  std::string err;
  ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
  for (int i = 0; i < 3000 && !kelvo::DataStorage::IsLoaded; ++i) backend_.Run();
  kelvo::DataStorage::Player->AskControll = false;
  kelvo::DataStorage::Player->ShowTapJoy = false;
  for (int i = 0; i < 3000 && Scene() != "runner"; ++i) backend_.Run();
  ASSERT_EQ(Scene(), "runner");
  DrawFrames(150);
  kelvo::GameData::TakedCoins = 23;
  kelvo::GameContext::Instance->CurScores = 412;
  kelvo::GameContext::Controller()->Bee().View()->Go().SetActive(false);
  kelvo::GameContext::Instance->LoseGame();
  DrawFrames(40);
  Picture lose = Shot("lose_popup");
  // The three offers stand side by side across the panel: the gold coin of
  // the paid one on the left.
  EXPECT_GT(lose.Count(300, 260, 480, 440, Gold), 1500);
  // The window reads the real pointer; the button is pressed directly.
  eng::GameObject* giveUp = eng::headless::Driver::Find("btn_give_up", true);
  ASSERT_NE(giveUp, nullptr);
  giveUp->GetComponent<eng::Button>()->Click();
  DrawFrames(40);
  Picture result = Shot("run_result");
  EXPECT_GT(result.Count(300, 420, 980, 560, Gold), 300) << "the score in gold";
}

}  // namespace
}  // namespace kelvo_test
