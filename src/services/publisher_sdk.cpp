/*
 * Fetches the publisher's configuration over HTTP, keeps it in two text maps and passes analytics,
 * rating, sharing and toast calls to the platform bridge. Awake loads the settings, lists Orv_Init
 * on OnJsonComplete and sends the first request; an answer is merged into the maps before that
 * list runs. Orv_Init takes itself off the list, so the requests made on each resume refresh the
 * maps without starting the services again. A failed request runs the list too, and the services
 * then start with "0" for missing keys. Rating and sharing answers return through OnMessage, which
 * uses up the stored callback.
 */
#include "services/publisher_sdk.hpp"

#include <ctime>
#include <utility>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/log.hpp"
#include "platform/json/json_node.hpp"
#include "platform/net/url_encode.hpp"
#include "platform/net/web_request.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/prefs.hpp"
#include "services/ad_pacing.hpp"

namespace kelvo {
namespace {

namespace br = eng::bridge;

constexpr std::string_view kToastClassName = "android.widget.Toast";
constexpr double kMaxTimeoutSeconds = 120;
constexpr std::size_t kMinAnswerBytes = 1024;
// An answer is read and handled in one frame: at this size that stays within
// a few milliseconds (a real configuration is a few kilobytes).
constexpr std::size_t kMaxAnswerBytes = std::size_t{256} << 10;

// State shared by the static functions. An initToken of 0 means Orv_Init is not listed on
// OnJsonComplete. objectName is the scene object that the services address their answers to.
struct SdkState {
  CallbackList::Token initToken = 0;
  std::string objectName;
  // Configuration requests in flight, so a reset can cancel them.
  std::vector<std::weak_ptr<eng::WebRequest>> requests;
};

SdkState& S() {
  // Built on first use, so it does not depend on the order in which other static objects are
  // initialised.
  static SdkState s;
  return s;
}

bool IsHttpAddress(std::string_view a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

// A member's value as the text the maps hold: values as they are, nested
// objects and arrays as JSON text.
std::string ValueText(const eng::JSONNode& n) { return n.IsValue() ? n.AsString() : n.ToString(); }

// Copies every member of `from` into `map`; keys beyond the map's cap are
// dropped (a hostile answer cannot grow the maps without bound).
void CopyMembers(const eng::JSONNode& from, OrvSDK::TextMap& map, std::string_view what) {
  std::size_t dropped = 0;
  // This merges rather than replaces: keys missing from the new answer keep their old values, and
  // keys already present are still updated when the map is full.
  for (const auto& [key, value] : from.Members()) {
    auto it = map.find(key);
    if (it != map.end()) {
      it->second = ValueText(value);
    } else if (map.size() < OrvSDK::kMaxMapEntries) {
      map.emplace(key, ValueText(value));
    } else {
      ++dropped;
    }
  }
  if (dropped)
    Helper::LogWarning("publisher configuration: " + std::to_string(dropped) + " keys of " +
                       std::string(what) + " dropped (map full)");
}

// Works in a single pass: inserted text is not searched again, so a replacement that contains the
// pattern cannot loop. `from` must not be empty, because the search position would then never move
// forward.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  for (std::size_t hit; (hit = s.find(from, i)) != std::string::npos; i = hit + from.size()) {
    out.append(s, i, hit - i);
    out += to;
  }
  out.append(s, i, std::string::npos);
  s = std::move(out);
}

// Runs for every outcome of the request. Only a 2xx status reaches the parser; the other cases are
// logged and leave the maps as they were.
void OnConfigAnswer(eng::WebRequest& r) {
  if (r.IsNetworkError()) {
    Helper::LogError("publisher configuration request failed: " + eng::Log::Escaped(r.Error()));
  } else if (r.ResponseCode() < 200 || r.ResponseCode() >= 300) {
    Helper::LogError("publisher configuration request failed: HTTP " +
                     std::to_string(r.ResponseCode()));
  } else {
    OrvSDK::ApplyConfigAnswer(r.Text());
  }
  // Attempted, whatever came of it.
  OrvSDK::OnJsonComplete.Run();
}

}  // namespace

// --- settings ---------------------------------------------------------------------------

PublisherSettings PublisherSettings::FromText(std::string_view text, std::string_view where) {
  // Starts from the defaults, and each member replaces its own only after passing its check, so
  // one bad value does not spoil the others.
  PublisherSettings s;
  const eng::JSONNode root =
      ResStorage::ParseJson(text, where, eng::JSONKind::Object, "no publisher configuration");
  if (root.IsNone()) return s;
  s.configAddress = root.GetString("configAddress");
  while (s.configAddress.ends_with('/')) s.configAddress.pop_back();
  if (!s.configAddress.empty() && !IsHttpAddress(s.configAddress)) {
    Helper::LogError(std::string(where) + ": configAddress must be an http or https address");
    s.configAddress.clear();
  }
  if (root.Has("timeoutSeconds")) {
    const double t = root.GetDouble("timeoutSeconds");
    // Zero is refused and exactly 120 is accepted. A value that is not a number fails both
    // comparisons and so also leaves the default.
    if (t > 0 && t <= kMaxTimeoutSeconds)
      s.timeoutSeconds = t;
    else
      Helper::LogWarning(std::string(where) + ": timeoutSeconds out of range; using the default");
  }
  if (root.Has("maxAnswerBytes")) {
    const std::int64_t n = root.GetLong("maxAnswerBytes");
    // Compared as signed numbers: a negative value converted to size_t first would turn into a
    // huge limit. Both ends are allowed, 1024 and 262144 bytes.
    if (n >= static_cast<std::int64_t>(kMinAnswerBytes) &&
        n <= static_cast<std::int64_t>(kMaxAnswerBytes))
      s.maxAnswerBytes = static_cast<std::size_t>(n);
    else
      Helper::LogWarning(std::string(where) + ": maxAnswerBytes out of range; using the default");
  }
  return s;
}

PublisherSettings PublisherSettings::Load(const std::string& path) {
  auto text = eng::Resources::LoadText(path);
  if (!text) {
    Helper::LogError("Invalid path for json: [" + path + "]; no publisher configuration");
    return {};
  }
  return FromText(*text, path);
}

// --- callback list ----------------------------------------------------------------------

CallbackList::Token CallbackList::Add(std::function<void()> fn) {
  // The token stored with the function is the one returned on the next line; the counter moves on
  // only afterwards.
  items_.emplace_back(next_, std::move(fn));
  return next_++;
}

void CallbackList::Remove(Token token) {
  // A token that is not in the list removes nothing.
  std::erase_if(items_, [token](const auto& item) { return item.first == token; });
}

void CallbackList::Run() {
  // A snapshot: callbacks may change the list while it runs.
  auto snapshot = items_;
  for (auto& [token, fn] : snapshot)
    if (fn) fn();
}

// --- state ------------------------------------------------------------------------------

eng::Ref<OrvSDK> OrvSDK::instance;
eng::bridge::JavaObject OrvSDK::plinthSDKCommonObject;
eng::bridge::JavaObject OrvSDK::currentActivity;
OrvSDK::TextMap OrvSDK::orvJsonData;
OrvSDK::TextMap OrvSDK::orvJsonGame;
PlinthBuildSetting OrvSDK::buildSetting;
PublisherSettings OrvSDK::publisherSettings;
CallbackList OrvSDK::OnJsonComplete;
OrvSDK::Callback OrvSDK::shareCompleteCallback;
OrvSDK::Callback OrvSDK::appraiseCompleteCallback;

std::string OrvSDK::getConfigJsonData(std::string_view key) {
  auto it = orvJsonData.find(key);
  // "0" stands for a missing key. DelayRegister compares with it, so a change here has to be made
  // there too.
  return it == orvJsonData.end() ? std::string("0") : it->second;
}

std::string OrvSDK::getConfigJsonGane(std::string_view key, std::string_view szDefault) {
  auto it = orvJsonGame.find(key);
  return it == orvJsonGame.end() ? std::string(szDefault) : it->second;
}

std::string OrvSDK::getConfigJson() {
  // Every value stays a text, even one that reads as a number.
  std::string out = "{";
  for (const auto& [k, v] : orvJsonData) {
    // The text already holds the opening brace, so a length above 1 means a member precedes this
    // one and needs a comma after it. Two members give {"a":"1","b":"2"}, and an empty map gives
    // {}.
    if (out.size() > 1) out += ',';
    out += eng::JSONNode::Quote(k) + ':' + eng::JSONNode::Quote(v);
  }
  return out + '}';
}

std::string OrvSDK::ObjectName() {
  // Until Awake has recorded the object's real name, the type name serves as the receiver.
  return S().objectName.empty() ? std::string(kTypeName) : S().objectName;
}

// --- bridge calls -----------------------------------------------------------------------

std::string OrvSDK::GetUnicode() { return GetUmengId(); }

std::string OrvSDK::GetUmengId() {
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) return {};
  return br::AsText(b.CallStaticWith(kServiceClass, "getUmengID"));
}

void OrvSDK::appraise(Callback complete) {
  // Stored before the bridge call because the desktop bridge sends its answer from inside that
  // call. A later request replaces a callback still waiting.
  appraiseCompleteCallback = std::move(complete);
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) return;
  // HaoYou builds use their own store package and address key; the other channels use the TapTap
  // pair. If the address is not configured, the service receives "0".
  const bool haoYou = buildSetting.androidChannel == AndroidChannel::HaoYou;
  b.CallStaticWith(kServiceClass, "toolAppraise", haoYou ? "com.xmcy.hykb" : "com.taptap",
                   getConfigJsonData(haoYou ? "rate_url_haoyou" : "rate_url_taptap"), ObjectName(),
                   "AppraiseCompleteCallback");
}

void OrvSDK::share(Callback complete, std::string_view imgPath) {
  shareCompleteCallback = std::move(complete);
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable())
    b.CallStaticWith(kServiceClass, "toolShare", imgPath, ObjectName(), "ShareCompleteCallback");
}

void OrvSDK::sendTavEvent(std::string_view eventStr) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kServiceClass, "sendTavEvent", eventStr);
}

void OrvSDK::TTeventRegister(std::string_view value) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kServiceClass, "TTeventRegister", value);
}

void OrvSDK::TTeventUpdateLevel(int level) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kServiceClass, "TTeventUpdateLevel", level);
}

void OrvSDK::TTevent(std::string_view strEvent, std::string_view param, std::string_view value) {
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) b.CallStaticWith(kServiceClass, "TTevent", strEvent, param, value);
}

void OrvSDK::ShowAndroidToast(std::string_view msg, bool isLong) {
  Helper::Log("Toast:" + std::string(msg));
  br::Bridge& b = br::Current();
  if (!b.ClassesAvailable()) return;
  // The text is copied into the function because `msg` is only a view and may be gone by the time
  // a UI thread runs this. The bridge is fetched again inside for the same reason.
  b.RunOnUiThread([text = std::string(msg), isLong] {
    br::Bridge& ui = br::Current();
    const br::JavaObject toast = br::AsObject(
        ui.CallStaticWith(kToastClassName, "makeText", currentActivity, text, isLong ? 1 : 0));
    if (toast) ui.CallWith(toast, "show");
  });
}

// --- configuration ----------------------------------------------------------------------

std::string OrvSDK::UnescapeJsonGame(std::string_view text) {
  std::string s(text);
  // The pattern is the two characters backslash and n, not a line break. They are dropped, and
  // quote entities become real quotes, so that the embedded text can be parsed as JSON.
  ReplaceAll(s, "\\n", "");
  ReplaceAll(s, "&quot;", "\"");
  return s;
}

// The result tells whether the text was usable, not whether anything changed: an errno other than
// 100 returns true and leaves both maps alone. False means a malformed answer or embedded text.
// The maps may have changed even then, since "info" is merged before "jsonGame" is parsed.
bool OrvSDK::ApplyConfigAnswer(std::string_view text) {
  std::string error;
  eng::JSONNode root = eng::JSONNode::Parse(text, &error, kMaxAnswerNodes);
  if (!root.IsObject()) {
    Helper::LogError("publisher configuration answer is not a JSON object: " +
                     eng::Log::Escaped(error));
    return false;
  }
  // Read as text and then parsed, so a quoted "100" is accepted as well. A missing or non-numeric
  // errno counts as not found.
  const auto code = OrvData::ParseInt(root.Get("errno").AsString());
  if (!code || *code != 100) {
    Helper::LogWarning("publisher configuration not found (errno " +
                       eng::Log::Escaped(root.Get("errno").AsString()) + ")");
    return true;
  }
  const eng::JSONNode& info = root.Get("info");
  if (!info.IsObject()) {
    Helper::LogError("publisher configuration answer has no \"info\" object");
    return false;
  }
  CopyMembers(info, orvJsonData, "info");

  // Looked up in the merged map rather than in this answer, so a "jsonGame" text kept from an
  // earlier answer is applied again when the new one has none. Its absence is not an error.
  auto game = orvJsonData.find("jsonGame");
  if (game == orvJsonData.end()) return true;
  eng::JSONNode members =
      eng::JSONNode::Parse(UnescapeJsonGame(game->second), &error, kMaxAnswerNodes);
  if (!members.IsObject()) {
    Helper::LogError("publisher configuration \"jsonGame\" is not a JSON object: " +
                     eng::Log::Escaped(error));
    return false;
  }
  CopyMembers(members, orvJsonGame, "jsonGame");
  return true;
}

void OrvSDK::RequestTavJson() {
  // Without a network OnJsonComplete does not run, so Orv_Init stays listed and the services start
  // after a later request, such as the one made on resume.
  if (!eng::Net::IsReachable()) {
    Helper::Log("no network: publisher configuration not requested");
    return;
  }
  const PublisherSettings& s = publisherSettings;
  if (s.configAddress.empty()) {
    // Nowhere to ask: go on as after an answer that changes nothing, so the
    // services still start, on their defaults.
    Helper::Log("no publisher configuration address: defaults apply");
    OnJsonComplete.Run();
    return;
  }
  auto req = eng::WebRequest::Get(
      s.configAddress + "/capi/config?gameid=" + eng::UrlEncode(buildSetting.gameId) + "&type=a");
  req->SetTimeout(s.timeoutSeconds);
  req->SetMaxBytes(s.maxAnswerBytes);
  req->OnComplete(OnConfigAnswer);
  auto& pending = S().requests;
  // Finished requests leave expired entries behind; clearing them here keeps the list from growing
  // with every resume.
  std::erase_if(pending, [](const std::weak_ptr<eng::WebRequest>& w) { return w.expired(); });
  // Only a weak reference is kept, so the list does not prolong a request's life. It must be taken
  // before the move below empties `req`.
  pending.push_back(req);
  eng::Net::SendDetached(std::move(req));
}

std::string OrvSDK::SortableLocalTime() {
  const std::time_t local = static_cast<std::time_t>(OrvData::LocalNow());
  std::tm tm{};
  // Converting with the local zone would add the offset twice: at UTC+8, noon UTC is already 20:00
  // in `local`, and localtime_r would turn that into 04:00 the next day.
  gmtime_r(&local, &tm);  // LocalNow already is the wall clock
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// --- service start ----------------------------------------------------------------------

void OrvSDK::Orv_Init() {
  // Removed first so that the services start once, although OnJsonComplete runs again after later
  // requests. Run works on a copy, so removing an entry in the middle of a run does not disturb
  // it.
  OnJsonComplete.Remove(S().initToken);
  S().initToken = 0;
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) {
    const std::string channel = PlinthBuildSetting::ChannelName(buildSetting.androidChannel);
    b.CallStaticWith(kServiceClass, "initTav", currentActivity, buildSetting.gameId);
    b.CallStaticWith(kServiceClass, "initUmeng", currentActivity, getConfigJsonData("umeng_key"),
                     channel);
    b.CallStaticWith(kServiceClass, "setUmengLog", true);
    b.CallStaticWith(kServiceClass, "initTT", getConfigJsonData("TTKey"), channel,
                     getConfigJsonData("TTName"));
  }
  // Comes after initTT so that the registration event follows the start of the service it is sent
  // to.
  DelayRegister();
}

void OrvSDK::DelayRegister() {
  // Registration needs a configured TTKey and happens once per installation, as recorded by the
  // stored preference.
  if (getConfigJsonData("TTKey") == "0" || eng::Prefs::HasKey(kRegisterPrefKey)) return;
  if (instance)
    instance->StartRoutine(instance->RegisterAtEndOfFrame());
  else
    SendRegistration();
}

eng::Routine OrvSDK::RegisterAtEndOfFrame() {
  co_await eng::WaitForEndOfFrame();
  SendRegistration();
}

void OrvSDK::SendRegistration() {
  // Tested again because the routine runs later than DelayRegister's test, and another
  // registration may have gone out in between.
  if (eng::Prefs::HasKey(kRegisterPrefKey)) return;
  eng::Prefs::SetInt(kRegisterPrefKey, 1);
  TTeventRegister(SortableLocalTime());
}

// --- lifecycle --------------------------------------------------------------------------

void OrvSDK::Awake() {
  // The first live instance wins. A copy from a reloaded scene leaves before it can load settings,
  // list Orv_Init or send a request again.
  if (instance && instance.Get() != this) {
    duplicate_ = true;
    Helper::Log("OrvSDK already running; the copy in this scene stays idle");
    return;
  }
  instance = this;
  eng::GameObject::KeepAcrossScenes(GetGameObject());
  // The answers to appraise and share are addressed by this name, so it has to match the object
  // that carries the component.
  S().objectName = Name();
  // Both settings must be loaded before RequestTavJson below, which takes the game id from one and
  // the address and limits from the other.
  buildSetting = PlinthBuildSetting::Load();
  publisherSettings = PublisherSettings::Load();
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable()) {
    currentActivity = b.CurrentActivity();
    plinthSDKCommonObject = b.NewObject(kServiceClass, {});
  }
  // Listed before the first request: without an address it completes at once.
  if (S().initToken == 0) S().initToken = OnJsonComplete.Add(Orv_Init);
  RequestTavJson();
}

void OrvSDK::OnApplicationPause(bool paused) {
  // Without this test, every idle copy would report the same pause and send its own configuration
  // request.
  if (duplicate_) return;
  br::Bridge& b = br::Current();
  if (b.ClassesAvailable())
    b.CallStaticWith(kServiceClass, paused ? "onPause" : "onResume", currentActivity);
  if (!paused) RequestTavJson();
}

void OrvSDK::OnMessage(std::string_view method, std::string_view arg) {
  // Static handlers: a later copy of the object answers for the first.
  if (method == "AppraiseCompleteCallback") {
    // The callback is taken out before it runs, so a repeated message does nothing and the
    // callback may itself start a new request without having its successor wiped.
    if (Callback cb = std::exchange(appraiseCompleteCallback, nullptr)) cb();
  } else if (method == "ShareCompleteCallback") {
    if (Callback cb = std::exchange(shareCompleteCallback, nullptr)) cb();
  }
}

void OrvSDK::ResetForTests() {
  // Cancelled before the state is replaced, because the assignment below drops the only references
  // held here. An answer arriving later would otherwise write into the cleared maps.
  for (auto& w : S().requests)
    if (auto r = w.lock()) r->Cancel();
  S() = SdkState{};
  instance.Reset();
  plinthSDKCommonObject = {};
  currentActivity = {};
  orvJsonData.clear();
  orvJsonGame.clear();
  buildSetting = {};
  publisherSettings = {};
  OnJsonComplete.Clear();
  shareCompleteCallback = nullptr;
  appraiseCompleteCallback = nullptr;
}

const eng::ResetEntry kPublisherReset{"services.publisher", reset_layer::kServices,
                                      &OrvSDK::ResetForTests};

}  // namespace kelvo
