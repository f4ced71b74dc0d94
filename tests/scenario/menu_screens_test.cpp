// The menu scene's screens driven through real clicks: the stack, nodes,
// delayed switches, the return screens and the sound pool.
#include "support/game_scenario.hpp"

#include <algorithm>
#include <cmath>

#include "app/contexts.hpp"
#include "app/timers.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/layout.hpp"
#include "screens/menu_stage.hpp"

namespace kelvo_test {
namespace {

using kelvo::GuiScreen;
using kelvo::MenuContext;
using kelvo::ScreenManager;

// Boots the whole game into the menu scene for each test, then plays it headless: real clicks
// through Driver, direct commands to the ScreenManager, and frames stepped by hand, since nothing
// moves between steps. Results are read from the current screen's name and from the manager's
// stack, which holds the screens beneath the current one, oldest first, so it is empty on the menu
// itself. Delays are counted in frames at 60 to the second, so a wait must cover the delay it
// tests.
class MenuScreens : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
    ASSERT_EQ(Screen(), "menu");
  }
  // Looked up afresh on each call and dereferenced unchecked, so it is usable only once SetUp has
  // reached the menu scene.
  static ScreenManager& Manager() { return *ScreenManager::CurManager(); }
  // Searches beyond the current screen, so a screen lying under another one still counts as shown.
  static bool Shown(const std::string& name) { return Driver::Find(name) != nullptr; }
};

// The stage behind the menu lives: the flyer hovers and turns a little on its
// spot, and the clouds drift across the whole width of the sky, coming back
// in from the other side.
TEST_F(MenuScreens, TheFlyerHoversOnItsStageAndTheCloudsDriftAcrossTheSky) {
  eng::GameObject* player = eng::World::FindRoot("Player");
  ASSERT_NE(player, nullptr);
  auto* idle = player->GetComponent<kelvo::MenuIdle>();
  ASSERT_NE(idle, nullptr);
  const eng::Vec3 base = idle->BasePosition();
  float low = base.y, high = base.y;
  eng::Vec3 firstTurn = player->LocalEulerAngles();
  bool turned = false;
  for (int i = 0; i < 200; ++i) {
    Driver::Frames(1);
    const eng::Vec3 p = player->LocalPosition();
    low = std::min(low, p.y);
    high = std::max(high, p.y);
    EXPECT_NEAR(p.x, base.x, 1e-4f);
    EXPECT_NEAR(p.z, base.z, 1e-4f);
    // Latches once the heading has differed by more than one degree, since the turn may swing back
    // before the loop ends.
    turned = turned || std::fabs(player->LocalEulerAngles().y - firstTurn.y) > 1;
  }
  // Both extremes start at the base height, so a range above one Hover means the flyer went to
  // both sides of it. With a Hover of 10, a full swing from -10 to +10 gives 20, the upper limit
  // below.
  EXPECT_GT(high - low, idle->Hover);  // up and down, not drifting away
  EXPECT_LE(high - low, 2 * idle->Hover + 1e-3f);
  EXPECT_TRUE(turned);

  eng::GameObject* clouds = eng::World::FindRoot("Sky")->Find("clouds");
  ASSERT_NE(clouds, nullptr);
  ASSERT_GE(clouds->ChildCount(), 3u);
  eng::GameObject* cloud = clouds->Child(0);
  auto* drift = cloud->GetComponent<kelvo::SkyDrift>();
  ASSERT_NE(drift, nullptr);
  ASSERT_GT(drift->Speed, 0);
  const float x0 = cloud->Rect().anchoredPosition.x;
  Driver::Frames(60);
  // Sixty frames are one second, so the cloud should have moved by Speed units.
  EXPECT_NEAR(cloud->Rect().anchoredPosition.x, x0 + drift->Speed, 0.5f);
  // Past the right edge it comes back in at the left one.
  const float half = (eng::UILayout::Compute(*clouds).size.x + cloud->Rect().sizeDelta.x) / 2;
  // Half the sky plus half the cloud is where a centred cloud has just left the view: a sky of
  // 1280 and a cloud of 200 give 740. Starting a hair short of that lets the next frames carry it
  // over the edge.
  cloud->Rect().anchoredPosition.x = half - 0.01f;
  Driver::Frames(2);
  EXPECT_LT(cloud->Rect().anchoredPosition.x, -half + drift->Speed);
}

TEST_F(MenuScreens, OverScreenStacksAboveTheMenuAndBackReturnsWithoutReplay) {
  ASSERT_TRUE(Driver::Click("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  // The menu stays visible under the over-screen.
  EXPECT_TRUE(Shown("menu"));
  EXPECT_TRUE(Shown("options"));
  // Only the menu is on the stack; the options screen is current and not counted.
  EXPECT_EQ(Manager().Stack().size(), 1u);
  ASSERT_TRUE(Driver::Click("btn_back"));
  ASSERT_TRUE(RunUntilScreen("menu"));
  Driver::Frames(10);
  EXPECT_FALSE(Shown("options"));
  EXPECT_TRUE(Manager().IsStackEmpty());
}

TEST_F(MenuScreens, NodesAreShownAndHiddenByTheirButtons) {
  ASSERT_TRUE(Driver::Click("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  Driver::Frames(2);
  EXPECT_FALSE(Shown("node_more"));
  ASSERT_TRUE(Driver::Click("btn_more"));
  EXPECT_TRUE(Shown("node_more"));
  ASSERT_TRUE(Driver::Click("btn_close"));
  Driver::Frames(20);  // the node hides after its short delay
  EXPECT_FALSE(Shown("node_more"));
  EXPECT_EQ(Screen(), "options");
}

TEST_F(MenuScreens, ClicksDuringAPendingSwitchAreIgnoredAndSilent) {
  ASSERT_TRUE(Driver::Click("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  Driver::Frames(2);
  auto* options = Manager().CurScreen();
  // Keeps a switch pending for 60 frames, which leaves room for the click below to land inside it.
  options->DelayedSwitch("_back_", 1.0f);
  std::size_t sourcesBefore = Manager().Sounds().size();
  int playingBefore = 0;
  for (auto& s : Manager().Sounds()) playingBefore += s && s->IsPlaying();
  ASSERT_TRUE(Driver::Click("btn_more"));
  EXPECT_FALSE(Shown("node_more"));
  int playingAfter = 0;
  for (auto& s : Manager().Sounds()) playingAfter += s && s->IsPlaying();
  EXPECT_EQ(Manager().Sounds().size(), sourcesBefore);
  // Not an equality, because a sound that was already playing may end while the click runs.
  EXPECT_LE(playingAfter, playingBefore);
  // Ten frames more than the delay, so the ignored click must not have cancelled the switch
  // either.
  Driver::Frames(70);
  EXPECT_EQ(Screen(), "menu");
}

TEST_F(MenuScreens, AScreenIsCreatedOncePerScene) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Driver::Click("btn_options"));
    ASSERT_TRUE(RunUntilScreen("options"));
    ASSERT_TRUE(Driver::Click("btn_back"));
    ASSERT_TRUE(RunUntilScreen("menu"));
    Driver::Frames(10);
  }
  int count = 0;
  // A closed screen stays in this list and is shown again on the next visit; a second entry would
  // mean it was built anew.
  for (auto& s : Manager().Screens()) count += s && s->Name() == "options";
  EXPECT_EQ(count, 1);
}

TEST_F(MenuScreens, ALoopingSoundAlreadyPlayingIsNotRestarted) {
  Manager().PlaySound("music", true, 0);
  Driver::Frames(30);
  auto* src = Manager().Sounds().back().Get();
  ASSERT_TRUE(src && src->IsPlaying());
  // Half a second in, a restart would visibly reset this time. No frame runs before the second
  // call, so the exact comparison holds.
  float t = src->PlaybackTime();
  Manager().PlaySound("music", true, 0);
  EXPECT_FLOAT_EQ(src->PlaybackTime(), t);
  EXPECT_EQ(Manager().Sounds().back().Get(), src);
}

TEST_F(MenuScreens, ReturnScreensOpenTogetherInOneFrame) {
  // Names are split at the semicolon and opened in order, each on top of the last. The string is
  // then emptied, so the screens open only once.
  MenuContext::ReturnScreen = "map;checkpoints";
  Driver::Frames(1);
  EXPECT_EQ(Screen(), "checkpoints");
  ASSERT_EQ(Manager().Stack().size(), 2u);
  EXPECT_EQ(Manager().Stack()[0]->Name(), "menu");
  EXPECT_EQ(Manager().Stack()[1]->Name(), "map");
  EXPECT_TRUE(MenuContext::ReturnScreen.empty());
}

TEST_F(MenuScreens, BackToANamedScreenHidesEverythingAbove) {
  Manager().SwitchScreen("map");
  Manager().SwitchScreen("checkpoints");
  // The command carries the screen's name and, after the space, its argument.
  Manager().SwitchScreen("message txt_video_no");
  Driver::Frames(1);
  Manager().MoveScreenBack("menu");
  Driver::Frames(1);
  EXPECT_EQ(Screen(), "menu");
  EXPECT_TRUE(Manager().IsStackEmpty());
  EXPECT_FALSE(Shown("map"));
  EXPECT_FALSE(Shown("checkpoints"));
  EXPECT_FALSE(Shown("message"));
}

TEST_F(MenuScreens, TimersStartedInTheMenuNeverFireAfterTheSceneChanges) {
  int fired = 0;
  kelvo::TweenWait::Create(0.3f, [&] { ++fired; });
  kelvo::InterimContext::LoadScene("menu");
  // The timer is due after about 18 frames, so reaching the interim scene within 5 proves it was
  // still pending when its scene went away. The 60 frames afterwards would be ample for a
  // surviving timer to fire.
  ASSERT_TRUE(RunUntilScene("interim", 5));
  ASSERT_TRUE(RunUntilScene("menu"));
  Driver::Frames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(Screen(), "menu");
}

}  // namespace
}  // namespace kelvo_test

namespace kelvo_test {
namespace {

// Every button of the main menu opens a screen (a message for screens still to
// come) and the way back leads to the menu again.
TEST_F(MenuScreens, EveryMenuButtonLeadsSomewhere) {
  for (const char* btn : {"btn_tasks", "btn_shop", "btn_arcade", "btn_rating", "btn_options"}) {
    ASSERT_TRUE(Driver::Click(btn)) << btn;
    // Waits for any screen other than the menu, since each button leads to a different one.
    ASSERT_TRUE(Driver::RunUntil([] { return Screen() != "menu"; }, 30)) << btn;
    const std::string opened = Screen();
    // Goes back by command, so the loop does not depend on the opened screen having a back button.
    Manager().MoveScreenBack("menu");
    ASSERT_TRUE(RunUntilScreen("menu")) << btn << " opened " << opened;
    Driver::Frames(10);
  }
  ASSERT_TRUE(Driver::Click("btn_tasks"));
  ASSERT_TRUE(RunUntilScreen("tasks"));
  ASSERT_TRUE(Driver::Click("btn_back"));
  ASSERT_TRUE(RunUntilScreen("menu"));
  Driver::Frames(10);
  ASSERT_TRUE(Driver::Click("btn_play"));
  EXPECT_TRUE(RunUntilScreen("map"));
  // A button whose command names no existing screen would leave this error in the log.
  EXPECT_EQ(Logged("screen not found", eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace kelvo_test

#include "app/lang.hpp"

namespace kelvo_test {
namespace {

TEST_F(MenuScreens, LanguageNodeStoresTheChosenLanguage) {
  ASSERT_TRUE(Driver::Click("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  Driver::Frames(2);
  ASSERT_TRUE(Driver::Click("btn_lang"));
  ASSERT_TRUE(Shown("node_lang"));
  ASSERT_TRUE(Driver::Click("btn_de"));
  Driver::Frames(20);
  EXPECT_FALSE(Shown("node_lang"));
  EXPECT_EQ(kelvo::Lang::Instance->CurLang(), kelvo::SystemLanguage::German);
  // Searches the raw bytes without decoding them, which works because the language name is stored
  // as plain text within the save file.
  EXPECT_NE(ReadDataFile("org.varnel.kelvo.options").find("German"), std::string::npos);
}

}  // namespace
}  // namespace kelvo_test
