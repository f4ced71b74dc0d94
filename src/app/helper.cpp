/*
 * Gathers the game's shared services: cached resource loading, a clock corrected by a server
 * offset, number and time texts, object copying, and two small components for colours and text
 * backgrounds. The sprite, prefab and sound getters share one cache template, so a path is loaded
 * once and a failure is remembered too. Time texts are built in one shared buffer, and the
 * readable ones use unit words cached from the language table. The caches, offset and words are
 * static, so the reset functions must clear them between tests.
 */
#include "app/helper.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/contexts.hpp"
#include "app/lang.hpp"
#include "app/state_layers.hpp"
#include "app/timers.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/net/md5.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"

namespace kelvo {

// --- ResStorage ------------------------------------------------------------------

ResStorage::SpriteMap ResStorage::Sprites;
ResStorage::PrefabMap ResStorage::Prefabs;
ResStorage::SoundMap ResStorage::Sounds;

namespace {
// Looks `path` up in `cache`, loading and remembering it (even when missing)
// on first use; the error is logged only on that first use.
template <class Map, class LoadFn>
typename Map::mapped_type Cached(Map& cache, const std::string& path, LoadFn load,
                                 const char* kind) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto res = load(path);
  if (!res) Helper::LogError(std::string("Invalid path for ") + kind + ": [" + path + "]");
  cache.emplace(path, res);
  return res;
}
}  // namespace

// Callers must check for null: a failed load is cached as null, and the path is tried again only
// once its map entry is gone.
std::shared_ptr<eng::Sprite> ResStorage::GetSprite(const std::string& path) {
  return Cached(Sprites, path, eng::Resources::LoadSprite, "icon");
}

std::shared_ptr<eng::Prefab> ResStorage::GetPrefab(const std::string& path) {
  return Cached(Prefabs, path, eng::Resources::LoadPrefab, "prefab");
}

std::shared_ptr<eng::AudioClip> ResStorage::GetSound(const std::string& path) {
  return Cached(Sounds, path, eng::Resources::LoadClip, "sound");
}

// Unlike the getters above, this caches nothing: each call reads and parses the text again.
// Missing and empty texts both give a default node.
eng::JSONNode ResStorage::GetJson(const std::string& path) {
  auto text = eng::Resources::LoadText(path);
  if (!text || text->empty()) {
    Helper::LogError("Invalid path for json: [" + path + "]");
    return {};
  }
  std::string error;
  eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (node.IsNone()) Helper::LogError("Invalid json in [" + path + "]: " + error);
  return node;
}

void ResStorage::ResetForTests() {
  Sprites.clear();
  Prefabs.clear();
  Sounds.clear();
}

// --- Helper: logging ------------------------------------------------------------------

void Helper::Log(std::string_view text) {
  // The loading scene also switches the engine's ordinary log off; this keeps
  // a publish build quiet even before that scene has woken.
  if (LoadingContext::IsPublishBuild) return;
  eng::Log::Info(text);
}
void Helper::LogWarning(std::string_view text) { eng::Log::Warning(text); }
void Helper::LogError(std::string_view text) { eng::Log::Error(text); }

// --- Helper: clock ----------------------------------------------------------------------

std::uint32_t Helper::serverDelta_ = 0;
// -1 stands for no language table; RefreshUnitWords compares this with the current language to see
// whether the words below are stale.
int Helper::lang_ = -1;
std::string Helper::seconds_;
std::string Helper::minutes_;
std::string Helper::hours_;
std::string Helper::days_;

namespace {
// A function-local static is built on first use, so the clock works whatever order other files'
// statics are initialised in.
std::function<std::uint32_t()>& DeviceClock() {
  static std::function<std::uint32_t()> clock;
  return clock;
}
}  // namespace

std::uint32_t Helper::DeviceSeconds() {
  if (auto& clock = DeviceClock()) return clock();
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void Helper::SetDeviceClockForTests(std::function<std::uint32_t()> clock) {
  DeviceClock() = std::move(clock);
}

// Unsigned arithmetic on purpose: the offset and the stamp wrap modulo 2^32,
// so a server behind the device clock gives a "negative" delta that still adds up.
std::uint32_t Helper::TimeStamp() { return DeviceSeconds() + serverDelta_; }

void Helper::SetServerDelta(std::uint32_t serverTimeStamp) {
  // With the device at 1000 and the server at 990 the delta is 2^32 - 10; a later device reading
  // of 1005 then gives 995.
  serverDelta_ = serverTimeStamp - DeviceSeconds();
}

// --- Helper: texts and numbers ------------------------------------------------------------

int Helper::Parse(std::string_view text) {
  // Reads digits backwards from the end and stops at the first other character, so "ab12" gives 12
  // and "12ab" gives 0. "305" adds up as 5, then 0 * 10, then 3 * 100.
  long long value = 0;
  long long scale = 1;
  bool overflow = false;
  std::size_t i = text.size();
  while (i > 0) {
    const char c = text[i - 1];
    if (c < '0' || c > '9') break;
    // A digit beyond what an int holds saturates instead of wrapping.
    if (scale > 1000000000LL)
      overflow = overflow || c != '0';
    else
      value += (c - '0') * scale, scale *= 10;
    --i;
  }
  // Ten digits reach at most 9999999999, which fits a long long, so clamping can wait until here.
  // The sign comes after it, so the lowest result is -2147483647.
  if (overflow || value > 2147483647LL) value = 2147483647LL;
  // Only a sign that begins the text counts ("1-2" is 2, not -2).
  if (i == 1 && text[0] == '-') value = -value;
  return static_cast<int>(value);
}

std::string Helper::Signed(long long value) {
  std::string s = std::to_string(value);
  // Zero gets no sign and a negative number already has its own: 5 gives "+5", 0 gives "0", -5
  // gives "-5".
  return value > 0 ? "+" + s : s;
}

std::string Helper::RemoveAll(std::string_view text, char character) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != character) out.push_back(c);
  return out;
}

std::string Helper::Md5Sum(std::string_view text) { return eng::Md5Hex(text); }

// --- Helper: time texts --------------------------------------------------------------------

std::string& Helper::Builder() {
  // Every user must clear the buffer first. The time functions return a copy of it, because the
  // next time text overwrites the contents.
  static std::string builder = [] {
    std::string s;
    s.reserve(400);
    return s;
  }();
  return builder;
}

namespace {
// Pads but never cuts, so 123 hours print as "123". The value must not be negative: -5 would
// become "0-5".
void AppendTwoDigits(std::string& out, long long v) {
  if (v < 10) out.push_back('0');
  out += std::to_string(v);
}
}  // namespace

std::string Helper::GetDottedTimeSpan(std::uint32_t timeStamp) {
  const std::uint32_t now = TimeStamp();
  // Compared before subtracting, because the unsigned difference would wrap for a stamp already
  // past; such a stamp shows "00:00:00".
  const long long left = timeStamp > now ? static_cast<long long>(timeStamp - now) : 0;
  return GetDottedDeltaTime(left, true);
}

std::string Helper::GetDottedDeltaTime(long long seconds, bool needHours) {
  if (seconds < 0) seconds = 0;
  // 3725 seconds give "01:02:05"; 125 seconds give "02:05", or "00:02:05" with needHours. Hours do
  // not roll over into days.
  const long long hours = seconds / 3600;
  std::string& b = Builder();
  b.clear();
  if (needHours || hours > 0) {
    AppendTwoDigits(b, hours);
    b.push_back(':');
  }
  AppendTwoDigits(b, seconds / 60 % 60);
  b.push_back(':');
  AppendTwoDigits(b, seconds % 60);
  return b;
}

void Helper::RefreshUnitWords() {
  // The four words are read together, so testing days_ covers them all. Without a table they stay
  // empty and are asked for again on each call.
  const int lang = Lang::Instance ? static_cast<int>(Lang::Instance->CurLang()) : -1;
  // Words read before the table was there are empty: read them again once it is.
  if (lang == lang_ && !days_.empty()) return;
  lang_ = lang;
  days_ = Lang::Get("day");
  hours_ = Lang::Get("hour");
  minutes_ = Lang::Get("min");
  seconds_ = Lang::Get("sec");
}

std::string Helper::GetReadableDeltaTime(long long seconds, int count) {
  RefreshUnitWords();
  std::string& b = Builder();
  b.clear();
  if (seconds <= 0) return b;
  const long long parts[4] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                              seconds % 60};
  const std::string* words[4] = {&days_, &hours_, &minutes_, &seconds_};
  for (int i = 0; i < 4 && count > 0; ++i) {
    // A zero part does not use up count: 86405 seconds with count 2 give one day and five seconds.
    // Each printed part ends in a space, the last one too.
    if (parts[i] == 0) continue;
    b += std::to_string(parts[i]);
    b += *words[i];
    b.push_back(' ');
    --count;
  }
  return b;
}

// --- Helper: device --------------------------------------------------------------------------

std::string Helper::ShareFileName(const std::tm& t) {
  char buf[64];
  // std::tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 print as 2000
  // and 01.
  std::snprintf(buf, sizeof buf, "tpc-%04d-%02d-%02d-%02d%02d%02d.jpg", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void Helper::ShareScreen(std::string_view message) {
  // Sharing goes through the phone's share chooser; no other platform has one.
  LogWarning("ShareScreen: sharing is not available on this platform");
}

void Helper::Quit() { eng::Input::RequestQuit(); }

// --- Helper: scene objects -----------------------------------------------------------------------

eng::GameObject* Helper::Clone(eng::GameObject* source) {
  // The source's active flag is left alone here, whereas ExtMonoBeh::Clone shows a hidden source
  // before copying it.
  if (!source) return nullptr;
  eng::GameObject* copy = eng::Prefabs::Instantiate(*source, source->Parent());
  if (copy) {
    copy->SetLocalScale(source->LocalScale());
    copy->SetPosition(source->Position());
  }
  return copy;
}

eng::GameObject* Helper::Clone(eng::GameObject* source, eng::GameObject* parent) {
  if (!source) return nullptr;
  // Scale and position are not set again here, unlike in the overload without a parent.
  return eng::Prefabs::Instantiate(*source, parent ? parent : source->Parent());
}

eng::GameObject* Helper::Instantiate(const std::string& path, eng::GameObject* parent) {
  auto prefab = ResStorage::GetPrefab(path);
  if (!prefab || !prefab->root) return nullptr;
  return eng::Prefabs::Instantiate(*prefab->root, parent);
}

void Helper::ResetForTests() {
  serverDelta_ = 0;
  lang_ = -1;
  seconds_.clear();
  minutes_.clear();
  hours_.clear();
  days_.clear();
  DeviceClock() = nullptr;
}

// --- ColorStorage
// ---------------------------------------------------------------------------------

void ColorStorage::Awake() {
  // The colour setters work on the graphic found here and do nothing without one. The random index
  // relies on Range leaving out its upper bound, the list size.
  img_ = GetComponent<eng::Graphic>();
  if (img_ && !colors.empty())
    img_->color =
        colors[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(colors.size())))];
}

// A bad index falls back to the first colour, while GetColor logs it and returns white. The
// pointer leads into colors, so it must not outlive a change to that list.
const eng::Color* ColorStorage::Pick(int i) const {
  if (colors.empty()) return nullptr;
  if (i < 0 || static_cast<std::size_t>(i) >= colors.size()) return &colors[0];
  return &colors[static_cast<std::size_t>(i)];
}

eng::Color ColorStorage::GetColor(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= colors.size()) {
    Helper::LogError("ColorStorage: no colour " + std::to_string(i) + " on \"" + Name() + "\"");
    return eng::Color::White();
  }
  return colors[static_cast<std::size_t>(i)];
}

void ColorStorage::SetColorForce(int i) {
  const eng::Color* c = Pick(i);
  if (eng::Graphic* g = img_.Get(); g && c) g->color = *c;
}

void ColorStorage::SetColorBlend(int i, float seconds) {
  const eng::Color* c = Pick(i);
  if (eng::Graphic* g = img_.Get(); g && c) TweenColor::Create(seconds, g, *c);
}

// --- BkgResizer
// -----------------------------------------------------------------------------------

void BkgResizer::LateUpdate() { Resize(); }

void BkgResizer::Resize() {
  eng::Text* t = text.Get();
  if (!t) return;
  // With minSize.x 100 and margin.x 20, a text 60 wide gives 100 and one 150 wide gives 170.
  const eng::Vec2 size = t->PreferredSize();
  GetGameObject()->Rect().sizeDelta = {std::max(minSize.x, size.x + margin.x),
                                       std::max(minSize.y, size.y + margin.y)};
}

void RegisterHelperComponents() {
  eng::ComponentRegistry::Register<ColorStorage>();
  eng::ComponentRegistry::Register<BkgResizer>();
}

const eng::ResetEntry kResStorageReset{"app.res_storage", reset_layer::kApp,
                                       &ResStorage::ResetForTests};
const eng::ResetEntry kHelperReset{"app.helper", reset_layer::kApp, &Helper::ResetForTests};

}  // namespace kelvo
