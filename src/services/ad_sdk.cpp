/*
 * Passes ad requests through the bridge to a static class of the Android ad service and turns the
 * service's JSON messages back into callbacks. AdSDK::Awake must come first: it loads the build
 * settings, fetches the activity and calls InitAd with the object and method names that messages
 * should go to. Simple requests go out through CallAd, readiness questions through AskAd, and
 * answers come in through OnMessage to onCallbackAd. The pending video callbacks and the mute
 * memory are static, so one rewarded video is tracked at a time.
 */
#include "services/ad_sdk.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/json/json_node.hpp"
#include "platform/net/web_request.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/prefs.hpp"

namespace kelvo {
namespace {

namespace br = eng::bridge;

// Mute states remembered while a rewarded video plays, given back when the
// service answers. One memory is shared by both pending callbacks.
struct MuteMemory {
  // Held as references, not raw pointers, because a source may be destroyed while the video plays;
  // Restore skips those.
  std::vector<std::pair<eng::Ref<eng::AudioSource>, bool>> states;
  // Tells ShowVideo whether this record is finished or still holds states from an unanswered
  // video.
  bool restored = false;
  void Restore() {
    for (auto& [source, muted] : states)
      if (source) source->SetMute(muted);
    restored = true;
  }
};

std::shared_ptr<MuteMemory>& PendingMute() {
  static std::shared_ptr<MuteMemory> memory;
  return memory;
}

eng::Ref<AdSDK>& LiveAdSDK() {
  static eng::Ref<AdSDK> instance;
  return instance;
}

eng::Ref<AdsManager>& LiveAdsManager() {
  static eng::Ref<AdsManager> instance;
  return instance;
}

void CollectAudioSources(std::vector<eng::AudioSource*>& out) {
  out.clear();
  for (std::size_t i = 0; i < eng::World::RootCount(); ++i)
    eng::World::RootAt(i)->GetComponentsInChildren<eng::AudioSource>(out, true);
}

// "True"/"False" in any case, or a whole number (0 is false); nullopt otherwise.
std::optional<bool> ReadFlag(const eng::JSONNode& n) {
  if (!n.IsValue()) return std::nullopt;
  const std::string& t = n.AsString();
  if (eng::EqualsNoCase(t, "true")) return true;
  if (eng::EqualsNoCase(t, "false")) return false;
  if (t == "0" || t == "1") return t == "1";
  return std::nullopt;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// --- build settings ----------------------------------------------------------------

PlinthBuildSetting PlinthBuildSetting::FromText(std::string_view text, std::string_view where) {
  // Starts from the defaults and overwrites field by field, so one bad entry does not cost the
  // others; text that yields no object returns the defaults untouched.
  PlinthBuildSetting s;
  const eng::JSONNode root =
      ResStorage::ParseJson(text, where, eng::JSONKind::Object, "using the default build settings");
  if (root.IsNone()) return s;
  s.gameId = root.GetString("gameId");
  if (!AllDigits(s.gameId))
    Helper::LogWarning(std::string(where) + ": gameId '" + s.gameId + "' is not decimal digits");

  const eng::JSONNode& channel = root.Get("androidChannel");
  if (!channel.IsNone()) {
    const std::string& t = channel.AsString();
    // Minus one marks a failed name lookup and cannot be confused with the channels 0 to 3.
    constexpr auto kNone = static_cast<AndroidChannel>(-1);
    AndroidChannel byName = eng::EnumFromName<AndroidChannel>(t, kNone);
    // A name is tried before a number. Only a single digit from 0 to 3 is accepted, so "2" becomes
    // the channel of value 2 and "12" is unknown.
    if (byName != kNone)
      s.androidChannel = byName;
    else if (t.size() == 1 && t[0] >= '0' && t[0] <= '3')
      s.androidChannel = static_cast<AndroidChannel>(t[0] - '0');
    else
      Helper::LogWarning(std::string(where) + ": unknown androidChannel '" + t + "'; using TapTap");
  }
  // Pointers to members let both flags share one loop; a missing key keeps its default silently,
  // an unreadable one with a warning.
  for (auto [key, field] : {std::pair{"isShowRate", &PlinthBuildSetting::isShowRate},
                            std::pair{"isShowSplash", &PlinthBuildSetting::isShowSplash}}) {
    const eng::JSONNode& n = root.Get(key);
    if (n.IsNone()) continue;
    if (auto flag = ReadFlag(n))
      s.*field = *flag;
    else
      Helper::LogWarning(std::string(where) + ": " + key + " is not a flag; keeping the default");
  }
  return s;
}

PlinthBuildSetting PlinthBuildSetting::Load(const std::string& path) {
  auto text = eng::Resources::LoadText(path);
  if (!text) {
    Helper::LogError("Invalid path for json: [" + path + "]; using the default build settings");
    return {};
  }
  return FromText(*text, path);
}

// Copies field by field, so a field added to the struct must be added here too.
void PlinthBuildSetting::Clone(const PlinthBuildSetting& source, PlinthBuildSetting& target) {
  target.gameId = source.gameId;
  target.androidChannel = source.androidChannel;
  target.isShowRate = source.isShowRate;
  target.isShowSplash = source.isShowSplash;
}

std::string PlinthBuildSetting::ChannelName(AndroidChannel channel) {
  return std::string(eng::EnumToName(channel));
}

// --- AdSDK state ------------------------------------------------------------------------

std::function<void(AdType)> AdSDK::OnAdsClicked;
AdSDK::Callback AdSDK::callbackVideoComplete;
AdSDK::Callback AdSDK::callbackVideoSkipped;
eng::bridge::JavaObject AdSDK::plinthADCommonObject;
eng::bridge::JavaObject AdSDK::currentActivity;
PlinthBuildSetting AdSDK::buildSetting;
std::string AdSDK::callbackObjName;

// An absent key reads as on; a stored value other than 1 reads as off.
bool AdSDK::IsShowSplash() { return eng::Prefs::GetInt(kSplashPrefKey, 1) == 1; }
void AdSDK::SetIsShowSplash(bool show) { eng::Prefs::SetInt(kSplashPrefKey, show ? 1 : 0); }

bool AdSDK::ServiceReachable() { return IsInternetAvailable(); }
bool AdSDK::IsInternetAvailable() { return eng::Net::IsReachable(); }

void AdSDK::CallAd(std::string_view method, std::string_view name) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kAdClass, method, name);
}

bool AdSDK::AskAd(std::string_view method, std::string_view name) {
  if (!ServiceReachable()) return false;
  br::Bridge& b = br::Current();
  // Without the service there is nothing to wait for: ready whenever online.
  if (!b.ClassesAvailable()) return true;
  return br::AsBool(b.CallStaticWith(kAdClass, method, name));
}

// --- operations -----------------------------------------------------------------------------

void AdSDK::InitAd(const std::string& gameId, AndroidChannel channel) {
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) return;
  // Both the build setting and the stored preference must allow the splash.
  const bool splash = buildSetting.isShowSplash && IsShowSplash();
  // The last two arguments tell the service which object and method its messages go to, so
  // callbackObjName must be set before this call.
  b.CallStaticWith(kAdClass, "initAd", currentActivity, gameId,
                   PlinthBuildSetting::ChannelName(channel), splash, callbackObjName,
                   kMessageHandler);
}

void AdSDK::InitBanner(std::string_view name) { CallAd("initBanner", name); }

void AdSDK::ShowBanner(std::string_view name, int nType) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kAdClass, "showBanner", name, nType);
}

void AdSDK::HideBanner(std::string_view name) { CallAd("hideBanner", name); }
bool AdSDK::IsBannerAvailable(std::string_view name) { return AskAd("isBannerAvailable", name); }
void AdSDK::InitInterstitial(std::string_view name) { CallAd("initInterstitial", name); }
bool AdSDK::IsInterstitialAvailable(std::string_view name) {
  return AskAd("isInterstitialAvailable", name);
}

void AdSDK::ShowInterstitial(std::string_view name) {
  if (!ServiceReachable()) return;
  // A full video wins when both are ready. When neither is, nothing is shown this time and both
  // are requested for a later call. Without the bridge classes AskAd says yes while online, so the
  // first branch runs and its CallAd does nothing.
  const bool fullVideo = IsFullVideoAvailable(name);
  const bool interstitial = IsInterstitialAvailable(name);
  if (fullVideo) {
    ShowFullVideo(name);
  } else if (interstitial) {
    CallAd("showInterstitial", name);
  } else {
    InitFullVideo(name);
    InitInterstitial(name);
  }
}

void AdSDK::InitVideo(std::string_view name) { CallAd("initVideo", name); }
bool AdSDK::IsVideoAvailable(std::string_view name) { return AskAd("isVideoAvailable", name); }

void AdSDK::ShowVideo(std::string_view name, Callback complete, Callback skipped) {
  // Offline, neither callback runs, so a caller must not wait for an answer. Callbacks of an
  // earlier video stay pending.
  if (!ServiceReachable()) return;
  callbackVideoComplete = complete;
  callbackVideoSkipped = skipped;
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) {
    // No ad service to play it (as in the development editor): the reward is
    // given at once, and the sound is never touched.
    Helper::Log("no ad service: rewarded video counts as watched");
    // Cleared before complete runs, since complete may itself start the next video and set them
    // anew.
    callbackVideoComplete = nullptr;
    callbackVideoSkipped = nullptr;
    if (complete) complete();
    return;
  }

  // A video that never answered still holds the states from before it; keep
  // those, or everything muted by it would be "restored" to muted for good.
  auto& memory = PendingMute();
  if (!memory || memory->restored) memory = std::make_shared<MuteMemory>();
  // Kept between calls to reuse its storage, and cleared after the loop so that no raw pointer
  // outlives this call.
  static std::vector<eng::AudioSource*> sources;
  CollectAudioSources(sources);
  for (eng::AudioSource* s : sources) {
    bool known = false;
    for (auto& [ref, muted] : memory->states) known = known || ref == s;
    // Example: a first video finds a source unmuted, records false and mutes it, but never
    // answers. The second video reuses the record, skips the known source and so keeps false,
    // although the source is muted by now.
    if (!known) memory->states.emplace_back(s, s->Mute());
    s->SetMute(true);
  }
  sources.clear();

  // Both callbacks share ownership of the record, so it stays alive until the answer even if
  // PendingMute moves to a new one.
  std::shared_ptr<MuteMemory> restore = memory;
  callbackVideoComplete = [complete = std::move(complete), restore] {
    if (complete) complete();
    restore->Restore();
  };
  callbackVideoSkipped = [skipped = std::move(skipped), restore] {
    if (skipped) skipped();
    restore->Restore();
  };
  // Sent last: the answer may come at any time after this, and by then the wrapped callbacks and
  // the muting must be in place.
  b.CallStaticWith(kAdClass, "showVideo", name);
}

void AdSDK::InitFullVideo(std::string_view name) { CallAd("initFullVideo", name); }
bool AdSDK::IsFullVideoAvailable(std::string_view name) {
  return AskAd("isFullVideoAvailable", name);
}

void AdSDK::ShowFullVideo(std::string_view name) {
  if (!ServiceReachable()) return;
  CallAd("showFullVideo", name);
}

std::string AdSDK::getPLAdVersion() {
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) return {};
  return br::AsText(b.CallStaticWith(kAdClass, "getPLAdVersion"));
}

// --- messages ---------------------------------------------------------------------------------

void AdSDK::onCallbackAd(std::string_view text) {
  if (text.size() > kMaxMessageBytes) {
    Helper::LogWarning("ad service message of " + std::to_string(text.size()) + " bytes ignored");
    return;
  }
  eng::JSONNode msg = eng::JSONNode::Parse(text);
  if (!msg.IsObject()) {
    Helper::LogWarning("ad service message is not a JSON object: " + eng::Log::Escaped(text));
    return;
  }
  const std::string callback = msg.Get("callback").AsString();
  Helper::Log("ad service: " + eng::Log::Escaped(callback));
  // A video is answered once: the first answer takes both pending callbacks,
  // so a repeated or contradicting message cannot pay (or refuse) again. They
  // are taken before running: the callback may start the next video.
  if (callback == "onVideoComplete" || callback == "onVideoSkipped") {
    Callback complete = std::exchange(callbackVideoComplete, nullptr);
    Callback skipped = std::exchange(callbackVideoSkipped, nullptr);
    // The condition tests the chosen function itself, so an answer with no video pending does
    // nothing.
    if (Callback& cb = callback == "onVideoComplete" ? complete : skipped) cb();
    return;
  }
  static constexpr std::pair<std::string_view, AdType> kClicks[] = {
      {"onBannerClicked", AdType::Banner},
      {"onInterstitialClicked", AdType::Instal},
      {"onVideoClicked", AdType::RewardVideo},
      {"onFullVideoClicked", AdType::FullVideo},
      {"onSplashClicked", AdType::Splash}};
  for (const auto& [name, type] : kClicks)
    if (callback == name) {
      // Calls a copy, so the listener may replace or clear OnAdsClicked while it runs.
      if (auto listener = OnAdsClicked) listener(type);
      return;
    }
}

void AdSDK::OnMessage(std::string_view method, std::string_view arg) {
  // A later copy of the object may receive the message first; the handler
  // works on static state, so it answers all the same.
  if (method == kMessageHandler) onCallbackAd(arg);
}

// --- lifecycle ------------------------------------------------------------------------------

void AdSDK::Awake() {
  auto& live = LiveAdSDK();
  if (live && live.Get() != this) {
    // A later pass through the start-up scene: the first bridge stays in charge.
    duplicate_ = true;
    Helper::Log("AdSDK already running; the copy in this scene stays idle");
    return;
  }
  live = this;
  eng::GameObject::KeepAcrossScenes(GetGameObject());
  // The name, the settings and the activity must all be set before InitAd below, which sends them
  // to the service.
  callbackObjName = Name();
  buildSetting = PlinthBuildSetting::Load();
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) {
    currentActivity = b.CurrentActivity();
    plinthADCommonObject = b.NewObject(kAdClass, {});
  }
  InitAd(buildSetting.gameId, buildSetting.androidChannel);
}

void AdSDK::Update() {
  // An idle copy must not ask as well. A load request follows only when the answer is no; offline
  // AskAd says no to each question, so a tap then makes all four requests.
  if (duplicate_ || !eng::Input::PointerDown()) return;
  // A tap is a good moment to make sure something is loaded for later.
  if (!IsVideoAvailable("")) InitVideo("");
  if (!IsFullVideoAvailable("")) InitFullVideo("");
  if (!IsInterstitialAvailable("")) InitInterstitial("");
  if (!IsBannerAvailable("")) InitBanner("");
}

void AdSDK::ResetForTests() {
  // Pending callbacks are dropped without being run, and the remembered mute states are discarded
  // rather than applied.
  LiveAdSDK().Reset();
  PendingMute().reset();
  OnAdsClicked = nullptr;
  callbackVideoComplete = nullptr;
  callbackVideoSkipped = nullptr;
  plinthADCommonObject = {};
  currentActivity = {};
  buildSetting = {};
  callbackObjName.clear();
}

// --- AdsManager ---------------------------------------------------------------------------------

AdsManager* AdsManager::Instance() {
  // Created on first use and again whenever the reference is empty, so callers need no scene that
  // sets it up.
  auto& live = LiveAdsManager();
  if (!live) {
    eng::GameObject* go = eng::GameObject::Create("AdsManager");
    eng::GameObject::KeepAcrossScenes(go);
    live = go->AddComponent<AdsManager>();
  }
  return live.Get();
}

// Only the reference is dropped here; the next Instance call makes a new object.
void AdsManager::ResetForTests() { LiveAdsManager().Reset(); }

const eng::ResetEntry kAdsManagerReset{"services.ads_manager", reset_layer::kServices,
                                       &AdsManager::ResetForTests};
const eng::ResetEntry kAdSdkReset{"services.ad_sdk", reset_layer::kServices, &AdSDK::ResetForTests};

}  // namespace kelvo
