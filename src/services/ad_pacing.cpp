/*
 * Decides when ads and the rating prompt may appear by comparing counters in stored preferences
 * with thresholds from the publisher configuration. The first component to wake runs initData,
 * which resets the daily counters on a new day number, and starts UpdateTime, which adds one to
 * the play time each second. interstitialShow and rrrData test those counters, and addVideoData
 * sets the interstitial ones back to zero. The counters go through Get and Set, so they outlast a
 * restart.
 */
#include "services/ad_pacing.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/bridge/bridge.hpp"
#include "platform/core/log.hpp"
#include "platform/store/prefs.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo {
namespace {

// 2020-01-01 00:00 as seconds since 1970 on the same (local wall) clock.
constexpr std::int64_t kEpoch2020 = 1577836800;

std::optional<std::int64_t>& FixedNow() {
  static std::optional<std::int64_t> now;
  return now;
}

// A configuration value read as an integer; the reader's default when the
// text is not one.
int ConfigInt(std::string_view key, int def) {
  const std::string text = OrvSDK::getConfigJsonGane(key, std::to_string(def));
  if (auto v = OrvData::ParseInt(text)) return *v;
  Helper::LogWarning("publisher configuration " + std::string(key) + " = '" +
                     eng::Log::Escaped(text) + "' is not an integer; using " + std::to_string(def));
  return def;
}

}  // namespace

eng::Ref<OrvData> OrvData::instance;

int OrvData::Get(std::string_view key) {
  const bool defaultOne = key == kSplashDay || key == kTaskDouble;
  return eng::Prefs::GetInt(key, defaultOne ? 1 : 0);
}

void OrvData::Set(std::string_view key, int value) { eng::Prefs::SetInt(key, value); }

void OrvData::Increment(std::string_view key) {
  const int v = Get(key);
  // A tampered value at the top of the range stays there.
  Set(key, v == INT_MAX ? v : v + 1);
}

std::optional<int> OrvData::ParseInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so a leading plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that is no digit, so the end check refuses "12a"; a
  // number outside the int range sets ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool OrvData::IsWholeMultiple(int value, std::string_view spacing, std::string_view what) {
  auto space = ParseInt(spacing);
  if (!space || *space <= 0) {
    // No meaningful spacing: only the first opportunity counts.
    Helper::Log("publisher configuration " + std::string(what) + " = '" +
                eng::Log::Escaped(spacing) +
                "' gives no spacing; only the first opportunity qualifies");
    return value == 1;
  }
  // With spacing 3 the values 3 and 6 qualify and 4 does not; 0 qualifies for any positive
  // spacing.
  return value % *space == 0;
}

std::int64_t OrvData::LocalNow() {
  if (FixedNow()) return *FixedNow();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the conversion fails, plain UTC seconds serve instead.
  if (!localtime_r(&now, &local)) return static_cast<std::int64_t>(now);
  // The wall clock read as if it were UTC: local seconds since 1970.
  return static_cast<std::int64_t>(timegm(&local));
}

void OrvData::SetLocalNowForTests(std::optional<std::int64_t> localSeconds) {
  FixedNow() = localSeconds;
}

int OrvData::DayNumber(std::int64_t localSeconds) {
  const double days = static_cast<double>(localSeconds - kEpoch2020) / 86400.0;
  double r = std::round(days);
  // std::round takes halves away from zero, so exact halves are redone: 0.5 days gives 2 *
  // round(0.25) = 0 and 1.5 days gives 2 * round(0.75) = 2.
  if (std::fabs(days - std::trunc(days)) == 0.5) r = 2.0 * std::round(days / 2.0);
  return static_cast<int>(r);
}

int OrvData::Today() { return DayNumber(LocalNow()); }

std::int32_t OrvData::GetTimestamp() { return static_cast<std::int32_t>(LocalNow()); }

int OrvData::GetCountDouble(int nJichu, int nBeishu) {
  // The wider type holds one doubling of any int, which is then clamped. For 3 and 4 the loop runs
  // three times: 6, 12, 24.
  long long v = nJichu;
  // Stops early: at most 32 doublings reach the limit, and 0 stays 0.
  for (int i = 1; i < nBeishu && v != 0 && v > INT_MIN && v < INT_MAX; ++i) {
    v *= 2;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
  }
  return static_cast<int>(v);
}

void OrvData::initData() {
  const int today = Today();
  if (Get(kFirstDay) == 0) Set(kFirstDay, today);
  // Any other day number counts as a new day, even a lower one after the clock was set back.
  if (today == Get(kDay)) return;
  Set(kDay, today);
  Set(kRRRDayCount, 0);
  Set(kRRRSpace, 0);
  Set(kVideoCoinsToday, 0);
  Set(kVideoJemsToday, 0);
}

bool OrvData::splashData() {
  // Widened before subtracting, so extreme stored values cannot overflow. With the default of 1
  // and a first day of 2000, splash is allowed from day 2001 on.
  const long long days = static_cast<long long>(Get(kDay)) - Get(kFirstDay);
  return days >= Get(kSplashDay);
}

void OrvData::interstitialShow() {
  if (Get(kInterstitialTime) < ConfigInt("interstitial_time", 0)) {
    // Too little play since the last rewarded video.
    Set(kInterstitialEndCount, 0);
    return;
  }
  // Counts the run first, then tests: with interstitial_space 3 the third and sixth run since the
  // last reset ask for an ad. The count moves on even if none is ready.
  Increment(kInterstitialEndCount);
  const int count = Get(kInterstitialEndCount);
  if (IsWholeMultiple(count, OrvSDK::getConfigJsonGane("interstitial_space", "0"),
                      "interstitial_space"))
    AdSDK::ShowInterstitial("");
}

int OrvData::rrrData() {
  const int rrr = ConfigInt("rrr", 0);
  // The channel test applies only where the bridge has its classes; elsewhere the other limits
  // alone decide.
  if (eng::bridge::Current().ClassesAvailable()) {
    const AndroidChannel ch = AdSDK::buildSetting.androidChannel;
    if (ch != AndroidChannel::TapTap && ch != AndroidChannel::HaoYou) return 0;
  }
  if (Get(kRRREnd) == 1) return 0;
  if (!IsWholeMultiple(Get(kRRRSpace), OrvSDK::getConfigJsonGane("rrr_space", "1"), "rrr_space"))
    return 0;
  if (Get(kRRRDayCount) >= ConfigInt("rrr_count", 2)) return 0;
  // Only two prompts exist; any other value asks for none.
  return rrr == 1 || rrr == 2 ? rrr : 0;
}

void OrvData::rrrDataSpace() { Increment(kRRRSpace); }
void OrvData::rrrDataShow() { Increment(kRRRDayCount); }
void OrvData::rrrDataSuccess() { Set(kRRREnd, 1); }

void OrvData::addVideoData() {
  Increment(kVideoCount);
  videoTime();
}

void OrvData::videoTime() {
  Set(kVideoTimes, GetTimestamp());
  Set(kInterstitialEndCount, 0);
  Set(kInterstitialTime, 0);
}

void OrvData::Awake() {
  // A second component would start a second UpdateTime and count play time twice as fast.
  if (instance && instance.Get() != this) {
    duplicate_ = true;
    Helper::Log("OrvData already running; the copy in this scene stays idle");
    return;
  }
  instance = this;
  eng::GameObject::KeepAcrossScenes(GetGameObject());
  initData();
  StartRoutine(UpdateTime());
}

eng::Routine OrvData::UpdateTime() {
  for (;;) {
    co_await eng::WaitForSeconds(1);
    Increment(kInterstitialTime);
  }
}

void OrvData::ResetForTests() {
  // Stored preferences are left as they are.
  instance.Reset();
  FixedNow().reset();
}

const eng::ResetEntry kAdPacingReset{"services.ad_pacing", reset_layer::kServices,
                                     &OrvData::ResetForTests};

}  // namespace kelvo
