// The ad service bridge: build settings, the rewarded-video flow with the
// sound muted and restored, the interstitial slot, messages, preloading on
// taps, and the whole flow against the desktop emulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/headless/driver.hpp"
#include "services/desktop_bridge.hpp"
#include "services/services_fixture.hpp"

namespace {

using kelvo::AdSDK;
using kelvo::AdType;
using kelvo::AndroidChannel;
using kelvo::PlinthBuildSetting;

// Checks both directions of the ad bridge: calls from AdSDK are recorded by a fake bridge, and
// answers come back as JSON messages to the object "AdSDK", which take effect on the next Step.
// AdSDK is used through static functions and static callbacks, while its spawned object starts the
// service, receives the messages and watches for taps. Sound tests compare the mute flags of three
// sources before, during and after a video. The last tests replace the fake with the desktop
// emulation and reach the same results through frames and clicks.
class AdSdkTest : public kelvo_test::ServicesTest {
 protected:
  // Three sources; the second was muted by the player before any video.
  void MakeSources() {
    // Leaves the mute pattern {false, true, false}, which the sound tests expect to find again
    // once a video is over.
    for (int i = 0; i < 3; ++i)
      sources.push_back(Spawn<eng::AudioSource>(("snd" + std::to_string(i)).c_str()));
    sources[1]->SetMute(true);
    // An inactive object's source is muted too.
    sources[2]->GetGameObject()->SetActive(false);
  }
  // Flags in the order the sources were made, so that they can be compared as a whole pattern.
  std::vector<bool> Muted() const {
    std::vector<bool> m;
    for (auto* s : sources) m.push_back(s->Mute());
    return m;
  }
  // The Step delivers the queued message, so callers can check its effects right after this
  // returns.
  void Answer(const char* callback) {
    fake->Send("AdSDK", "onCallbackAd", std::string(R"({"callback":")") + callback + "\"}");
    Step();
  }
  AdSDK* SpawnSdk() { return Spawn<AdSDK>("AdSDK"); }

  std::vector<eng::AudioSource*> sources;
};

TEST(PlinthBuildSettingTest, ReadsFieldsAndKeepsDefaultsForDamagedOnes) {
  // Damaged texts log errors on purpose; they are captured for the count below instead of being
  // printed. This test has no fixture, so it restores the log itself at the end.
  eng::Log::SetEcho(false);
  eng::Log::StartCapture();
  struct Case {
    const char* text;
    const char* gameId;
    AndroidChannel channel;
    bool rate, splash;
  };
  // Channels are accepted by name or by number, and the text "False" counts as false. Unknown
  // values such as "Steam" or "maybe" fall back to that field's default while the good fields are
  // kept: TapTap, rate shown, splash off.
  for (
      const Case& c : {
          Case{
              R"({"gameId":"123","androidChannel":"HaoYou","isShowRate":false,"isShowSplash":true})",
              "123", AndroidChannel::HaoYou, false, true},
          Case{R"({"gameId":"7","androidChannel":"c4399","isShowRate":"False"})", "7",
               AndroidChannel::C4399, false, false},
          Case{R"({"gameId":"7","androidChannel":2})", "7", AndroidChannel::Migumigu, true, false},
          Case{R"({"gameId":"7","androidChannel":"Steam","isShowRate":"maybe"})", "7",
               AndroidChannel::TapTap, true, false},
          Case{"not json", "", AndroidChannel::TapTap, true, false},
          Case{"[1,2]", "", AndroidChannel::TapTap, true, false},
      }) {
    SCOPED_TRACE(c.text);
    PlinthBuildSetting s = PlinthBuildSetting::FromText(c.text, "test");
    EXPECT_EQ(s.gameId, c.gameId);
    EXPECT_EQ(s.androidChannel, c.channel);
    EXPECT_EQ(s.isShowRate, c.rate);
    EXPECT_EQ(s.isShowSplash, c.splash);
  }
  // Two texts count: "not json", which cannot be parsed, and "[1,2]", which is valid JSON but not
  // an object. A bad single field does not raise this error.
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "not a JSON object"), 2);
  PlinthBuildSetting copy;
  PlinthBuildSetting::Clone(
      PlinthBuildSetting::FromText(R"({"gameId":"9","androidChannel":"HaoYou"})", "t"), copy);
  EXPECT_EQ(copy.gameId, "9");
  EXPECT_EQ(copy.androidChannel, AndroidChannel::HaoYou);
  eng::Log::Reset();
  eng::Log::SetEcho(true);
}

TEST_F(AdSdkTest, StartUpInitialisesTheServiceOnceWithTheBuildSettings) {
  // The preference alone must not turn the splash on: the call below still carries false.
  eng::Prefs::SetInt("IsShowPlinthSplash", 1);
  AdSDK* sdk = SpawnSdk();
  ASSERT_EQ(fake->CountOf("initAd"), 1);
  EXPECT_EQ(fake->Last("initAd")->Text(),
            R"(initAd(obj#1, "10086", "TapTap", false, "AdSDK", "onCallbackAd"))");
  EXPECT_EQ(fake->Last("initAd")->className, AdSDK::kAdClass);
  // The object has to outlive scene changes, since answers are addressed to it by name.
  EXPECT_TRUE(sdk->GetGameObject()->IsPersistent());

  // A second start-up scene brings a copy: it must not start the service again.
  Spawn<AdSDK>("AdSDK");
  // The count stays at 1, so the second copy did not initialise the service again.
  EXPECT_EQ(fake->CountOf("initAd"), 1);
}

TEST_F(AdSdkTest, SplashFlagNeedsBothTheBuildAndThePreference) {
  // A preference of -1 means that none is stored, in which case the build's setting decides.
  for (auto [build, pref, expected] :
       {std::tuple{true, -1, true}, std::tuple{true, 0, false}, std::tuple{false, 1, false}}) {
    AdSDK::buildSetting.isShowSplash = build;
    // Stored values last into the next passes, so the case without a preference has to come first.
    if (pref >= 0) eng::Prefs::SetInt("IsShowPlinthSplash", pref);
    AdSDK::InitAd("1", AndroidChannel::TapTap);
    // The splash flag is the fourth argument of initAd.
    EXPECT_EQ(eng::bridge::AsBool(fake->Last("initAd")->args[3]), expected) << build << " " << pref;
  }
}

TEST_F(AdSdkTest, WatchedVideoRunsTheCallerFirstThenRestoresEverySource) {
  SpawnSdk();
  MakeSources();
  int done = 0, skipped = 0;
  // A snapshot taken inside the callback shows the order: it would hold {false, true, false} if
  // the sound came back before the caller ran.
  std::vector<bool> seenInCallback;
  AdSDK::ShowVideo(
      "", [&] { ++done, seenInCallback = Muted(); }, [&] { ++skipped; });
  EXPECT_EQ(fake->CountOf("showVideo"), 1);
  // The source on the inactive object must be muted as well, or it could be heard if something
  // activated it during the video.
  EXPECT_EQ(Muted(), (std::vector<bool>{true, true, true}));

  Answer("onVideoComplete");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(seenInCallback, (std::vector<bool>{true, true, true}))
      << "the sound comes back after the caller";
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}))
      << "a source muted before stays muted";
}

TEST_F(AdSdkTest, SkippedVideoRunsTheSkipCallback) {
  SpawnSdk();
  MakeSources();
  int done = 0, skipped = 0;
  AdSDK::ShowVideo(
      "", [&] { ++done; }, [&] { ++skipped; });
  Answer("onVideoSkipped");
  EXPECT_EQ(done, 0);
  EXPECT_EQ(skipped, 1);
  // Skipping restores the sound just as watching to the end does.
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
}

TEST_F(AdSdkTest, WithoutNetworkNothingHappensAtAll) {
  SpawnSdk();
  MakeSources();
  eng::Net::SetOffline(true);
  int calls = 0;
  // Both callbacks raise the same counter, so a single zero check covers them.
  AdSDK::ShowVideo(
      "", [&] { ++calls; }, [&] { ++calls; });
  EXPECT_EQ(fake->CountOf("showVideo"), 0);
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
  // Answers that arrive anyway must find no stored callback, because the offline request was
  // dropped whole.
  Answer("onVideoComplete");
  Answer("onVideoSkipped");
  EXPECT_EQ(calls, 0);
  for (const char* ask :
       {"isVideoAvailable", "isFullVideoAvailable", "isInterstitialAvailable", "isBannerAvailable"})
    fake->SetAnswer(ask, true);
  // The fake would answer yes, so these results come from the network check.
  EXPECT_FALSE(AdSDK::IsVideoAvailable(""));
  EXPECT_FALSE(AdSDK::IsBannerAvailable(""));
  fake->ClearCalls();
  AdSDK::ShowInterstitial("");
  AdSDK::ShowFullVideo("");
  // Not even the availability questions reach the service while offline.
  EXPECT_TRUE(fake->Calls().empty());
}

TEST_F(AdSdkTest, SecondShowVideoKeepsOnlyItsCallbacksAndTheOriginalSound) {
  SpawnSdk();
  MakeSources();
  std::vector<std::string> ran;
  AdSDK::ShowVideo(
      "", [&] { ran.push_back("first"); }, [&] { ran.push_back("first skipped"); });
  // At this point the first video has muted all three sources. Recording the flags afresh here
  // would store {true, true, true} as the original state and leave the game silent afterwards.
  AdSDK::ShowVideo(
      "", [&] { ran.push_back("second"); }, [&] { ran.push_back("second skipped"); });
  Answer("onVideoComplete");
  // The second request replaces both callbacks of the first, so neither of those runs.
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
  // The first video never answered; its muting must not outlive the second.
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
}

TEST_F(AdSdkTest, AVideoIsAnsweredOnceWhateverTheServiceRepeats) {
  SpawnSdk();
  MakeSources();
  struct Case {
    std::vector<const char*> answers;
    int done, skipped;
  };
  // The first answer decides and the rest are ignored: complete, complete, skipped gives one
  // reward and no skip.
  for (const Case& c : {Case{{"onVideoComplete", "onVideoComplete", "onVideoSkipped"}, 1, 0},
                        Case{{"onVideoSkipped", "onVideoComplete", "onVideoSkipped"}, 0, 1}}) {
    SCOPED_TRACE(c.answers.front());
    int done = 0, skipped = 0;
    AdSDK::ShowVideo(
        "", [&] { ++done; }, [&] { ++skipped; });
    for (const char* a : c.answers) Answer(a);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
  }
  // A callback that starts the next video keeps that video's answer pending.
  int second = 0;
  // The pending callbacks have to be cleared before the caller's runs; clearing them afterwards
  // would wipe out those of the video it has just started.
  AdSDK::ShowVideo("", [&] { AdSDK::ShowVideo("", [&] { ++second; }, {}); }, {});
  Answer("onVideoComplete");
  // The answer to the outer video must not pay for the inner one as well.
  EXPECT_EQ(second, 0);
  Answer("onVideoComplete");
  Answer("onVideoComplete");
  // The second answer completes the inner video, and the third finds nothing pending.
  EXPECT_EQ(second, 1);
}

TEST_F(AdSdkTest, WithoutTheServiceTheVideoCountsAsWatchedAtOnce) {
  // Set before the SDK is spawned, so that its start-up already runs without the service.
  fake->SetClassesAvailable(false);
  SpawnSdk();
  MakeSources();
  int done = 0;
  EXPECT_TRUE(AdSDK::IsVideoAvailable("")) << "ready whenever the network is";
  AdSDK::ShowVideo("", [&] { ++done; }, {});
  // No answer was sent: the callback ran inside ShowVideo, so a player is not left waiting for a
  // reward.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(fake->CountOf("showVideo"), 0);
  EXPECT_EQ(AdSDK::getPLAdVersion(), "");
}

TEST_F(AdSdkTest, InterstitialSlotPrefersTheFullScreenVideo) {
  SpawnSdk();
  struct Case {
    bool full, inter;
    std::vector<std::string> expected;  // calls after the two questions
  };
  // A ready full-screen video wins whether or not an interstitial is ready. With neither ready
  // nothing is shown, and both are requested for a later call.
  for (const Case& c : {Case{true, true, {"showFullVideo"}}, Case{true, false, {"showFullVideo"}},
                        Case{false, true, {"showInterstitial"}},
                        Case{false, false, {"initFullVideo", "initInterstitial"}}}) {
    SCOPED_TRACE(std::to_string(c.full) + std::to_string(c.inter));
    fake->SetAnswer("isFullVideoAvailable", c.full);
    fake->SetAnswer("isInterstitialAvailable", c.inter);
    fake->ClearCalls();
    AdSDK::ShowInterstitial("");
    std::vector<std::string> m = fake->Methods();
    // Guards the range below, which starts two elements in and would be invalid for a shorter
    // list.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0], "isFullVideoAvailable");
    // The second question is asked even when the first was answered yes.
    EXPECT_EQ(m[1], "isInterstitialAvailable");
    EXPECT_EQ(std::vector<std::string>(m.begin() + 2, m.end()), c.expected);
  }
}

TEST_F(AdSdkTest, MessagesReportClicksAndIgnoreAnythingElse) {
  SpawnSdk();
  std::vector<AdType> clicks;
  AdSDK::OnAdsClicked = [&](AdType t) { clicks.push_back(t); };
  int done = 0;
  // Set directly, with no video running, so a malformed message wrongly taken for a completion
  // would show up in the count.
  AdSDK::callbackVideoComplete = [&] { ++done; };
  // Five known clicks come first, then an unknown name and an object without "callback", then four
  // texts that are not JSON objects: bare text, an array, an empty text and one cut off midway.
  for (const char* msg :
       {R"({"callback":"onBannerClicked"})", R"({"callback":"onInterstitialClicked"})",
        R"({"callback":"onVideoClicked"})", R"({"callback":"onFullVideoClicked"})",
        R"({"callback":"onSplashClicked"})", R"({"callback":"onSomethingNew"})", R"({"cb":1})",
        "onVideoComplete", R"(["onVideoComplete"])", "", R"({"callback":)"})
    fake->Send("AdSDK", "onCallbackAd", msg);
  // One byte over the limit. It is turned away for its size before parsing, so it adds to the
  // "bytes ignored" warnings and not to the four about JSON.
  fake->Send("AdSDK", "onCallbackAd", std::string(AdSDK::kMaxMessageBytes + 1, ' '));
  Step();
  EXPECT_EQ(clicks, (std::vector<AdType>{AdType::Banner, AdType::Instal, AdType::RewardVideo,
                                         AdType::FullVideo, AdType::Splash}));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Warnings("not a JSON object"), 4);
  EXPECT_EQ(Warnings("bytes ignored"), 1);

  // Without a listener a click is simply dropped.
  AdSDK::OnAdsClicked = nullptr;
  fake->Send("AdSDK", "onCallbackAd", R"({"callback":"onBannerClicked"})");
  Step();

  // Message text reaches the log as one escaped line, for this object and a missing one.
  eng::Log::ClearCaptured();
  // A raw newline would split the log entry in two, the escape sequence clears a terminal, and the
  // long tail tests the length limit.
  const std::string forged = "x\n[error] forged\x1b[2J" + std::string(50000, 'y');
  fake->Send("AdSDK", "onCallbackAd", forged);
  fake->Send("AdSDK", "onCallbackAd", R"({"callback":"a\n[error] b"})");
  fake->Send("Nobody\n[error] forged", "onCallbackAd\x1b[2J", "");
  Step();
  // One entry per message: unparsable text, an unknown callback name and a receiver that does not
  // exist.
  ASSERT_EQ(eng::Log::Captured().size(), 3u);
  for (const auto& e : eng::Log::Captured()) {
    EXPECT_EQ(e.text.find_first_of("\n\x1b"), std::string::npos) << e.text.substr(0, 80);
    // The first message alone is over 50000 characters, so entries must be shortened as well as
    // escaped.
    EXPECT_LT(e.text.size(), 600u);
  }
}

TEST_F(AdSdkTest, TapPreloadsWhatIsNotReady) {
  SpawnSdk();
  Step();  // Start, so Update runs from now on
  // Press and release each get their own frame, so the SDK's update can see the pointer change.
  auto tap = [] {
    eng::headless::HeadlessBackend::SetPointer({100, 100}, true);
    Step();
    eng::headless::HeadlessBackend::SetPointer({100, 100}, false);
    Step();
  };
  fake->SetAnswer("isVideoAvailable", true);
  fake->SetAnswer("isInterstitialAvailable", true);
  fake->ClearCalls();
  tap();
  // Each kind is asked about in turn, and a request follows directly on a no: full video and
  // banner here, while the two that are ready get just the question.
  EXPECT_EQ(fake->Methods(), (std::vector<std::string>{"isVideoAvailable", "isFullVideoAvailable",
                                                       "initFullVideo", "isInterstitialAvailable",
                                                       "isBannerAvailable", "initBanner"}));

  // The two answers set earlier still hold, so now all four kinds report ready.
  for (const char* ask : {"isFullVideoAvailable", "isBannerAvailable"}) fake->SetAnswer(ask, true);
  fake->ClearCalls();
  tap();
  EXPECT_EQ(fake->Methods().size(), 4u) << "every kind is loaded: only the questions";
  fake->ClearCalls();
  Step(5);
  EXPECT_TRUE(fake->Calls().empty()) << "nothing without a tap";
}

TEST_F(AdSdkTest, BannerCallsPassTheirArguments) {
  // No SDK object is spawned here: the static banner calls reach the bridge without one.
  AdSDK::InitBanner("");
  AdSDK::ShowBanner("", 1);
  AdSDK::HideBanner("");
  EXPECT_EQ(fake->TextsOf("showBanner"), (std::vector<std::string>{R"(showBanner("", 1))"}));
  EXPECT_EQ(fake->CountOf("initBanner"), 1);
  EXPECT_EQ(fake->CountOf("hideBanner"), 1);
}

TEST_F(AdSdkTest, AdsManagerIsOneKeptObjectThatShowsNothing) {
  kelvo::AdsManager* m = kelvo::AdsManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(kelvo::AdsManager::Instance(), m);
  EXPECT_EQ(m->GetGameObject()->Name(), "AdsManager");
  EXPECT_TRUE(m->GetGameObject()->IsPersistent());
  bool ran = false;
  m->ShowVideo([&] { ran = true; });
  m->ShowBanner();
  m->ShowInter();
  // Gives a delayed callback or call the frames it would need to show up before the checks.
  Step(3);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(m->IsVadLoaded);
  EXPECT_TRUE(fake->Calls().empty());
}

// --- against the desktop emulation, with clicks through the headless input path ---

class DesktopAdsTest : public AdSdkTest {
 protected:
  // The emulation must be installed before the SDK is spawned, so that start-up talks to it and
  // not to the fake. Loading and playing times are cut to 0.2 s and 1 s to keep the frame counts
  // small.
  void SetUp() override {
    AdSdkTest::SetUp();
    auto owned = std::make_unique<kelvo::DesktopBridge>();
    owned->SetLoadSeconds(0.2);
    owned->SetVideoSeconds(1);
    eng::bridge::Install(std::move(owned));
    // The fake is no longer the installed bridge, so tests in this class must not use it or
    // Answer, which sends through it.
    fake = nullptr;
    SpawnSdk();
    MakeSources();
    AdSDK::InitVideo("");
    // Twenty frames outlast the 0.2 s load; the assertion below stops a test that would otherwise
    // start without a video.
    Step(20);
    ASSERT_TRUE(AdSDK::IsVideoAvailable(""));
  }
};

TEST_F(DesktopAdsTest, VideoWatchedToTheEndPaysTheReward) {
  int done = 0, skipped = 0;
  AdSDK::ShowVideo(
      "", [&] { ++done; }, [&] { ++skipped; });
  // The video panel exists as soon as ShowVideo returns, before a frame has passed.
  ASSERT_NE(eng::headless::Driver::Find("bridge_ad_video"), nullptr);
  // Enough frames for the 1 s video to end by itself and for its answer to arrive.
  Step(80);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
}

TEST_F(DesktopAdsTest, VideoClosedEarlyIsSkipped) {
  int done = 0, skipped = 0;
  AdSDK::ShowVideo(
      "", [&] { ++done; }, [&] { ++skipped; });
  // One frame is far less than the 1 s video, so the click that follows closes it early.
  Step();
  std::string why;
  ASSERT_TRUE(eng::headless::Driver::Click("btn_ad_close", &why)) << why;
  // Runs past the point where the video would have ended, so a reward that came late despite the
  // close would be noticed.
  Step(80);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(Muted(), (std::vector<bool>{false, true, false}));
}

}  // namespace
