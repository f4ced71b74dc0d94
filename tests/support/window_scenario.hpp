#pragma once
// The whole game in a real window under a private X server (skipped where
// Xvfb is missing): boot it, draw frames, keep pictures of what is shown.
//
//   class MyWindow : public WindowScenario {
//     const char* Geometry() const override { return "1920x1080x24"; }
//   };
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/contexts.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "support/game_scenario.hpp"
#include "support/picture.hpp"
#include "unit/platform/desktop/xvfb.hpp"

namespace kelvo_test {

class WindowScenario : public GameScenario {
 protected:
  /// The X screen (WxHxDepth); large enough for every window the test opens.
  virtual const char* Geometry() const { return "1280x720x24"; }

  void SetUp() override {
    GameScenario::SetUp();
    std::string why;
    if (!xvfb_.Start(&why, Geometry())) GTEST_SKIP() << why;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    kelvo::ResetAll();
    backend_.Shutdown();
    GameScenario::TearDown();
  }

  /// Boots, opens a window of `cfg` and draws frames in real time until
  /// scene `target` is up.
  void OpenWindowOn(const std::string& target, eng::desktop::DesktopConfig cfg = {}) {
    Boot("loading");
    cfg.frames = 1;
    std::string err;
    ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
    for (int i = 0; i < 3000 && Scene() != target; ++i) backend_.Run();
    ASSERT_EQ(Scene(), target);
  }
  void DrawFrames(int n) {
    for (int i = 0; i < n; ++i) backend_.Run();
  }
  /// Saves the window's picture as `name`.png in the data folder (and in
  /// KELVO_SHOTS_DIR when that is set) and reads it back.
  Picture Shot(const std::string& name) {
    SavePicture(name);
    Picture p;
    EXPECT_TRUE(p.Load((DataDir() / (name + ".png")).string()));
    return p;
  }
  void SavePicture(const std::string& name) {
    const auto path = DataDir() / (name + ".png");
    ASSERT_TRUE(backend_.SaveScreenshot(path.string()));
    if (const char* keep = std::getenv("KELVO_SHOTS_DIR"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
  }

  /// Colours seen on a coarse grid, each channel in eight steps: a blank or
  /// one-colour window has few.
  static int DistinctColours(const Picture& p) {
    std::set<int> seen;
    for (int y = 0; y < p.h; y += 8)
      for (int x = 0; x < p.w; x += 8) {
        eng::Color c = p.At(static_cast<float>(x), static_cast<float>(y));
        seen.insert(static_cast<int>(c.r * 7) * 64 + static_cast<int>(c.g * 7) * 8 +
                    static_cast<int>(c.b * 7));
      }
    return static_cast<int>(seen.size());
  }

  XvfbSession xvfb_;
  eng::desktop::DesktopBackend backend_;
};

}  // namespace kelvo_test
