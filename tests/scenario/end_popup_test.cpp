// The lose popup of a run: continue offers with their doubling prices, video
// continues, declining, the endless arcade best and the run result's video
// reward, played through the pointer and read back from the save file.
#include <fstream>
#include <iterator>

#include "app/contexts.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/bridge/recording_bridge.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/driver.hpp"
#include "platform/json/json_node.hpp"
#include "platform/net/web_request.hpp"
#include "run/autopilot.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "screens/end_popup.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/desktop_bridge.hpp"
#include "support/game_scenario.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataStorage;
using kelvo::GameData;

// Drives a run up to its lose popup and presses the popup's buttons. The Boot helpers set the
// static GameData fields before the scene loads; Crash then opens the popup, and SavedPlayer reads
// back what was really written.
class EndPopupTest : public GameScenario {
 protected:
  /// Boots into a run scene as a player who answered the first-run questions
  /// before, and runs until the run moves.
  void BootInto(const std::string& scene) {
    kelvo::LoadingContext::LoadScene = scene;
    Boot("loading");
    // Player is used on the next line, so the stored data must have been loaded first.
    ASSERT_TRUE(Driver::RunUntil([] { return DataStorage::IsLoaded; }, 600));
    DataStorage::Player->AskControll = false;
    DataStorage::Player->ShowTapJoy = false;
    ASSERT_TRUE(RunUntilScene(scene, 900)) << "scene " << Scene();
    ASSERT_TRUE(RunUntilPlaying()) << "screen " << Screen();
  }
  // Set and level count from zero here, so this is the first level of the first set.
  void BootLevel() {
    GameData::Set = 0;
    GameData::Level = 0;
    BootInto("runner");
  }
  // With set and level at -1 and the survive flag up, the popup shows node_end instead of a
  // level's node_end_task.
  void BootEndlessSurvival() {
    GameData::Set = -1;
    GameData::Level = -1;
    GameData::IsSurvive = true;
    BootInto("runner");
  }
  // Waits until there is a HUD that is not paused. Context and HUD are tested for null because
  // neither need exist while a scene loads. Returns false when the frames run out.
  static bool RunUntilPlaying(int maxFrames = 400) {
    return Driver::RunUntil(
        [] {
          auto* ctx = kelvo::GameContext::Instance;
          auto* hud = ctx ? ctx->Hud() : nullptr;
          return hud && !hud->IsPause();
        },
        maxFrames);
  }
  // Fetches the controller anew at each call, since a restart or scene load may replace it. Call
  // it only once a run scene is up.
  static kelvo::RunnerController& Run() { return *kelvo::GameContext::Controller(); }
  /// The flyer hits a vehicle without a helmet.
  static void Crash() {
    // A crash with the popup still open would test the old popup, so that is refused.
    ASSERT_FALSE(Shown("node_lose")) << "the popup is open already";
    // Hides the flyer and reports the loss directly, without needing a vehicle in the way. Tests
    // of a continue check that the flyer is active again.
    Run().Bee().View()->Go().SetActive(false);
    kelvo::GameContext::Instance->LoseGame();
    Driver::Frames(2);
  }
  static bool Shown(const std::string& name) { return Driver::Find(name) != nullptr; }
  static void Click(const std::string& name) {
    std::string why;
    ASSERT_TRUE(Driver::Click(name, &why)) << why;
  }
  /// The player's record in the save file, decoded without the player model.
  static eng::JSONNode SavedPlayer() {
    kelvo::Saver::Flush();  // written by the writer thread
    std::ifstream f(kelvo::Saver::GetFileName(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto root = eng::JSONNode::FromBinary(bytes);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. The caller then
    // gets an empty node.
    EXPECT_TRUE(root.has_value()) << "the save file does not decode";
    return root ? (*root)["player"] : eng::JSONNode();
  }
  // Returns the stored best under that name, or -1 when the file has no such entry.
  static int SavedScores(const std::string& name) {
    // Kept in a local variable so that the reference to its scores below stays valid during the
    // search.
    const eng::JSONNode player = SavedPlayer();
    const eng::JSONNode& arr = player["scores"];
    for (std::size_t i = 0; i < arr.Count(); ++i)
      if (arr[i].GetString("name") == name) return arr[i].GetInt("scores");
    return -1;
  }
  /// The ad service's answer to the video asked for last.
  static void AnswerVideo(const char* callback) {
    // For onVideoComplete the message reads {"callback":"onVideoComplete"}. The two frames
    // afterwards let the game act on it before the test looks.
    eng::bridge::RecordingBridge::Installed()->Send(
        kelvo::AdSDK::callbackObjName, "onCallbackAd",
        std::string(R"({"callback":")") + callback + "\"}");
    Driver::Frames(2);
  }
  // Saves at once, so that the file and the player in memory agree before the popup charges
  // anything.
  static void SetCoins(int coins) {
    DataStorage::Player->Coins = coins;
    kelvo::Saver::DoSave();
  }
};

TEST_F(EndPopupTest, CoinContinueDoublesItsPriceAndChargesWhatItShows) {
  BootLevel();
  SetCoins(1000);
  const int base = DataStorage::Params.RibbonPrice[0];
  int coins = 1000;
  for (int offer = 0; offer < 3; ++offer) {
    Crash();
    ASSERT_TRUE(Shown("node_end_task")) << "offer " << offer;
    // The shift doubles the price with each offer: base, twice base, four times base. All three
    // together cost seven times base, which the 1000 coins have to cover.
    const int price = base << offer;
    EXPECT_EQ(Driver::TextOf("txt_price"), std::to_string(price)) << "offer " << offer;
    Click("btn_continue");
    coins -= price;
    // Read from the file right after the press, so the charge must be saved before the run goes
    // on.
    EXPECT_EQ(SavedPlayer().GetInt("coins"), coins) << "offer " << offer;
    ASSERT_TRUE(RunUntilPlaying(60)) << "offer " << offer;
    EXPECT_TRUE(Run().Bee().View()->IsGodMode());
    EXPECT_TRUE(Run().Bee().View()->Go().ActiveSelf());
  }
}

TEST_F(EndPopupTest, AContinuePressedTwiceIsPaidOnce) {
  BootLevel();
  SetCoins(1000);
  Crash();
  Click("btn_continue");
  // The popup is still on its way out: the second press does nothing.
  std::string why;
  // Calls the driver directly and ignores the result: whether the button can still be pressed is
  // not the point, only that nothing more is charged.
  Driver::Click("btn_continue", &why);
  Driver::Frames(30);
  EXPECT_EQ(SavedPlayer().GetInt("coins"), 1000 - DataStorage::Params.RibbonPrice[0]);
}

TEST_F(EndPopupTest, TooFewCoinsLeadToNotEnoughAndChargeNothing) {
  BootLevel();
  // 30 coins are meant to lie below the first price; the screen is then given the price less 30 as
  // the missing amount.
  SetCoins(30);
  Crash();
  Click("btn_continue");
  ASSERT_TRUE(RunUntilScreen("not_enough", 10));
  auto* screen = kelvo::ScreenManager::CurManager()->CurScreen();
  EXPECT_EQ(screen->ShowTag, "coin");
  EXPECT_EQ(screen->ShowParam, DataStorage::Params.RibbonPrice[0] - 30);
  EXPECT_EQ(SavedPlayer().GetInt("coins"), 30);
  // Back on the popup the offer stands at its price.
  kelvo::ScreenManager::CurManager()->MoveScreenBack();
  // Returning from not_enough must neither use up the offer nor double its price.
  Driver::Frames(2);
  EXPECT_TRUE(Shown("node_end_task"));
  EXPECT_EQ(Driver::TextOf("txt_price"), std::to_string(DataStorage::Params.RibbonPrice[0]));
}

TEST_F(EndPopupTest, VideoContinueWatchedToTheEndGivesFiveSecondsOfShield) {
  BootLevel();
  // The desktop's ad service: a placeholder video with a countdown.
  eng::bridge::Install("desktop");
  // The cast to a reference throws if another bridge is current, so the test cannot run on with
  // the wrong one.
  auto& desktop = dynamic_cast<kelvo::DesktopBridge&>(eng::bridge::Current());
  // No loading time and a one second video keep the waits below short.
  desktop.SetLoadSeconds(0);
  desktop.SetVideoSeconds(1);
  // Follows the installation, so that the ad service is started with the desktop bridge in place.
  kelvo::AdSDK::InitAd(kelvo::AdSDK::buildSetting.gameId,
                       kelvo::AdSDK::buildSetting.androidChannel);
  eng::Net::SetOffline(false);

  // Closed early: nothing, the popup stays.
  Crash();
  Click("item1");
  ASSERT_TRUE(Driver::RunUntil([] { return Shown("bridge_ad_video"); }, 10));
  Click("btn_ad_close");
  Driver::Frames(5);
  EXPECT_TRUE(Shown("node_end_task"));
  // The counter moves only for a video watched to the end. It counts in levels too, as the check
  // after the second video shows.
  EXPECT_EQ(GameData::EndlessVideoCount, 0);

  // Watched to the end: the run goes on with the shield up for 5 s.
  Click("item1");
  // 120 frames are two seconds, enough for the one second video and the closing of the popup.
  ASSERT_TRUE(Driver::RunUntil([] { return !Shown("node_lose"); }, 120));
  EXPECT_EQ(GameData::EndlessVideoCount, 1);
  EXPECT_TRUE(Run().Bee().View()->Go().ActiveSelf());
  // 280 frames are about 4.7 seconds, so the shield must still be up. Another 60 make about 5.7
  // seconds, past its 5 second length.
  Driver::Frames(60 * 4 + 40);
  EXPECT_TRUE(Run().Bee().View()->IsGodMode());
  Driver::Frames(60);
  EXPECT_FALSE(Run().Bee().View()->IsGodMode());
}

TEST_F(EndPopupTest, TwoVideoContinuesUseUpTheEndlessRunsOffer) {
  BootEndlessSurvival();
  // The recording bridge stays installed here, so each video ends only when AnswerVideo says so.
  eng::Net::SetOffline(false);
  for (int used = 0; used < 2; ++used) {
    Crash();
    ASSERT_TRUE(Shown("node_end"));
    EXPECT_TRUE(Driver::Find("item1", true));
    // The label counts what is left: 2/2 at the first crash, 1/2 at the second, and 0/2 at the
    // third, where item1 is gone.
    EXPECT_NE(Driver::TextOf("txt_continued_endless_adv")->find(std::to_string(2 - used) + "/2"),
              std::string::npos);
    Click("item1");
    AnswerVideo("onVideoComplete");
    ASSERT_TRUE(RunUntilPlaying(60));
  }
  Crash();
  EXPECT_FALSE(Driver::Find("item1", true));
  EXPECT_NE(Driver::TextOf("txt_continued_endless_adv")->find("0/2"), std::string::npos);
}

TEST_F(EndPopupTest, DecliningShowsTheResultAndCreditsTheCoins) {
  BootEndlessSurvival();
  const int before = SavedPlayer().GetInt("coins");
  // Stands in for coins picked up on the way. They reach the player's account when the offer is
  // declined.
  GameData::TakedCoins = 6;
  Crash();
  Click("btn_give_up");
  Driver::Frames(2);
  EXPECT_TRUE(Shown("node_result"));
  EXPECT_FALSE(Shown("node_end"));
  EXPECT_EQ(SavedPlayer().GetInt("coins"), before + 6);
  EXPECT_EQ(Driver::TextOf("txt_coin_val"), "6");
  // Endless survival keeps no best.
  EXPECT_EQ(SavedScores(GameData::ScoreName()), -1);
}

TEST_F(EndPopupTest, TheRestartOfferOfALevelStartsItAgain) {
  BootLevel();
  Driver::Frames(60);
  // The distance before the crash is the yardstick: a continue would keep it, a restart must fall
  // below it.
  const float flown = Run().CurDist();
  ASSERT_GT(flown, 10);
  Crash();
  Click("btn_try_again");
  ASSERT_TRUE(RunUntilPlaying(120));
  EXPECT_LT(Run().CurDist(), flown);
  // A restarted level begins with its continue offers unused.
  EXPECT_EQ(GameData::ContinueCounter, 0);
}

TEST_F(EndPopupTest, FifthResultVideoGivesFiveJems) {
  BootEndlessSurvival();
  eng::Net::SetOffline(false);
  // Four result videos are already counted, so the next one is the fifth: it pays 5 jems and sets
  // the count back to 0.
  kelvo::OrvData::Set(kelvo::OrvData::kEndCount, 4);
  const int jems = SavedPlayer().GetInt("jems");
  Crash();
  Click("btn_give_up");
  Driver::Frames(10);
  Click("btn_reward");
  AnswerVideo("onVideoComplete");
  EXPECT_EQ(SavedPlayer().GetInt("jems"), jems + 5);
  EXPECT_EQ(kelvo::OrvData::Get(kelvo::OrvData::kEndCount), 0);
  auto* bar = Driver::Find("progressBack")->GetComponent<eng::Slider>();
  // The bar does not go down to zero: a count of 0 is drawn as 0.1.
  EXPECT_FLOAT_EQ(bar->value, 0.1f);
  EXPECT_FALSE(Shown("btn_reward"));
  ASSERT_TRUE(RunUntilScreen("message_reward", 10));
  // The tag holds coins first, then jems, so 0,5 is five jems and no coins.
  EXPECT_EQ(kelvo::ScreenManager::CurManager()->CurScreen()->ShowTag, "0,5");
}

TEST_F(EndPopupTest, EndlessArcadeEndingAtItsBestShowsTheNewBest) {
  BootInto("arcade");
  // Stores a best of 50 for the run to equal. The score is then set directly instead of being
  // flown.
  DataStorage::Player->SaveScores("arcade", 50, 0, false, 0, 0, 0);
  kelvo::GameContext::Instance->CurScores = 50;
  Driver::Frames(1);
  Crash();
  // One below the stored best is no better: nothing provisional.
  EXPECT_EQ(SavedScores("arcade"), 50);
  Click("btn_give_up");
  Driver::Frames(2);
  // Equalling the stored best is enough for the best screen, which comes before the result.
  EXPECT_TRUE(Shown("node_best"));
  EXPECT_EQ(Driver::TextOf("txt_best_scores_val"), "50");
  Click("btn_enter");
  Driver::Frames(2);
  EXPECT_TRUE(Shown("node_result"));
}

TEST_F(EndPopupTest, EndlessArcadeResultVideoPaysForTheBlocksFlown) {
  BootInto("arcade");
  eng::Net::SetOffline(false);
  Driver::Frames(60);
  Crash();
  Click("btn_give_up");
  Driver::Frames(10);
  // No best was stored beforehand, so this run's own score brings up the best screen, which has to
  // be left to reach the result.
  Click("btn_enter");
  Driver::Frames(10);
  const int blocks = kelvo::RunBlocks();
  // Taken after declining, when the run's own coins have been credited, so the difference below is
  // the video's payment alone.
  const int coins = SavedPlayer().GetInt("coins");
  const int reward = 4 * kelvo::NodeEndResult::RewardBlocks(blocks);
  EXPECT_EQ(Driver::TextOf("txt_reward"),
            "+" + std::to_string(kelvo::NodeEndResult::RewardBlocks(blocks)) + " x 4");
  Click("btn_reward");
  AnswerVideo("onVideoComplete");
  EXPECT_EQ(SavedPlayer().GetInt("coins"), coins + reward);
  ASSERT_TRUE(RunUntilScreen("message_reward", 10));
  EXPECT_EQ(kelvo::ScreenManager::CurManager()->CurScreen()->ShowTag,
            std::to_string(reward) + ",0");
}

TEST_F(EndPopupTest, AnEndlessArcadeBestSurvivesTheGameClosingOnThePopup) {
  BootInto("arcade");
  DataStorage::Player->SaveScores("arcade", 50, 0, false, 0, 0, 0);
  kelvo::GameContext::Instance->CurScores = 80;
  Driver::Frames(1);
  // Nothing is pressed after the crash, so the 79 can only have been saved by the popup opening.
  Crash();
  // As the popup opens, the file already holds the run's score less one.
  EXPECT_EQ(SavedScores("arcade"), 79);
}

TEST_F(EndPopupTest, AMissionOffersOneContinueThenItsResult) {
  BootInto("arcade");
  // Set once the first boot has finished, as the list of levels must be filled before its first
  // entry can be taken.
  GameData::ArcadeMission = kelvo::ALevelStorage::Levels.front();
  // The scene is loaded again so that the run starts with the mission set.
  eng::World::LoadScene("arcade");
  // Without these frames the wait below could be satisfied by the HUD of the run being replaced.
  Driver::Frames(3);
  ASSERT_TRUE(RunUntilPlaying());
  DataStorage::Player->Jems = 10;
  Crash();
  ASSERT_TRUE(Shown("node_mission_end"));
  // A mission's continue is paid in jems and uses the second ribbon price, which the 10 jems have
  // to cover.
  EXPECT_EQ(Driver::TextOf("txt_price"), std::to_string(DataStorage::Params.RibbonPrice[1]));
  Click("btn_continue");
  EXPECT_EQ(SavedPlayer().GetInt("jems"), 10 - DataStorage::Params.RibbonPrice[1]);
  ASSERT_TRUE(RunUntilPlaying(60));
  // The next crash of the same run goes straight to the mission's result.
  Crash();
  EXPECT_TRUE(Shown("node_mission_result"));
  EXPECT_FALSE(Shown("node_mission_end"));
}

TEST_F(EndPopupTest, TheBotDeclinesAndGoesBackToTheMenu) {
  // The bot is prepared before the boot. BootInto is not used, so the first-run flags stay as they
  // are, and the wait for a moving run is longer than usual.
  kelvo::autoplay::Prepare();
  kelvo::LoadingContext::LoadScene = "runner";
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("runner", 900));
  ASSERT_TRUE(RunUntilPlaying(900));
  const int coins = DataStorage::Player->Coins;
  Crash();
  ASSERT_TRUE(Driver::RunUntil([] { return kelvo::autoplay::Finished(); }, 600)) << Screen();
  EXPECT_EQ(Scene(), "menu");
  // Declining costs nothing: the bot must not have bought a continue on its way to the menu.
  EXPECT_EQ(DataStorage::Player->Coins, coins);
  const std::string report = kelvo::autoplay::Report();
  EXPECT_NE(report.find("node_lose/node_end_task"), std::string::npos) << report;
  EXPECT_NE(report.find("back in the menu"), std::string::npos) << report;
}

TEST(RunResultVideo, PaysFourTimesTheBlocksWithinItsBounds) {
  struct Case {
    int blocks, coins;
  };
  // The rewarded blocks are kept between 30 and 1000: 10 is raised to 30 and pays 120, 120 stays
  // and pays 480, 2000 is cut to 1000 and pays 4000.
  for (Case c : {Case{10, 120}, Case{30, 120}, Case{120, 480}, Case{2000, 4000}})
    EXPECT_EQ(4 * kelvo::NodeEndResult::RewardBlocks(c.blocks), c.coins) << c.blocks << " blocks";
}

}  // namespace
}  // namespace kelvo_test
