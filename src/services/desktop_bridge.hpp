#pragma once
// The desktop emulation of the publisher's two service classes, so the
// advertisement and rating flows really run off the phone. Installed as the
// platform bridge of kind "desktop" (RegisterServicesComponents adds the kind):
//
// "com.plinth.adbridge.PLAdCommon" (advertisements)
//   initAd(activity, gameId, channel, splash, object, handler) remembers where
//     the service's messages go ({"callback": "..."} texts) and shows a splash
//     placeholder when the flag is true.
//   initBanner / initInterstitial / initVideo / initFullVideo(name) start a
//     load that is ready after LoadSeconds(); is...Available(name) tell.
//   showVideo(name) shows a full-screen placeholder with a countdown and a
//     close button: watched to the end it answers "onVideoComplete", closed
//     early (or not loaded) "onVideoSkipped". showInterstitial, showFullVideo,
//     showBanner and hideBanner show or hide placeholders. A click on a
//     placeholder's body answers the matching "on...Clicked" message.
// "com.plinth.sdkbridge.PLCommon" (publisher services)
//   getUmengID() answers the device identifier; toolAppraise(package, url,
//     object, handler) opens the store address in the system browser (http
//     and https only, started without a shell) and answers the handler;
//     the analytics calls are logged.
// "android.widget.Toast"
//   makeText(activity, text, long) and show() draw a short-lived text.
//
// Placeholders are canvas objects kept across scenes, named so that a
// headless test can click them: "bridge_ad_video", "bridge_ad_fullvideo",
// "bridge_ad_interstitial", "bridge_ad_banner", "bridge_ad_splash",
// "bridge_toast"; their buttons are "btn_ad_close" and "btn_ad_body", the
// countdown text "txt_ad_countdown".
#include <sys/types.h>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/bridge.hpp"
#include "platform/core/component.hpp"

namespace eng {
class Text;
}

namespace kelvo {

inline constexpr std::string_view kAdClass = "com.plinth.adbridge.PLAdCommon";
inline constexpr std::string_view kServiceClass = "com.plinth.sdkbridge.PLCommon";
inline constexpr std::string_view kToastClass = "android.widget.Toast";

class DesktopBridge final : public eng::bridge::Bridge {
 public:
  using UrlOpener = std::function<bool(const std::string& url)>;

  DesktopBridge();
  ~DesktopBridge() override;

  std::string_view Kind() const override { return "desktop"; }
  bool ClassesAvailable() const override { return true; }
  eng::bridge::JavaObject CurrentActivity() override { return kActivity; }
  eng::bridge::JavaObject NewObject(std::string_view className,
                                    std::span<const eng::bridge::Value> args) override;
  eng::bridge::Value CallStatic(std::string_view className, std::string_view method,
                                std::span<const eng::bridge::Value> args) override;
  eng::bridge::Value Call(eng::bridge::JavaObject target, std::string_view method,
                          std::span<const eng::bridge::Value> args) override;
  void RunOnUiThread(std::function<void()> fn) override;

  /// Seconds from an init call until that advertisement is ready (1.5 s).
  double LoadSeconds() const { return loadSeconds_; }
  void SetLoadSeconds(double s) { loadSeconds_ = s < 0 ? 0 : s; }
  /// Length of a rewarded video's countdown (10 s) and of a full-screen
  /// video or a splash (5 s); unscaled seconds.
  double VideoSeconds() const { return videoSeconds_; }
  void SetVideoSeconds(double s) { videoSeconds_ = s < 0.1 ? 0.1 : s; }
  void SetFullVideoSeconds(double s) { fullVideoSeconds_ = s < 0.1 ? 0.1 : s; }
  /// Replaces the browser launch (tests record the address instead).
  void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

 private:
  enum AdKind { kBanner, kInterstitial, kVideo, kFullVideo, kAdKinds };
  struct Load {
    bool loading = false;
    double readyAt = 0;  // unscaled time
  };
  struct Toast {
    std::string text;
    bool isLong = false;
  };

  static constexpr eng::bridge::JavaObject kActivity{1};

  eng::bridge::Value AdCall(std::string_view method, std::span<const eng::bridge::Value> args);
  eng::bridge::Value ServiceCall(std::string_view method, std::span<const eng::bridge::Value> args);
  void StartLoad(AdKind kind);
  bool IsReady(AdKind kind) const;
  /// Ready, and then no longer (the advertisement is used up by showing it).
  bool Take(AdKind kind);

  Load loads_[kAdKinds];
  std::string callbackObject_, callbackHandler_;
  double loadSeconds_ = 1.5;
  double videoSeconds_ = 10;
  double fullVideoSeconds_ = 5;
  UrlOpener opener_;
  int nextObject_ = 100;
  eng::bridge::JavaObject adObject_, serviceObject_;
  std::map<int, Toast> toasts_;
};

/// Drives one placeholder: the countdown (unscaled time) and the answers.
class AdPlaceholder : public eng::ComponentT<AdPlaceholder> {
 public:
  static constexpr const char* kTypeName = "AdPlaceholder";
  enum class Mode { RewardVideo, FullVideo, Interstitial, Banner, Splash, Toast };

  Mode mode = Mode::Interstitial;
  double secondsLeft = 0;       ///< 0: no countdown
  std::string target, handler;  ///< where the answers go; empty: nowhere
  std::string clickCallback;    ///< answered when the body is clicked
  eng::Ref<eng::Text> countdown;

  void Update() override;
  /// The close button: a rewarded video still counting answers "skipped".
  void Close();
  /// The body of the advertisement was clicked.
  void Clicked();

  /// Builds and shows a placeholder (a canvas root kept across scenes).
  static AdPlaceholder* Show(Mode mode, std::string_view objectName, std::string_view title,
                             double seconds, std::string target, std::string handler,
                             std::string clickCallback);

 private:
  void Answer(std::string_view callback);
  void Finish();
  void RefreshCountdown();
  bool finished_ = false;
  int shownSeconds_ = -1;
};

}  // namespace kelvo
