/*
 * Answers the game's bridge calls on the desktop by routing them, by class name or object id, to a
 * handler for advertisements, one for publisher services and a small table of toasts. An init call
 * starts a timed load for its kind of advertisement, and the video and interstitial show calls use
 * up a finished load before they draw a canvas placeholder. A placeholder copies the message
 * receiver when it is built, so initAd has to come first for its answers to arrive. From then on
 * the placeholder runs alone: its countdown and buttons send the answers and remove it. Unknown
 * classes and methods are logged and give an empty result.
 */
#include "services/desktop_bridge.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/bridge/browser.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/net/device_id.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {
using namespace eng;
using namespace eng::bridge;

namespace {

// Above every screen of the game.
constexpr int kPlaceholderSortOrder = 30000;

// A missing argument reads as empty text, so the handlers can ask for any position without
// checking the length of the call first.
std::string TextArg(std::span<const Value> args, std::size_t i) {
  return i < args.size() ? AsText(args[i]) : std::string();
}

std::string ArgList(std::span<const Value> args) {
  std::string out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += Describe(args[i]);
  }
  return out;
}

// `pos` is measured from the anchors. `size` is added to the area the anchors span, so it is the
// full size only where both anchors are the same point.
GameObject* AddRectChild(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                         Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  RectTransform& r = o->Rect();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

Text* AddText(GameObject* parent, const char* name, std::string text, int fontSize, Vec2 pos,
              Vec2 size) {
  GameObject* o = AddRectChild(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto* t = o->AddComponent<Text>();
  t->SetText(std::move(text));
  t->fontSize = fontSize;
  // Labels sit on top of buttons. Letting them take touches would keep a click on the words from
  // reaching the button below.
  t->raycastTarget = false;
  return t;
}

}  // namespace

// --- the bridge ---------------------------------------------------------------------

DesktopBridge::DesktopBridge() : opener_(OpenInBrowser) {}

DesktopBridge::~DesktopBridge() { ReapBrowserLaunches(); }

// Each service class has one object, made on first request and handed out again afterwards, so
// Call can recognise it by comparison. The constructor arguments are ignored. Ids count up from
// 100, clear of the activity's fixed id 1.
JavaObject DesktopBridge::NewObject(std::string_view className, std::span<const Value>) {
  if (className == kAdClass) {
    if (!adObject_) adObject_ = JavaObject{nextObject_++};
    return adObject_;
  }
  if (className == kServiceClass) {
    if (!serviceObject_) serviceObject_ = JavaObject{nextObject_++};
    return serviceObject_;
  }
  Log::Warning("desktop bridge: no class " + std::string(className));
  return {};
}

Value DesktopBridge::CallStatic(std::string_view className, std::string_view method,
                                std::span<const Value> args) {
  if (className == kAdClass) return AdCall(method, args);
  if (className == kServiceClass) return ServiceCall(method, args);
  if (className == kToastClass && method == "makeText") {
    // makeText(activity, text, duration): 1 (or true) is the long duration.
    const bool isLong = args.size() > 2 && (AsInt(args[2]) == 1 || AsBool(args[2]));
    // Nothing is drawn yet: the text waits in toasts_ under a new id until "show" is called on
    // that id. The counter is shared with the service objects, so a toast id cannot equal one of
    // theirs.
    const int id = nextObject_++;
    toasts_[id] = Toast{TextArg(args, 1), isLong};
    return JavaObject{id};
  }
  Log::Warning("desktop bridge: no method " + std::string(className) + "." + std::string(method));
  return {};
}

Value DesktopBridge::Call(JavaObject target, std::string_view method, std::span<const Value> args) {
  // The extra test of `target` matters before NewObject has run: adObject_ is then still the null
  // object, and a null target would compare equal to it and be taken for the service.
  if (target == adObject_ && target) return AdCall(method, args);
  if (target == serviceObject_ && target) return ServiceCall(method, args);
  if (auto it = toasts_.find(target.id); it != toasts_.end() && method == "show") {
    // The text is moved out before erase destroys the entry. One makeText therefore allows one
    // show; a second show on the same id ends in the warning below.
    Toast t = std::move(it->second);
    toasts_.erase(it);
    // Toasts share one object name, so a new one replaces the one on screen instead of stacking on
    // it.
    if (auto* old = World::FindRoot("bridge_toast")) GameObject::Destroy(old);
    AdPlaceholder::Show(AdPlaceholder::Mode::Toast, "bridge_toast", t.text, t.isLong ? 3.5 : 2.0,
                        {}, {}, {});
    return {};
  }
  Log::Warning("desktop bridge: no method " + std::string(method) + " on " + Describe(target));
  return {};
}

// There is no separate UI thread here: the function runs inside this call and has finished when it
// returns.
void DesktopBridge::RunOnUiThread(std::function<void()> fn) {
  if (fn) fn();
}

// The flag stays set after the load is ready, until Take clears it. A repeated init call therefore
// neither restarts the wait nor discards an advertisement that is ready but not yet shown.
void DesktopBridge::StartLoad(AdKind kind) {
  Load& l = loads_[kind];
  if (l.loading) return;
  l.loading = true;
  l.readyAt = Time::UnscaledTime() + loadSeconds_;
}

// With the default 1.5 s, a load started at 10.0 is ready from 11.5 on. The tiny allowance keeps
// rounding in the sum from delaying it by a frame. A slot that was never started has readyAt 0, so
// the loading flag must be tested too.
bool DesktopBridge::IsReady(AdKind kind) const {
  const Load& l = loads_[kind];
  return l.loading && Time::UnscaledTime() + 1e-9 >= l.readyAt;
}

bool DesktopBridge::Take(AdKind kind) {
  if (!IsReady(kind)) return false;
  // Clearing the whole slot means the next advertisement of this kind needs a new init call and a
  // new wait.
  loads_[kind] = {};
  return true;
}

Value DesktopBridge::AdCall(std::string_view method, std::span<const Value> args) {
  using Mode = AdPlaceholder::Mode;
  if (method == "initAd") {
    // initAd(activity, gameId, channel, splash, object, handler)
    callbackObject_ = TextArg(args, 4);
    callbackHandler_ = TextArg(args, 5);
    Log::Info("desktop ads: started for game " + TextArg(args, 1) + " on " + TextArg(args, 2));
    // The receiver is stored above before this point because the splash copies it while being
    // built. If a splash is already up, a repeated initAd only changes the receiver for later
    // placeholders.
    if (args.size() > 3 && AsBool(args[3]) && !World::FindRoot("bridge_ad_splash"))
      AdPlaceholder::Show(Mode::Splash, "bridge_ad_splash", "开屏广告", fullVideoSeconds_,
                          callbackObject_, callbackHandler_, "onSplashClicked");
    return {};
  }
  static constexpr std::pair<std::string_view, AdKind> kInits[] = {
      {"initBanner", kBanner},
      {"initInterstitial", kInterstitial},
      {"initVideo", kVideo},
      {"initFullVideo", kFullVideo}};
  // The placement name in the arguments is not looked at: there is one load slot for each kind.
  for (const auto& [name, kind] : kInits)
    if (method == name) {
      StartLoad(kind);
      return {};
    }
  if (method == "isBannerAvailable") return IsReady(kBanner);
  if (method == "isInterstitialAvailable") return IsReady(kInterstitial);
  if (method == "isVideoAvailable") return IsReady(kVideo);
  if (method == "isFullVideoAvailable") return IsReady(kFullVideo);
  if (method == "getPLAdVersion") return ToValue("desktop-1.0");
  if (method == "showVideo") {
    // Tested before Take, so a repeated call does not use up a video loaded for next time. No
    // answer is sent either, because the video on screen still owes its own.
    if (World::FindRoot("bridge_ad_video")) {
      Log::Warning("desktop ads: a rewarded video is already playing");
      return {};
    }
    if (!Take(kVideo)) {
      // A phone's service reports a video that cannot play as skipped.
      Log::Info("desktop ads: no rewarded video loaded");
      if (!callbackObject_.empty())
        SendMessage(callbackObject_, callbackHandler_, R"({"callback":"onVideoSkipped"})");
      return {};
    }
    AdPlaceholder::Show(Mode::RewardVideo, "bridge_ad_video", "激励视频", videoSeconds_,
                        callbackObject_, callbackHandler_, "onVideoClicked");
    return {};
  }
  if (method == "showFullVideo") {
    if (Take(kFullVideo) && !World::FindRoot("bridge_ad_fullvideo"))
      AdPlaceholder::Show(Mode::FullVideo, "bridge_ad_fullvideo", "全屏视频", fullVideoSeconds_,
                          callbackObject_, callbackHandler_, "onFullVideoClicked");
    return {};
  }
  if (method == "showInterstitial") {
    if (Take(kInterstitial) && !World::FindRoot("bridge_ad_interstitial"))
      AdPlaceholder::Show(Mode::Interstitial, "bridge_ad_interstitial", "插屏广告", 0,
                          callbackObject_, callbackHandler_, "onInterstitialClicked");
    return {};
  }
  if (method == "showBanner") {
    // The banner's load slot is neither tested nor used up, so a hidden banner can be shown again
    // without another init call.
    if (!World::FindRoot("bridge_ad_banner"))
      AdPlaceholder::Show(Mode::Banner, "bridge_ad_banner", "横幅广告", 0, callbackObject_,
                          callbackHandler_, "onBannerClicked");
    return {};
  }
  if (method == "hideBanner") {
    if (auto* b = World::FindRoot("bridge_ad_banner")) GameObject::Destroy(b);
    return {};
  }
  Log::Warning("desktop ads: no method " + std::string(method));
  return {};
}

Value DesktopBridge::ServiceCall(std::string_view method, std::span<const Value> args) {
  if (method == "getUmengID") return ToValue(DeviceId::Get());
  if (method == "toolAppraise") {
    // toolAppraise(package, address, object, handler)
    const std::string url = TextArg(args, 1);
    // When nothing opens, the handler gets no message, so the caller's completion callback does
    // not run. The opener itself is tested because SetUrlOpener accepts an empty function.
    if (!opener_ || !opener_(url)) {
      Log::Warning("desktop services: no store page to open for " + TextArg(args, 0));
      return {};
    }
    const std::string object = TextArg(args, 2);
    if (!object.empty()) SendMessage(object, TextArg(args, 3), "");
    return {};
  }
  if (method == "toolShare") {
    Log::Info("desktop services: sharing is not available on the desktop");
    return {};
  }
  // These calls are listed by name so that they are logged with their arguments and do not fall
  // through to the unknown-method warning.
  if (method == "initTav" || method == "initUmeng" || method == "setUmengLog" ||
      method == "initTT" || method == "sendTavEvent" || method == "TTeventRegister" ||
      method == "TTeventUpdateLevel" || method == "TTevent" || method == "onPause" ||
      method == "onResume") {
    Log::Info("desktop services: " + std::string(method) + "(" + ArgList(args) + ")");
    return {};
  }
  Log::Warning("desktop services: no method " + std::string(method));
  return {};
}

// --- placeholders --------------------------------------------------------------------

AdPlaceholder* AdPlaceholder::Show(Mode mode, std::string_view objectName, std::string_view title,
                                   double seconds, std::string target, std::string handler,
                                   std::string clickCallback) {
  GameObject* root = GameObject::Create(std::string(objectName));
  root->Rect();
  root->AddComponent<Canvas>()->sortOrder = kPlaceholderSortOrder;
  // A change of scene must not remove a video that still has to report whether the reward was
  // earned.
  GameObject::KeepAcrossScenes(root);

  const bool fullScreen = mode == Mode::RewardVideo || mode == Mode::FullVideo ||
                          mode == Mode::Interstitial || mode == Mode::Splash;
  GameObject* body = nullptr;
  if (fullScreen) {
    // Anchors in opposite corners with a zero size stretch the body over the whole root.
    body = AddRectChild(root, "btn_ad_body", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    body->AddComponent<Image>()->color = Color(0.08f, 0.09f, 0.12f, 0.96f);
  } else if (mode == Mode::Banner) {
    body = AddRectChild(root, "btn_ad_body", {0.5f, 0}, {0.5f, 0}, {0, 50}, {640, 100});
    body->AddComponent<Image>()->color = Color(0.15f, 0.2f, 0.3f, 0.95f);
  } else {
    body = AddRectChild(root, "toast_back", {0.5f, 0}, {0.5f, 0}, {0, 140}, {720, 72});
    auto* img = body->AddComponent<Image>();
    img->color = Color(0.1f, 0.1f, 0.1f, 0.85f);
    img->raycastTarget = false;  // a toast never takes a touch
  }

  auto* p = root->AddComponent<AdPlaceholder>();
  p->mode = mode;
  p->secondsLeft = seconds;
  p->target = std::move(target);
  p->handler = std::move(handler);
  p->clickCallback = std::move(clickCallback);
  // The button listeners hold this reference and test it before use, so a click that arrives after
  // the component is gone does nothing.
  Ref<AdPlaceholder> self = p;

  // A toast gets no buttons and no countdown text. Update still counts its 2 or 3.5 seconds down
  // and removes it without an answer.
  if (mode == Mode::Toast) {
    AddText(body, "txt_toast", std::string(title), 28, {0, 0}, {700, 64})->color = Color::White();
    return p;
  }

  body->AddComponent<Button>()->AddListener([self] {
    if (self) self->Clicked();
  });
  const int titleSize = fullScreen ? 56 : 30;
  AddText(body, "txt_ad_title", std::string(title), titleSize, {0, fullScreen ? 60.0f : 0.0f},
          {900, 90})
      ->color = Color::White();
  if (fullScreen)
    AddText(body, "txt_ad_note", "广告示意（桌面版）", 26, {0, -10}, {900, 40})->color =
        Color(0.7f, 0.75f, 0.8f, 1);
  // Interstitials and banners pass 0 seconds: they get no countdown text and stay until they are
  // closed or hidden.
  if (seconds > 0) p->countdown = AddText(body, "txt_ad_countdown", "", 34, {0, -80}, {600, 60});

  GameObject* close =
      fullScreen ? AddRectChild(root, "btn_ad_close", {1, 1}, {1, 1}, {-90, -50}, {150, 64})
                 : AddRectChild(body, "btn_ad_close", {1, 0.5f}, {1, 0.5f}, {-40, 0}, {64, 64});
  close->AddComponent<Image>()->color = Color(0.3f, 0.32f, 0.36f, 1);
  close->AddComponent<Button>()->AddListener([self] {
    if (self) self->Close();
  });
  AddText(close, "txt_ad_close", fullScreen ? "关闭" : "×", 28, {0, 0}, {150, 60})->raycastTarget =
      false;
  // Fills in the first number now; otherwise the text would stay empty until the first Update.
  p->RefreshCountdown();
  return p;
}

void AdPlaceholder::Update() {
  // Zero seconds means "no countdown", not "expired", so untimed placeholders leave here every
  // frame.
  if (finished_ || secondsLeft <= 0) return;
  secondsLeft -= Time::UnscaledDeltaTime();
  // With 0.010 s left and a frame of 0.016 s the result is -0.006, so the countdown ends in this
  // frame. The small threshold treats a rounding remainder as zero.
  if (secondsLeft > 1e-6) {
    RefreshCountdown();
    return;
  }
  secondsLeft = 0;
  // Watched to the end: the reward is earned.
  if (mode == Mode::RewardVideo) Answer("onVideoComplete");
  Finish();
}

void AdPlaceholder::RefreshCountdown() {
  if (!countdown) return;
  // Rounding up shows 10 at the start and keeps 1 on screen until the end: 9.98 gives 10, 0.3
  // gives 1. Subtracting 1e-6 first keeps a value such as 9.0000001 from showing as 10.
  const int whole = static_cast<int>(std::ceil(secondsLeft - 1e-6));
  // The text is rebuilt only when the whole second changes. shownSeconds_ starts at -1, so the
  // first call always writes.
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d 秒", whole);
  countdown->SetText(buf);
}

void AdPlaceholder::Close() {
  // Once the countdown has finished, a late press of the close button must not add "skipped" to
  // the "complete" already sent.
  if (finished_) return;
  if (mode == Mode::RewardVideo) Answer("onVideoSkipped");
  Finish();
}

// A click does not end the placeholder, so several clicks send several messages.
void AdPlaceholder::Clicked() {
  if (!finished_ && !clickCallback.empty()) Answer(clickCallback);
}

void AdPlaceholder::Answer(std::string_view callback) {
  if (target.empty()) {
    Log::Warning("desktop ads: no receiver for " + std::string(callback) +
                 " (initAd was not called)");
    return;
  }
  SendMessage(target, handler, "{\"callback\":\"" + std::string(callback) + "\"}");
}

void AdPlaceholder::Finish() {
  // Set along with the destroy request so that Update, Close and Clicked do nothing more, even if
  // the object is still around for the rest of the frame.
  finished_ = true;
  GameObject::Destroy(GetGameObject());
}

}  // namespace kelvo
