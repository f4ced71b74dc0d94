// The coin and jem banks: daily video limits, the pause after a video with its
// ticking countdown, and jems exchanged for coins, checked in the save file
// and the stored preferences.
#include "platform/bridge/recording_bridge.hpp"
#include "platform/net/web_request.hpp"
#include "scenario/menu_fixture.hpp"
#include "screens/bank_screens.hpp"
#include "services/ad_pacing.hpp"

namespace kelvo_test {
namespace {

using kelvo::OrvData;

// Whole days since the epoch are 19675, so midnight is 1,699,920,000 and the constant is
// 1,699,963,800, ten past twelve. Being mid-day, it leaves room to add an hour without changing
// the date, and it still fits the int in which pause times are stored.
constexpr std::int64_t kNoon = 1'700'000'000 / 86400 * 86400 + 12 * 3600 + 600;

class Bank : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here before going on.
    if (HasFatalFailure()) return;
    OrvData::SetLocalNowForTests(kNoon);
    // Online, with a video service that plays at once to the end.
    eng::Net::SetOffline(false);
    // With this setting a press of the video button pays during the click itself; no test here
    // sends a video callback.
    if (auto* fake = eng::bridge::RecordingBridge::Installed()) fake->SetClassesAvailable(false);
  }
  void TearDown() override {
    // The test clock is static state, so it is cleared or the next test would start at kNoon.
    OrvData::SetLocalNowForTests(std::nullopt);
    MenuFixture::TearDown();
  }
  static void At(std::int64_t t) { OrvData::SetLocalNowForTests(t); }
  // The assertion ends only this helper: on a wrong screen the calling test still runs on, with a
  // failure recorded.
  void ShowBank(const char* name) {
    Open(name);
    ASSERT_EQ(Screen(), name);
  }
  static void BackToBank(const char* name) {
    // The reward message sits over the bank: close it.
    if (Screen() == "message_reward") Click("btn_ok");
    ASSERT_TRUE(RunUntilScreen(name, 30));
  }
};

// Follows one video from the press to the save file, the stored counters, the pause and its end.
TEST_F(Bank, AVideoPaysCountsAndStartsTheFiveMinutePause) {
  ShowBank("bank_coin");
  EXPECT_EQ(PartText("txt_coin0"), "+80");
  EXPECT_EQ(PartText("txt_bonus_count0"), "( 10 / 10 )");
  const int coins = Player().Coins;
  ASSERT_TRUE(Click("btn_buy0"));
  ASSERT_EQ(Screen(), "message_reward");
  EXPECT_EQ(SavedPlayer().GetInt("coins"), coins + 80);
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCoinsToday), 1);
  // The pause is stored as the moment the video was paid, not as the moment it ends.
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCoinsTimes), static_cast<int>(kNoon));
  EXPECT_EQ(OrvData::Get(OrvData::kVideoJemsToday), 0) << "the other bank is not affected";
  BackToBank("bank_coin");
  EXPECT_EQ(PartText("txt_bonus_count0"), "( 9 / 10 )");
  EXPECT_TRUE(Shown("btn_buy0_dis"));
  EXPECT_FALSE(Shown("btn_buy0"));
  EXPECT_EQ(PartText("txt_bonus_timer0"), "5 : 00");
  At(kNoon + 1);
  // 62 frames are just over a second at 60 frames a second, enough for one tick. With one of 300
  // seconds gone the text reads 4 : 59.
  Driver::Frames(62);
  EXPECT_EQ(PartText("txt_bonus_timer0"), "4 : 59") << "the countdown ticks once a second";
  // 301 seconds on the video button is back.
  At(kNoon + 301);
  Driver::Frames(62);
  EXPECT_TRUE(Shown("btn_buy0"));
  EXPECT_FALSE(Shown("bonus0"));
  EXPECT_FALSE(Shown("btn_buy0_dis"));
}

// Starting from nine videos, a single press reaches the limit of ten.
TEST_F(Bank, TheTenthVideoOfTheDayLeavesOnlyTheDisabledButtonUntilTomorrow) {
  // Today's start-up runs before the count is set, so the 9 is not wiped and the later call has a
  // new day to notice.
  OrvData::initData();
  OrvData::Set(OrvData::kVideoCoinsToday, 9);
  ShowBank("bank_coin");
  ASSERT_TRUE(Click("btn_buy0"));
  BackToBank("bank_coin");
  EXPECT_EQ(PartText("txt_bonus_count0"), "( 0 / 10 )");
  EXPECT_TRUE(Shown("btn_buy0_dis"));
  EXPECT_FALSE(Shown("btn_buy0"));
  EXPECT_FALSE(Shown("bonus0"));
  // An hour is well past the 300 second pause, so only the daily limit can still hide the button.
  At(kNoon + 3600);
  // Opening a message and closing it brings the bank up anew at the new time. No video is watched.
  Open("message_reward 1,0");
  BackToBank("bank_coin");
  EXPECT_FALSE(Shown("btn_buy0")) << "still today";
  // The next day's first start-up resets the count.
  At(kNoon + 86400);
  OrvData::initData();
  // Leaves the bank first, so that ShowBank opens it with the count that was just reset.
  Manager().MoveScreenBack("menu");
  ShowBank("bank_coin");
  EXPECT_EQ(PartText("txt_bonus_count0"), "( 10 / 10 )");
  EXPECT_TRUE(Shown("btn_buy0"));
}

// Pays in one bank and looks in the other: a counter or pause time shared by both would show up
// here.
TEST_F(Bank, JemBankKeepsItsOwnCountAndPause) {
  ShowBank("bank_jem");
  EXPECT_EQ(PartText("txt_coin0"), "+2");
  EXPECT_EQ(PartText("txt_bonus_count0"), "( 5 / 5 )");
  ASSERT_TRUE(Click("btn_buy0"));
  EXPECT_EQ(SavedPlayer().GetInt("jems"), 2);
  EXPECT_EQ(OrvData::Get(OrvData::kVideoJemsToday), 1);
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCoinsToday), 0);
  EXPECT_GE(OrvData::Get(OrvData::kVideoCount), 1) << "bank videos count as watched videos";
  BackToBank("bank_jem");
  EXPECT_TRUE(Shown("bonus0"));
  Manager().MoveScreenBack("menu");
  ShowBank("bank_coin");
  EXPECT_TRUE(Shown("btn_buy0")) << "the coin bank has no pause";
}

// The boundary case: 6 jems against a price of 6 must be accepted and leave 0.
TEST_F(Bank, ExchangingExactlyTheJemsNeededLeavesNone) {
  Player().Jems = 6;
  ShowBank("bank_coin");
  EXPECT_EQ(PartText("txt_coin1"), "+300");
  EXPECT_EQ(PartText("txt_buy1"), "6");
  const int coins = Player().Coins;
  ASSERT_TRUE(Click("btn_buy1"));
  // Jems and coins are read from one copy of the save, so the charge and the payment must have
  // been written together.
  eng::JSONNode saved = SavedPlayer();
  EXPECT_EQ(saved.GetInt("jems"), 0);
  EXPECT_EQ(saved.GetInt("coins"), coins + 300);
  EXPECT_EQ(Screen(), "message_reward");
}

TEST_F(Bank, TooFewJemsOpenTheNotEnoughScreenAndPayNothing) {
  Player().Jems = 20;
  // The 20 jems are saved before the copy is taken, so any later difference in the file comes from
  // the press.
  kelvo::Saver::DoSave();
  const std::string before = ReadDataFile("org.varnel.kelvo.options");
  ShowBank("bank_coin");
  ASSERT_TRUE(Click("btn_buy2"));  // 30 jems
  EXPECT_EQ(Screen(), "not_enough");
  // The screen names the shortfall: 30 needed less 20 owned is 10.
  EXPECT_EQ(PartText("txt_val"), "10");
  EXPECT_EQ(ReadDataFile("org.varnel.kelvo.options"), before);
}

TEST_F(Bank, TwoPressesInOneFrameExchangeOnce) {
  // 12 jems would pay for two exchanges, so a second one would not be stopped by lack of jems; it
  // would leave 0 instead of 6.
  Player().Jems = 12;
  ShowBank("bank_coin");
  const int coins = Player().Coins;
  eng::Button* buy = Part("btn_buy1")->GetComponent<eng::Button>();
  // The component is pressed directly, with no frame run between the two calls.
  buy->Click();
  buy->Click();
  EXPECT_EQ(Player().Jems, 6);
  EXPECT_EQ(Player().Coins, coins + 300);
}

TEST_F(Bank, WithoutAVideoReadyNothingIsCounted) {
  // Undoes the online setting of SetUp before the bank is opened.
  eng::Net::SetOffline(true);
  ShowBank("bank_coin");
  const int coins = Player().Coins;
  ASSERT_TRUE(Click("btn_buy0"));
  EXPECT_EQ(Screen(), "message");
  EXPECT_EQ(Player().Coins, coins);
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCoinsToday), 0);
}

TEST_F(Bank, APauseStoredInTheFutureLastsAtMostItsLength) {
  // The clock was set back by an hour after a video.
  OrvData::Set(OrvData::kVideoCoinsTimes, static_cast<int>(kNoon + 3600));
  // Counted plainly, the pause would last 3600 + 300 seconds, or 65 minutes. The bank is expected
  // to show no more than the full 5 : 00.
  ShowBank("bank_coin");
  EXPECT_EQ(PartText("txt_bonus_timer0"), "5 : 00");
  At(kNoon + 301);
  Driver::Frames(62);
  EXPECT_TRUE(Shown("btn_buy0")) << "300 s after it was noticed, the pause is over";
  EXPECT_GE(Logged("lies in the future", eng::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace kelvo_test
