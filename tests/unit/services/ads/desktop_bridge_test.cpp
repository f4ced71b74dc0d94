// The desktop emulation of the publisher's services, driven by clicks on its
// placeholders, and its install by kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bridge/bridge.hpp"
#include "platform/bridge/browser.hpp"
#include "platform/headless/driver.hpp"
#include "platform/headless/headless_backend.hpp"
#include "services/desktop_bridge.hpp"
#include "services/services_components.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::headless::Driver;
using kelvo::DesktopBridge;

// Collects the platform messages its object receives.
class Receiver : public eng::ComponentT<Receiver> {
 public:
  static constexpr const char* kTypeName = "Receiver";
  std::vector<std::string> got;
  void OnMessage(std::string_view method, std::string_view arg) override {
    got.push_back(std::string(method) + ":" + std::string(arg));
  }
};

class BridgeTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::headless::HeadlessBackend::Install();
  }
  // The object's name is its address: an answer reaches this receiver when the name passed to the
  // bridge call equals the name given here.
  Receiver* MakeReceiver(const char* name = "ads") {
    return eng::GameObject::Create(name)->AddComponent<Receiver>();
  }
};

TEST_F(BridgeTest, TheServicesAddTheDesktopKindWhichIsTheDefault) {
  kelvo::RegisterServicesComponents();
  // The empty kind means no choice was made, and it has to end up at the same bridge as the
  // explicit name.
  for (const char* kind : {"desktop", ""}) {
    EXPECT_TRUE(eng::bridge::Install(kind)) << kind;
    EXPECT_EQ(eng::bridge::Current().Kind(), "desktop");
    EXPECT_TRUE(eng::bridge::Current().ClassesAvailable());
  }
}

// --- desktop emulation ---------------------------------------------------------------

class DesktopTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // Install takes ownership of the bridge, so the raw pointer for the tests has to be taken
    // before the move leaves the owning pointer empty.
    auto owned = std::make_unique<DesktopBridge>();
    desktop = owned.get();
    // The frame counts in the tests below depend on these two lengths. At 60 frames a second, 40
    // frames are 0.67 s and pass the 0.5 s load, while the 2 s video needs more than 120.
    desktop->SetLoadSeconds(0.5);
    desktop->SetVideoSeconds(2);
    // Records the address before judging it, so refused addresses show up in the list too. The
    // returned bool tells the bridge whether the address could be opened, which decides if an
    // appraisal is answered.
    desktop->SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return eng::bridge::IsBrowsableUrl(url);
    });
    eng::bridge::Install(std::move(owned));
    receiver = MakeReceiver("ads");
    // The last two arguments name the object and the method that later advertisement answers go
    // to, which is why they match the receiver made above.
    Ad("initAd", desktop->CurrentActivity(), "10086", "TapTap", false, "ads", "onCallbackAd");
  }
  template <class... A>
  eng::bridge::Value Ad(const char* method, const A&... a) {
    return desktop->CallStaticWith(kelvo::kAdClass, method, a...);
  }
  bool Ready(const char* method) { return eng::bridge::AsBool(Ad(method, "")); }
  // Leaves a rewarded video ready to show. A failed ASSERT here returns from this helper alone, so
  // the calling test still runs on.
  void LoadVideo() {
    Ad("initVideo", "");
    Step(40);  // 0.67 s
    ASSERT_TRUE(Ready("isVideoAvailable"));
  }
  std::vector<std::string> Answers() const { return receiver->got; }

  DesktopBridge* desktop = nullptr;
  Receiver* receiver = nullptr;
  std::vector<std::string> opened;
};

TEST_F(DesktopTest, AdvertisementsLoadAfterADelay) {
  // Each kind has its own init and availability call. Ten frames are 0.17 s and too early for the
  // 0.5 s load, and the 30 after them bring the total to 0.67 s.
  for (const char* kind : {"Banner", "Interstitial", "Video", "FullVideo"}) {
    const std::string init = std::string("init") + kind,
                      ask = std::string("is") + kind + "Available";
    SCOPED_TRACE(kind);
    EXPECT_FALSE(Ready(ask.c_str()));
    Ad(init.c_str(), "");
    Step(10);
    EXPECT_FALSE(Ready(ask.c_str()));
    Step(30);
    EXPECT_TRUE(Ready(ask.c_str()));
  }
}

TEST_F(DesktopTest, RewardedVideoWatchedToTheEndAnswersComplete) {
  LoadVideo();
  Ad("showVideo", "");
  Step();
  ASSERT_NE(Driver::Find("bridge_ad_video"), nullptr);
  EXPECT_EQ(Driver::TextOf("txt_ad_countdown"), "2 秒");
  EXPECT_FALSE(Ready("isVideoAvailable")) << "showing uses the loaded video up";
  // The countdown rounds up. After 61 frames about 0.98 s of the 2 s remain and it reads 1, and
  // the 62 frames that follow pass the end at about 2.05 s.
  Step(60);
  EXPECT_EQ(Driver::TextOf("txt_ad_countdown"), "1 秒");
  Step(62);
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{R"(onCallbackAd:{"callback":"onVideoComplete"})"}));
  EXPECT_EQ(Driver::Find("bridge_ad_video"), nullptr);
}

TEST_F(DesktopTest, RewardedVideoClosedEarlyAnswersSkippedAndClicksAreReported) {
  LoadVideo();
  Ad("showVideo", "");
  Step();
  std::string why;
  // A click on the body is reported by itself and leaves the video open, so the close button is
  // still there to be clicked.
  ASSERT_TRUE(Driver::Click("btn_ad_body", &why)) << why;
  ASSERT_TRUE(Driver::Click("btn_ad_close", &why)) << why;
  // 200 frames are over 3 s, longer than the whole video, so a countdown still running after the
  // close would add a completion answer here.
  Step(200);
  EXPECT_EQ(Answers(), (std::vector<std::string>{R"(onCallbackAd:{"callback":"onVideoClicked"})",
                                                 R"(onCallbackAd:{"callback":"onVideoSkipped"})"}));
  EXPECT_EQ(Driver::Find("bridge_ad_video"), nullptr);
}

TEST_F(DesktopTest, RewardedVideoThatIsNotLoadedAnswersSkippedAtOnce) {
  // No initVideo came first, so there is nothing to show, yet the caller still gets an answer and
  // is not left waiting for a reward decision.
  Ad("showVideo", "");
  Step(2);
  EXPECT_EQ(Driver::Find("bridge_ad_video"), nullptr);
  EXPECT_EQ(Answers(), (std::vector<std::string>{R"(onCallbackAd:{"callback":"onVideoSkipped"})"}));
}

TEST_F(DesktopTest, InterstitialAndBannerPlaceholdersShowAndHide) {
  Ad("showInterstitial", "");
  Step();
  EXPECT_EQ(Driver::Find("bridge_ad_interstitial"), nullptr) << "nothing loaded, nothing shown";
  Ad("initInterstitial", "");
  Step(40);
  Ad("showInterstitial", "");
  Step();
  ASSERT_NE(Driver::Find("bridge_ad_interstitial"), nullptr);
  ASSERT_TRUE(Driver::Click("btn_ad_close"));
  Step();
  EXPECT_EQ(Driver::Find("bridge_ad_interstitial"), nullptr);

  // Unlike the interstitial above, the banner appears without an init call or a loading delay
  // before it.
  Ad("showBanner", "", 1);
  Step();
  ASSERT_NE(Driver::Find("bridge_ad_banner"), nullptr);
  ASSERT_TRUE(Driver::Click("btn_ad_body"));
  Ad("hideBanner", "");
  Step();
  EXPECT_EQ(Driver::Find("bridge_ad_banner"), nullptr);
  // Interstitials and banners need no answer; only the click is reported.
  EXPECT_EQ(Answers(),
            (std::vector<std::string>{R"(onCallbackAd:{"callback":"onBannerClicked"})"}));
}

TEST_F(DesktopTest, PlaceholdersSurviveASceneChange) {
  LoadVideo();
  Ad("showVideo", "");
  Step();
  eng::World::LoadScene("elsewhere");
  Step(2);
  EXPECT_NE(Driver::Find("bridge_ad_video"), nullptr);
}

TEST_F(DesktopTest, AppraiseOpensTheStoreAddressAndAnswersOnlyWhenItCould) {
  // This receiver has another name than the one given to initAd, which shows that an appraisal
  // answers the object named in its own call.
  Receiver* orv = MakeReceiver("orv");
  auto svc = [&](const char* url) {
    desktop->CallStaticWith(kelvo::kServiceClass, "toolAppraise", "com.taptap", url, "orv",
                            "AppraiseCompleteCallback");
  };
  // The text "0" is what the configuration lookup returns for a missing address. The opener
  // refuses it, so both addresses are recorded but a single answer arrives.
  svc("0");
  svc("https://www.taptap.com/app/10086");
  Step();
  EXPECT_EQ(opened, (std::vector<std::string>{"0", "https://www.taptap.com/app/10086"}));
  EXPECT_EQ(orv->got, (std::vector<std::string>{"AppraiseCompleteCallback:"}));
}

TEST_F(DesktopTest, ToastShowsForAWhile) {
  // Works as on Android: makeText returns a toast object, and nothing appears until show is called
  // on that object. The final 0 is Android's short duration.
  auto toast = eng::bridge::AsObject(desktop->CallStaticWith(
      kelvo::kToastClass, "makeText", desktop->CurrentActivity(), "已保存", 0));
  ASSERT_TRUE(toast);
  desktop->CallWith(toast, "show");
  Step();
  EXPECT_EQ(Driver::TextOf("txt_toast"), "已保存");
  // With the frame before it this makes 131 frames, about 2.2 s, by which time the short toast has
  // to be gone.
  Step(130);
  EXPECT_EQ(Driver::Find("bridge_toast"), nullptr);
}

}  // namespace
