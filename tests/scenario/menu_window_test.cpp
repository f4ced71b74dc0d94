// The menu screens drawn in a window under a private X server, at 16:9 and
// 4:3 and 21:9: the menu with the flyer on its stage, the map in the middle of a drag,
// a level list with locks and stars, the shop, the upgrade screen and both
// banks. KELVO_SHOTS_DIR keeps the pictures for a look.
#include <cstdlib>
#include <filesystem>
#include <set>

#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "run/game_data.hpp"
#include "screens/menu_screens.hpp"
#include "support/picture.hpp"
#include "support/window_scenario.hpp"

namespace kelvo_test {
namespace {

struct Size {
  int w, h;
  const char* geometry;
  const char* tag;
};

class MenuWindow : public WindowScenario, public ::testing::WithParamInterface<Size> {
 protected:
  const char* Geometry() const override { return GetParam().geometry; }
  void Open() {
    Boot("loading");
    eng::desktop::DesktopConfig cfg;
    cfg.width = GetParam().w;
    cfg.height = GetParam().h;
    cfg.frames = 1;
    std::string err;
    ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
    for (int i = 0; i < 3000 && Screen() != "menu"; ++i) backend_.Run();
    ASSERT_EQ(Screen(), "menu");
  }
  void Draw(int n) {
    for (int i = 0; i < n; ++i) backend_.Run();
  }
  Picture Shot(const std::string& name) {
    return WindowScenario::Shot(name + "_" + GetParam().tag);
  }
  static kelvo::ScreenManager& Manager() { return *kelvo::ScreenManager::CurManager(); }
};

TEST_P(MenuWindow, EveryMenuScreenIsDrawn) {
  Open();
  kelvo::PlayerModel& p = *kelvo::DataStorage::Player;
  // A little progress, so the list has stars and locks and the shop an owned flyer.
  p.SaveScores("set0_01", 90, 20, true, 0, 10, 0);
  p.SaveScores("set0_02", 60, 10, false, 0, 10, 0);
  p.Jems = 40;
  Draw(20);
  Picture menu = Shot("menu");
  EXPECT_EQ(menu.w, GetParam().w);
  EXPECT_GE(DistinctColours(menu), 8);

  Manager().SwitchScreen("map");
  Draw(10);
  auto* map = Manager().CurScreen()->GetComponent<kelvo::MapWnd>();
  ASSERT_NE(map, nullptr);
  map->Move(0.45f);  // held half-way between two pictures
  backend_.Run();
  EXPECT_GE(DistinctColours(Shot("map_drag")), 8);
  Draw(40);

  kelvo::GameData::Set = 0;
  Manager().SwitchScreen("checkpoints");
  Draw(20);
  EXPECT_GE(DistinctColours(Shot("levels")), 8);

  for (const char* s : {"shop", "upgrade", "bank_coin", "bank_jem"}) {
    Manager().MoveScreenBack("menu");
    Manager().SwitchScreen(s);
    Draw(20);
    EXPECT_EQ(Screen(), s);
    EXPECT_GE(DistinctColours(Shot(s)), 6) << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Aspect, MenuWindow,
                         ::testing::Values(Size{1280, 720, "1280x720x24", "16x9"},
                                           Size{1024, 768, "1024x768x24", "4x3"},
                                           Size{1680, 720, "1680x720x24", "21x9"}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace kelvo_test
