// The options and about screens in the menu, clicked through the pointer path.
#include "screens/options_screens.hpp"
#include "app/contexts.hpp"
#include "app/options.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/game_object.hpp"
#include "platform/store/prefs.hpp"
#include "screens/leaderboard_screens.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"
#include "support/game_scenario.hpp"

namespace kelvo_test {
namespace {

class OptionsScreens : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
    ASSERT_TRUE(Driver::Click("btn_options"));
    ASSERT_TRUE(RunUntilScreen("options"));
    Driver::Frames(2);
  }
  void TearDown() override {
    kelvo::SetUrlOpenerForTests(nullptr);
    GameScenario::TearDown();
  }
  static kelvo::Options& Opts() { return *kelvo::DataStorage::Options; }
  static bool Shown(const std::string& name) { return Driver::Find(name) != nullptr; }
  static void ClickOk(const std::string& name) {
    std::string why;
    ASSERT_TRUE(Driver::Click(name, &why)) << why;
  }
  // The option as the save file holds it.
  static bool Saved(const char* key) {
    return kelvo::Saver::Instance->Data()["options"].GetBool(key, true);
  }
  static eng::AudioSource* MenuMusic() {
    auto* m = kelvo::ScreenManager::CurManager();
    eng::GameObject* music = m->GetGameObject()->FindDeep("Music");
    return music ? music->GetComponent<eng::AudioSource>() : nullptr;
  }
};

TEST_F(OptionsScreens, MusicAndSoundSwitchesFlipSaveAndShowTheirState) {
  ASSERT_NE(MenuMusic(), nullptr);
  EXPECT_TRUE(Shown("music_on"));
  EXPECT_FALSE(Shown("music_off"));
  ClickOk("music_on");
  EXPECT_FALSE(Opts().MusicOn);
  EXPECT_FALSE(Saved("music"));
  EXPECT_TRUE(Shown("music_off"));
  EXPECT_FALSE(Shown("music_on"));
  EXPECT_FALSE(MenuMusic()->IsPlaying());
  ClickOk("music_off");
  EXPECT_TRUE(Opts().MusicOn);
  EXPECT_TRUE(Saved("music"));
  EXPECT_TRUE(MenuMusic()->IsPlaying());
  EXPECT_EQ(Logged("OnBtnClick:music_off"), 1);

  ClickOk("sound_on");
  EXPECT_FALSE(Opts().SoundsOn);
  EXPECT_FALSE(Saved("sound"));
  EXPECT_TRUE(Shown("sound_off"));
  ClickOk("sound_off");
  EXPECT_TRUE(Opts().SoundsOn);
  EXPECT_TRUE(Shown("sound_on"));
}

TEST_F(OptionsScreens, NotificationSwitchFlipsTheOptionAndGivesNothingOutsideTesting) {
  const int jems = kelvo::DataStorage::Player->Jems;
  for (int i = 0; i < 12; ++i) {
    ClickOk("notification");
    EXPECT_EQ(Opts().NotifsOn, i % 2 == 1);
    EXPECT_EQ(Shown("on"), Opts().NotifsOn);
    EXPECT_EQ(Saved("notifs"), Opts().NotifsOn);
  }
  EXPECT_EQ(kelvo::DataStorage::Player->Jems, jems);
  EXPECT_EQ(eng::Prefs::GetInt(kelvo::OrvData::kVideoCount, 0), 0);
}

TEST_F(OptionsScreens, TestersBuildsGiftOnTheFifthAndTenthSwitch) {
  kelvo::OrvSDK::orvJsonGame["debug"] = "1";
  const int jems = kelvo::DataStorage::Player->Jems;
  const int videos = eng::Prefs::GetInt(kelvo::OrvData::kVideoCount, 0);
  for (int i = 1; i <= 11; ++i) {
    ClickOk("notification");
    const int jemGift = i >= 5 ? 10000 : 0;
    const int videoGift = i >= 10 ? 30 : 0;
    EXPECT_EQ(kelvo::DataStorage::Player->Jems, jems + jemGift) << i;
    EXPECT_EQ(eng::Prefs::GetInt(kelvo::OrvData::kVideoCount, 0), videos + videoGift) << i;
  }
}

TEST_F(OptionsScreens, ControlsButtonShowsTheChoiceAndOpensTheControlsScreen) {
  EXPECT_FALSE(kelvo::DataStorage::Player->IsLeft);
  EXPECT_TRUE(Shown("control_button"));
  EXPECT_FALSE(Shown("control_free"));
  ClickOk("btn_controls");
  ASSERT_TRUE(RunUntilScreen("controls", 30));
  kelvo::DataStorage::Player->IsLeft = true;
  kelvo::ScreenManager::CurManager()->MoveScreenBack("options");
  Driver::Frames(2);
  EXPECT_TRUE(Shown("control_free"));
  EXPECT_FALSE(Shown("control_button"));
}

TEST_F(OptionsScreens, AboutScreenAndMoreGamesPage) {
  ClickOk("btn_about");
  ASSERT_TRUE(RunUntilScreen("about", 30));
  EXPECT_FALSE(Driver::TextOf("txt_desc").value_or("").empty());
  ClickOk("btn_close");
  ASSERT_TRUE(RunUntilScreen("options", 30));

  std::string opened;
  kelvo::SetUrlOpenerForTests([&](const std::string& url) { opened = url; });
  ClickOk("btn_more");
  ASSERT_TRUE(Shown("node_more"));
  ClickOk("btn_moregame");
  EXPECT_NE(opened.find("gameid=" + kelvo::AdSDK::buildSetting.gameId), std::string::npos)
      << opened;
  Driver::Frames(20);
  EXPECT_FALSE(Shown("node_more"));
  EXPECT_EQ(Logged("OnBtnClick:btn_moregame"), 1);
}

}  // namespace
}  // namespace kelvo_test
