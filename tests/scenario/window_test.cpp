// The real game in a window under a private X server: the menu and a run are
// drawn, with the road and text on screen.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/contexts.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "run/autopilot.hpp"
#include "support/game_scenario.hpp"
#include "support/picture.hpp"
#include "unit/platform/desktop/xvfb.hpp"

namespace kelvo_test {
namespace {

float Luma(eng::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
bool GreyRoad(eng::Color c) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  return mx - mn < 0.08f && Luma(c) > 0.15f && Luma(c) < 0.45f;
}

class Window : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    std::string why;
    if (!xvfb_.Start(&why)) GTEST_SKIP() << why;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    kelvo::ResetAll();
    backend_.Shutdown();
    GameScenario::TearDown();
  }
  // Boots into `scene` and draws frames in real time until `target` is up.
  void OpenWindowOn(const std::string& target) {
    Boot("loading");
    eng::desktop::DesktopConfig cfg;
    cfg.frames = 1;
    std::string err;
    ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
    for (int i = 0; i < 3000 && Scene() != target; ++i) backend_.Run();
    ASSERT_EQ(Scene(), target);
  }
  void DrawFrames(int n) {
    for (int i = 0; i < n; ++i) backend_.Run();
  }
  Picture Shot(const std::string& name) {
    auto path = DataDir() / (name + ".png");
    EXPECT_TRUE(backend_.SaveScreenshot(path.string()));
    Picture p;
    EXPECT_TRUE(p.Load(path.string()));
    if (const char* keep = std::getenv("KELVO_SHOTS_DIR"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    return p;
  }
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

}  // namespace
}  // namespace kelvo_test
