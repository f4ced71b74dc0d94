#pragma once
// Ad pacing and daily counters: when an interstitial is offered, when the
// player is asked to rate the game, and the counters behind the daily video
// offers. The state lives in stored preferences (written when it changes);
// the thresholds come from the publisher's game configuration (OrvSDK).
//
// The operations are static, since their state is the preferences; the
// component runs the one-second play counter and the start-up bookkeeping.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/game_component.hpp"
#include "platform/core/routine.hpp"

namespace kelvo {

class OrvData : public eng::ComponentT<OrvData, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "OrvData";

  // Preference keys (integers) and their defaults.
  static constexpr const char* kDay = "Orvdata_Day";                                     // 0
  static constexpr const char* kFirstDay = "Orvdata_First_Day";                          // 0
  static constexpr const char* kSplashDay = "Orvdata_SplashDay";                         // 1
  static constexpr const char* kInterstitialTime = "Orvdata_Interstitial_Time";          // 0
  static constexpr const char* kInterstitialEndCount = "Orvdata_Interstitial_EndCount";  // 0
  static constexpr const char* kVideoCount = "Orvdata_Video_Count";                      // 0
  static constexpr const char* kVideoTimes = "Orvdata_Video_Times";                      // 0
  static constexpr const char* kVideoCoinsToday = "Orvdata_Video_Coins_Today";           // 0
  static constexpr const char* kVideoCoinsTimes = "Orvdata_Video_Coins_Times";           // 0
  static constexpr const char* kVideoJemsToday = "Orvdata_Video_Jems_Today";             // 0
  static constexpr const char* kVideoJemsTimes = "Orvdata_Video_Jems_Times";             // 0
  static constexpr const char* kRRRSpace = "Orvdata_RRRSpace";                           // 0
  static constexpr const char* kRRRDayCount = "Orvdata_RRRDayCount";                     // 0
  static constexpr const char* kRRREnd = "Orvdata_RRREnd";                               // 0
  static constexpr const char* kRRRIsShow = "Orvdata_RRR_IsShow";                        // 0
  static constexpr const char* kEndCount = "Orvdata_End_Count";                          // 0
  static constexpr const char* kTaskDouble = "Orvdata_TaskDouble";                       // 1
  /// The stored integer of one of the keys above, with that key's default.
  static int Get(std::string_view key);
  static void Set(std::string_view key, int value);

  /// The live component (empty until the start-up scene made it).
  static eng::Ref<OrvData> instance;

  /// Start-up day bookkeeping: records the first day and, on the first start
  /// of a new day number, resets the daily counters.
  static void initData();
  /// Whether splash advertising is allowed: enough days since the first start.
  static bool splashData();
  /// One end of a run that may offer an interstitial.
  static void interstitialShow();
  /// Which rating prompt to show now: 0 none, 1 or 2.
  static int rrrData();
  static void rrrDataSpace();
  static void rrrDataShow();
  static void rrrDataSuccess();
  /// One watched rewarded video: counts it and restarts the pacing.
  static void addVideoData();
  static void videoTime();
  /// Seconds from 1970-01-01 00:00 to now, both on the local wall clock.
  static std::int32_t GetTimestamp();
  /// `nJichu` doubled `nBeishu` - 1 times; itself when `nBeishu` is 1 or less.
  /// Saturates at the integer range instead of overflowing.
  static int GetCountDouble(int nJichu, int nBeishu);

  /// Days from 2020-01-01 00:00 to `localSeconds` (seconds since 1970 on the
  /// local wall clock), rounded half to even: the number turns at 12:00.
  static int DayNumber(std::int64_t localSeconds);
  /// Today's day number.
  static int Today();
  /// `value` is a whole multiple of the configured `spacing` text. A spacing
  /// that is 0, negative or not an integer is met by the value 1 only.
  static bool IsWholeMultiple(int value, std::string_view spacing, std::string_view what);
  /// A configuration text read as a whole integer; nullopt when it is not one.
  static std::optional<int> ParseInt(std::string_view text);

  /// The local wall clock (seconds since 1970); tests fix it.
  static std::int64_t LocalNow();
  static void SetLocalNowForTests(std::optional<std::int64_t> localSeconds);

  void Awake() override;
  /// The one-second play counter, for the life of the application.
  eng::Routine UpdateTime();

  static void ResetForTests();

 private:
  static void Increment(std::string_view key);
  bool duplicate_ = false;
};

}  // namespace kelvo
