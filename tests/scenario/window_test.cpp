// The real game in a window under a private X server: the menu and a run are
// drawn, with the road and text on screen; the window's fixed steps give the
// headless run, and its recorded input replays headless to the same end.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/contexts.hpp"
#include "platform/core/time.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "platform/headless/input_recorder.hpp"
#include "run/autopilot.hpp"
#include "run/run_session.hpp"
#include "support/picture.hpp"
#include "support/window_scenario.hpp"

namespace kelvo_test {
namespace {

float Luma(eng::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
bool GreyRoad(eng::Color c) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  return mx - mn < 0.08f && Luma(c) > 0.15f && Luma(c) < 0.45f;
}

class Window : public WindowScenario {
 protected:
  // Pixels clearly lighter or darker than the median of the area: glyphs.
  static int Contrasting(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<float> l;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        l.push_back(Luma(p.At(static_cast<float>(x), static_cast<float>(y))));
    std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(l.size() / 2), l.end());
    float median = l[l.size() / 2];
    return p.Count(x0, y0, x1, y1,
                   [&](eng::Color c) { return std::fabs(Luma(c) - median) > 0.3f; });
  }

  // A second start of the game from nothing: every store reset, the data
  // folder emptied, booted again headless (the window opens on top when asked).
  void Restart() {
    kelvo::ResetAll();
    backend_.Shutdown();
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
  }

  // A clock that moves by a fixed cycle of step fractions per shown frame:
  // frames with no step, one, several, and a stall past the step cap.
  static std::function<double()> UnevenClock() {
    return [t = 0.0, i = std::size_t{0}]() mutable {
      static constexpr double kCycle[] = {0.4, 1.0, 2.6, 0.3, 1.7, 3.2, 9.0, 1.0};
      t += kCycle[i++ % std::size(kCycle)] * eng::desktop::kStepSeconds;
      return t;
    };
  }

  // A small window keeps the many drawn frames cheap; the canvas scales to it.
  static eng::desktop::DesktopConfig SmallWindow() {
    eng::desktop::DesktopConfig cfg;
    cfg.width = 320;
    cfg.height = 180;
    cfg.clock = UnevenClock();
    return cfg;
  }

  static void Push(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  static void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
};

TEST_F(Window, MenuShowsItsRoadAndTexts) {
  OpenWindowOn("menu");
  DrawFrames(30);
  Picture p = Shot("menu");
  ASSERT_EQ(p.w, 1280);
  EXPECT_GE(DistinctColours(p), 6);
  // The road strip along the bottom of the menu.
  EXPECT_GT(p.Count(0, 0, 1280, 160, GreyRoad), 1280 * 160 / 10);
  // The title and the play button carry text.
  EXPECT_GT(Contrasting(p, 340, 520, 940, 700), 500);
  EXPECT_GT(Contrasting(p, 440, 300, 840, 440), 150);
}

TEST_F(Window, RunShowsTheRoadAheadOfTheFlyer) {
  kelvo::LoadingContext::LoadScene = "runner";
  kelvo::autoplay::Prepare();
  OpenWindowOn("runner");
  DrawFrames(120);
  Picture p = Shot("run");
  EXPECT_GE(DistinctColours(p), 6);
  // Asphalt fills much of the lower half, where the road runs towards the camera.
  EXPECT_GT(p.Count(0, 0, 1280, 360, GreyRoad), 1280 * 360 / 5);
}

// The bot flies a whole level in the window, on a clock that gives frames of
// no step, several steps and stalls past the cap: the run is the headless one,
// and its recorded input flies the same run headless without the bot.
TEST_F(Window, FixedStepsFlyTheHeadlessRunAndTheRecordingReplaysIt) {
  kelvo::autoplay::Prepare();
  Boot("loading");
  const auto headless =
      eng::headless::HeadlessBackend::Run(60 * 60 * 60, [] { return kelvo::autoplay::Finished(); });
  const std::string expected = kelvo::autoplay::Report();
  ASSERT_TRUE(kelvo::autoplay::Finished()) << expected;

  Restart();
  kelvo::autoplay::Prepare();
  Boot("loading");
  eng::headless::InputRecorder recorder;
  eng::World::Hooks().recordInput = [&recorder] { recorder.Capture(eng::Time::FrameCount()); };
  std::string err;
  ASSERT_TRUE(backend_.Init(SmallWindow(), &err)) << err;
  backend_.Run([] { return kelvo::autoplay::Finished(); });
  EXPECT_EQ(kelvo::autoplay::Report(), expected);
  const auto st = backend_.Stats();
  EXPECT_EQ(st.steps, headless.frames);
  EXPECT_LT(st.frames, st.steps) << "several steps per shown frame";
  EXPECT_GT(st.stalls, 0) << "the stalls of the clock hit the step cap";

  // Without the bot: the recorded clicks, stick and keys alone.
  const std::string script = recorder.Text();
  Restart();
  kelvo::run_session::SelectSurvivalLevel(0, 0);
  kelvo::run_session::WatchRuns();
  Boot("loading");
  ASSERT_TRUE(eng::headless::HeadlessBackend::Script().Parse(script, &err)) << err;
  eng::headless::HeadlessBackend::Run(st.steps);
  ASSERT_TRUE(kelvo::run_session::Ended());
  std::string replayed = kelvo::run_session::Report();
  replayed.replace(0, std::string("run").size(), "autoplay");
  EXPECT_EQ(expected.substr(0, replayed.size()), replayed);
}

// Keys and the mouse as the window's event queue delivers them come out as
// the input script's lines, on the frame that read them, in canvas units.
TEST_F(Window, DeviceEventsAreRecordedAsScriptLines) {
  Boot("loading");
  eng::headless::InputRecorder recorder;
  eng::World::Hooks().recordInput = [&recorder] { recorder.Capture(eng::Time::FrameCount()); };
  eng::desktop::DesktopConfig cfg = SmallWindow();
  cfg.frames = 40;
  struct Act {
    long long frame;
    Uint32 type;
    SDL_Keycode key;
    int x, y;  // window points for the mouse
  };
  static constexpr Act kActs[] = {
      {10, SDL_KEYDOWN, SDLK_LEFT, 0, 0},     {12, SDL_KEYUP, SDLK_LEFT, 0, 0},
      {20, SDL_MOUSEBUTTONDOWN, 0, 160, 100}, {22, SDL_MOUSEMOTION, 0, 175, 105},
      {24, SDL_MOUSEBUTTONUP, 0, 175, 105},   {30, SDL_KEYDOWN, SDLK_SPACE, 0, 0},
  };
  // Each event is read at the top of the frame after it is pushed.
  cfg.afterInput = [](long long frame) {
    for (const Act& a : kActs) {
      if (a.frame != frame) continue;
      if (a.key)
        Push(a.type, a.key);
      else
        PushMouse(a.type, a.x, a.y);
    }
  };
  std::string err;
  ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
  backend_.Run();
  // Window points (origin upper left, 320×180) come out as canvas units
  // (origin lower left, 1280×720).
  EXPECT_EQ(recorder.Text(),
            "# recorded in the window; replay with --script\n"
            "11 key Left down\n"
            "13 key Left up\n"
            "21 pointer 640 320 down\n"
            "23 pointer 700 300 move\n"
            "25 pointer 700 300 up\n"
            "31 key Space down\n");
}

}  // namespace
}  // namespace kelvo_test
