#pragma once
// The bridge to the publisher's ad service: banners, interstitials,
// full-screen videos (shown in the interstitial slot) and rewarded videos.
// Every operation is static; the component only anchors the service's
// messages to a scene object and preloads advertisements on taps.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_component.hpp"
#include "platform/bridge/bridge.hpp"
#include "platform/json/enum_names.hpp"

namespace kelvo {

/// The store a build is made for; its name is sent to the publisher's services.
enum class AndroidChannel { TapTap = 0, HaoYou = 1, Migumigu = 2, C4399 = 3 };

enum class AdType { Splash = 0, Banner = 1, FullVideo = 2, Instal = 3, RewardVideo = 4 };

}  // namespace kelvo

template <>
struct eng::EnumNames<kelvo::AndroidChannel> {
  static constexpr std::array<std::string_view, 4> names = {"TapTap", "HaoYou", "Migumigu",
                                                            "C4399"};
};
template <>
struct eng::EnumNames<kelvo::AdType> {
  static constexpr std::array<std::string_view, 5> names = {"Splash", "Banner", "FullVideo",
                                                            "Instal", "RewardVideo"};
};

namespace kelvo {

/// Build settings of the publisher's services (resource "settings/AndroidBuild").
struct PlinthBuildSetting {
  static constexpr const char* kResourcePath = "settings/AndroidBuild";

  std::string gameId;  ///< the publisher's id of this game (decimal digits)
  AndroidChannel androidChannel = AndroidChannel::TapTap;
  bool isShowRate = true;
  bool isShowSplash = false;

  /// Reads the settings resource. A missing or damaged resource is logged and
  /// gives the defaults; a damaged field keeps its default.
  static PlinthBuildSetting Load(const std::string& path = kResourcePath);
  /// Reads settings from JSON text (`where` names it in the log).
  static PlinthBuildSetting FromText(std::string_view text, std::string_view where);
  static void Clone(const PlinthBuildSetting& source, PlinthBuildSetting& target);
  /// The channel's name as the services expect it ("TapTap").
  static std::string ChannelName(AndroidChannel channel);
};

class AdSDK : public eng::ComponentT<AdSDK, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "AdSDK";
  static constexpr std::string_view kAdClass = "com.plinth.adbridge.PLAdCommon";
  static constexpr std::string_view kMessageHandler = "onCallbackAd";
  static constexpr const char* kSplashPrefKey = "IsShowPlinthSplash";
  /// Longest service message read; anything longer is logged and dropped.
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

  using Callback = std::function<void()>;

  // --- state (static: one ad service per process) ---
  static std::function<void(AdType)> OnAdsClicked;
  static Callback callbackVideoComplete;
  static Callback callbackVideoSkipped;
  static eng::bridge::JavaObject plinthADCommonObject;
  static eng::bridge::JavaObject currentActivity;
  static PlinthBuildSetting buildSetting;
  static std::string callbackObjName;

  /// Stored preference "IsShowPlinthSplash": 1 (the default) is true.
  static bool IsShowSplash();
  static void SetIsShowSplash(bool show);

  // --- operations (the game passes an empty placement name) ---
  static void InitAd(const std::string& gameId, AndroidChannel channel);
  static void InitBanner(std::string_view name);
  /// The game passes type 1.
  static void ShowBanner(std::string_view name, int nType);
  static void HideBanner(std::string_view name);
  static bool IsBannerAvailable(std::string_view name);
  static void InitInterstitial(std::string_view name);
  static bool IsInterstitialAvailable(std::string_view name);
  /// The interstitial slot: a ready full-screen video first, else a ready
  /// interstitial; with neither, both start loading and nothing shows.
  static void ShowInterstitial(std::string_view name);
  static void InitVideo(std::string_view name);
  static bool IsVideoAvailable(std::string_view name);
  /// Plays a rewarded video with every audio source muted; `complete` runs
  /// when the reward is earned, `skipped` when the video was closed early or
  /// failed, each followed by restoring the sound. Without network nothing
  /// happens at all (neither callback runs). A later call replaces the
  /// pending callbacks. Only the first answer to a video is acted on.
  static void ShowVideo(std::string_view name, Callback complete, Callback skipped);
  static void InitFullVideo(std::string_view name);
  static bool IsFullVideoAvailable(std::string_view name);
  static void ShowFullVideo(std::string_view name);
  static bool IsInternetAvailable();
  static std::string getPLAdVersion();

  /// The service's message handler: a JSON object text with "callback".
  static void onCallbackAd(std::string_view text);

  void Awake() override;
  void Update() override;
  void OnMessage(std::string_view method, std::string_view arg) override;

  /// Fresh process state (no instance, no callbacks, default settings).
  static void ResetForTests();

 private:
  static bool ServiceReachable();
  static void CallAd(std::string_view method, std::string_view name);
  static bool AskAd(std::string_view method, std::string_view name);
  bool duplicate_ = false;
};

/// A second entry point some screens call; it shows nothing (all advertising
/// goes through AdSDK).
class AdsManager : public eng::ComponentT<AdsManager, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  /// Created on first use as a component of a new kept object "AdsManager".
  static AdsManager* Instance();

  bool IsVadLoaded = false;
  void ShowBanner() {}
  void HideBanner() {}
  void ShowInter() {}
  /// The callback is never run.
  void ShowVideo(const std::function<void()>& onGainVideoReward) {}
  void TurnOff() {}
  void Init() {}
  void Request() {}
  void RequestInter() {}
  void RequestVideo() {}

  static void ResetForTests();
};

}  // namespace kelvo
