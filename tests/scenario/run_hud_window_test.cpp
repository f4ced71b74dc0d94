// The run's screens drawn in a window under a private X server at three
// shapes of screen: the HUD mid-run (panels, stick, buttons, a dodge pop-up,
// bonus timers), the countdown, the pause and equipment nodes, the controls
// question and the stick hint. Set KELVO_SHOTS_DIR to keep the pictures.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/contexts.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "screens/run_hud.hpp"
#include "screens/run_panels.hpp"
#include "support/game_scenario.hpp"
#include "support/picture.hpp"
#include "support/window_scenario.hpp"

namespace kelvo_test {
namespace {

using kelvo::GameContext;
using kelvo::GameWnd;

struct HudShape {
  const char* name;
  int w, h;
};

class RunHudWindow : public WindowScenario, public ::testing::WithParamInterface<HudShape> {
 protected:
  const char* Geometry() const override { return "1920x1080x24"; }

  // Boots into a run in a window of the given shape. The simulation runs
  // undrawn (fast) until the run is up; only the pictures are drawn.
  void OpenRun(const HudShape& shape, bool endless) {
    kelvo::LoadingContext::LoadScene = "runner";
    kelvo::GameData::IsSurvive = endless;
    kelvo::GameData::Set = endless ? -1 : 0;
    kelvo::GameData::Level = endless ? -1 : 0;
    Boot("loading");
    eng::desktop::DesktopConfig cfg;
    cfg.width = shape.w;
    cfg.height = shape.h;
    cfg.frames = 1;
    std::string err;
    ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
    render_ = eng::World::Hooks().render;
    eng::World::Hooks().render = nullptr;
    ASSERT_TRUE(Driver::RunUntil([] { return kelvo::DataStorage::IsLoaded; }, 600));
    kelvo::DataStorage::Player->AskControll = false;
    kelvo::DataStorage::Player->ShowTapJoy = false;
    ASSERT_TRUE(RunUntilScene("runner", 900));
  }
  static GameWnd& Game() { return *dynamic_cast<GameWnd*>(GameContext::Instance->Hud()); }
  static bool Playing() { return !Game().IsPause(); }

  Picture Shot(const std::string& what) {
    eng::World::Hooks().render = render_;
    for (int i = 0; i < 2; ++i) backend_.Run();
    eng::World::Hooks().render = nullptr;
    return WindowScenario::Shot(std::string("run_") + what + "_" + GetParam().name);
  }

  // Pixels of the colour near a canvas point (a box of `r` canvas units) of
  // an element anchored at `anchor` of the canvas: the canvas keeps its shape
  // and its corner-anchored elements follow the window's corners.
  static int Around(const Picture& p, eng::Vec2 anchor, float cx, float cy, float r,
                    eng::Color want) {
    const float k = std::min(p.w / 1280.0f, p.h / 720.0f);
    const float ax = anchor.x * static_cast<float>(p.w) + (cx - anchor.x * 1280) * k,
                ay = anchor.y * static_cast<float>(p.h) + (cy - anchor.y * 720) * k;
    const int x0 = static_cast<int>(ax - r * k), x1 = static_cast<int>(ax + r * k);
    const int y0 = static_cast<int>(ay - r * k), y1 = static_cast<int>(ay + r * k);
    return p.Count(x0, y0, x1, y1, [&](eng::Color c) { return Near(c, want, 0.12f); });
  }

  std::function<void()> render_;
};

const eng::Color kButtonBlue{0.23f, 0.53f, 1.0f, 1};
const eng::Color kButtonOrange{1.0f, 0.55f, 0.26f, 1};

TEST_P(RunHudWindow, RunScreensAreDrawnInsideTheWindow) {
  const HudShape& shape = GetParam();
  OpenRun(shape, false);
  // The countdown: the number's orange disc in the middle.
  Driver::Frames(20);
  Picture count = Shot("countdown");
  ASSERT_EQ(count.w, shape.w);
  EXPECT_GT(Around(count, {0.5f, 0.5f}, 640, 450, 60, kButtonOrange), 200);

  ASSERT_TRUE(Driver::RunUntil(Playing, 400));
  Driver::Frames(60);
  kelvo::RunnerController& run = *GameContext::Controller();
  run.Bee().ShowIDDQD(30);
  run.Bonuses().TakeBonus(kelvo::BonusType::X2);
  run.Bonuses().TakeBonus(kelvo::BonusType::Helmet);
  run.TakeDodge(0.9f, kelvo::CarType::Car);
  Driver::Frames(20);  // the pop-up on its way
  Picture hud = Shot("hud");
  // The pause button (blue) in the top right corner, the brake button (blue)
  // and the nitro button (orange) bottom left.
  EXPECT_GT(Around(hud, {1, 1}, 1200, 660, 40, kButtonBlue), 100);
  EXPECT_GT(Around(hud, {0, 0}, 95, 188, 50, kButtonBlue), 100);
  EXPECT_GT(Around(hud, {0, 0}, 245, 188, 50, kButtonOrange), 100);

  Game().ShowPause();
  Driver::Frames(30);
  Shot("pause");
  Game().NodePause()->SetVisible(false);
  Game().ShowShop();
  Driver::Frames(30);
  Shot("equipment");
  Game().NodeBuy()->SetVisible(false);
  kelvo::ScreenManager::CurManager()->SwitchScreen("controls");
  Driver::Frames(30);
  Shot("controls");
  kelvo::ScreenManager::CurManager()->MoveScreenBack();
  kelvo::ScreenManager::CurManager()->SwitchScreen("joystick");
  Driver::Frames(240);
  Shot("hint");
}

TEST_P(RunHudWindow, EndlessRunShowsItsScoresAndCoins) {
  OpenRun(GetParam(), true);
  ASSERT_TRUE(Driver::RunUntil(Playing, 400));
  Driver::Frames(120);
  GameContext::Instance->CurScores = 12345;
  kelvo::GameData::TakedCoins = 27;
  Driver::Frames(60);
  Shot("endless");
  EXPECT_TRUE(Driver::Find("score") && Driver::Find("node_coin"));
  EXPECT_FALSE(Driver::Find("node_finish"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RunHudWindow,
                         ::testing::Values(HudShape{"16x9", 1280, 720}, HudShape{"4x3", 960, 720},
                                           HudShape{"21x9", 1680, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo_test
