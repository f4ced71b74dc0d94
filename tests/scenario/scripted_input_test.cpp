// Input scripts that click buttons by name, as demos and bug reports use them.
#include "support/game_scenario.hpp"

#include "platform/core/time.hpp"

namespace kelvo_test {
namespace {

using eng::headless::HeadlessBackend;

class ScriptedInput : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
  }
  static long long Now() { return eng::Time::FrameCount(); }
};

TEST_F(ScriptedInput, AClickPressesTheNamedButtonAndTheSwitchIsLogged) {
  const long long at = Now() + 2;
  ASSERT_TRUE(
      HeadlessBackend::Script().Parse(std::to_string(at) + " click btn_options\n", nullptr));
  ASSERT_TRUE(RunUntilScreen("options", 30));
  EXPECT_EQ(Logged("screen: options"), 1);
  EXPECT_EQ(HeadlessBackend::Script().FailedClicks(), 0);
  // Back goes through the same path and names the screen it returns to.
  ASSERT_TRUE(
      HeadlessBackend::Script().Parse(std::to_string(Now() + 5) + " click btn_back\n", nullptr));
  ASSERT_TRUE(RunUntilScreen("menu", 60));
  EXPECT_EQ(Logged("screen: menu"), 2);
}

TEST_F(ScriptedInput, AClickOnNothingSaysWhatTheScreenShows) {
  ASSERT_TRUE(
      HeadlessBackend::Script().Parse(std::to_string(Now() + 1) + " click btn_nowhere\n", nullptr));
  Driver::Frames(3);
  EXPECT_EQ(HeadlessBackend::Script().FailedClicks(), 1);
  EXPECT_EQ(Logged("click btn_nowhere: no such button is shown; screen \"menu\" shows",
                   eng::LogLevel::Error),
            1);
  EXPECT_EQ(Logged("btn_play", eng::LogLevel::Error), 1);
  EXPECT_EQ(Screen(), "menu");
}

TEST_F(ScriptedInput, OnlyTheCurrentScreensButtonsCount) {
  // The menu stays drawn under the options over-screen, but its buttons are
  // not the current screen's.
  ASSERT_TRUE(ClickOnScreen("btn_options"));
  ASSERT_TRUE(RunUntilScreen("options"));
  Driver::Frames(2);
  auto r = ClickOnScreen("btn_play");
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("screen \"options\""), std::string::npos) << r.message();
}

}  // namespace
}  // namespace kelvo_test
