// Ad pacing and daily counters: day numbers, the start-up reset, the play
// counter, interstitial opportunities, rating prompts and the doubling price.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include "services/services_fixture.hpp"

namespace {

using kelvo::OrvData;
using kelvo::OrvSDK;

// Seconds since 1970 on the local wall clock for a date and time.
std::int64_t Local(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  // The tm structure counts years from 1900 and months from 0, so March 2021 is stored as 121 and
  // 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // timegm reads the fields as UTC and applies no zone or summer time, so the result is the wall
  // clock reading itself and is the same on every machine.
  return static_cast<std::int64_t>(timegm(&tm));
}

// Midnight of the date whose day number this is (exactly that many days on).
std::int64_t DayAt(int dayNumber) {
  // Day 0 is 1 January 2020. Wall clock days have no summer time shifts, so each is exactly 86400
  // s long; day 1500, for example, is 9 February 2024.
  return Local(2020, 1, 1, 0, 0) + static_cast<std::int64_t>(dayNumber) * 86400;
}

class OrvDataTest : public kelvo_test::ServicesTest {
 protected:
  // Writes straight into the map that a configuration answer would fill, and as text, because the
  // values are parsed when they are used.
  void Config(const char* key, const char* value) { OrvSDK::orvJsonGame[key] = value; }
  // Interstitials go out through the full video call of the bridge, so that is the call to count.
  int Shows() const { return fake->CountOf("showFullVideo"); }
};

TEST_F(OrvDataTest, DayNumberTurnsAtNoonLocalTime) {
  struct Case {
    std::int64_t at;
    int day;
  };
  // The number is the days since 1 January 2020 rounded to the nearest whole. 10 March 2024 is
  // 1461 + 31 + 29 + 9 = 1530 days on, so a minute before noon gives 1530 and a minute after gives
  // 1531. The exact halves 0.5 and 1.5 become 0 and 2.
  for (const Case& c : {Case{Local(2020, 1, 1, 0, 0), 0}, Case{Local(2020, 1, 1, 11, 59), 0},
                        Case{Local(2020, 1, 1, 12, 1), 1}, Case{Local(2024, 3, 10, 11, 59), 1530},
                        Case{Local(2024, 3, 10, 12, 1), 1531},
                        // Exactly halfway rounds to the even neighbour.
                        Case{Local(2020, 1, 1, 12, 0), 0}, Case{Local(2020, 1, 2, 12, 0), 2}}) {
    EXPECT_EQ(OrvData::DayNumber(c.at), c.day) << c.at;
  }
}

TEST_F(OrvDataTest, FirstStartRecordsTheDayAndANewDayResetsTheDailyCounters) {
  // One hour past midnight is well before the turn at noon, so the day number is still 1500.
  OrvData::SetLocalNowForTests(DayAt(1500) + 3600);
  Spawn<OrvData>("OrvData");
  EXPECT_EQ(OrvData::Get(OrvData::kFirstDay), 1500);
  EXPECT_EQ(OrvData::Get(OrvData::kDay), 1500);

  const char* daily[] = {OrvData::kRRRDayCount, OrvData::kRRRSpace, OrvData::kVideoCoinsToday,
                         OrvData::kVideoJemsToday};
  // Any value other than 0 would do: it lets a reset be told apart from a counter that was left
  // alone.
  for (const char* k : daily) OrvData::Set(k, 3);
  OrvData::Set(OrvData::kVideoCount, 9);
  OrvData::initData();  // a second start the same day
  for (const char* k : daily) EXPECT_EQ(OrvData::Get(k), 3) << k;

  // Crossing into day 1501 must move the current day on and clear the four daily counters, while
  // the first day stays at 1500.
  OrvData::SetLocalNowForTests(DayAt(1501) + 60);
  OrvData::initData();
  EXPECT_EQ(OrvData::Get(OrvData::kDay), 1501);
  EXPECT_EQ(OrvData::Get(OrvData::kFirstDay), 1500);
  for (const char* k : daily) EXPECT_EQ(OrvData::Get(k), 0) << k;
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCount), 9) << "not a daily counter";
}

TEST_F(OrvDataTest, KeysReadTheirDefaults) {
  // Nothing has been stored and no OrvData object was spawned, so these reads return the defaults,
  // which are 1 for some keys and 0 for others.
  EXPECT_EQ(OrvData::Get(OrvData::kSplashDay), 1);
  EXPECT_EQ(OrvData::Get(OrvData::kTaskDouble), 1);
  EXPECT_EQ(OrvData::Get(OrvData::kEndCount), 0);
  EXPECT_EQ(OrvData::Get(OrvData::kRRRIsShow), 0);
  // Splash advertising waits one day after the first start.
  OrvData::Set(OrvData::kFirstDay, 100);
  OrvData::Set(OrvData::kDay, 100);
  EXPECT_FALSE(OrvData::splashData());
  OrvData::Set(OrvData::kDay, 101);
  EXPECT_TRUE(OrvData::splashData());
}

TEST_F(OrvDataTest, PlayCounterFollowsGameTime) {
  Spawn<OrvData>("OrvData");
  Step(40, 0.25);  // the engine caps a frame at 0.25 s
  EXPECT_EQ(OrvData::Get(OrvData::kInterstitialTime), 10);
  eng::Time::SetTimeScale(0);
  // The same 40 frames run with a time scale of 0, so the counter must still stand at the 10 s
  // gathered before.
  Step(40, 0.25);
  EXPECT_EQ(OrvData::Get(OrvData::kInterstitialTime), 10) << "a paused game counts nothing";
}

TEST_F(OrvDataTest, InterstitialAfterEnoughPlayOnEveryThirdEndOfARun) {
  Config("interstitial_time", "300");
  Config("interstitial_space", "3");
  fake->SetAnswer("isFullVideoAvailable", true);
  Spawn<OrvData>("OrvData");

  // 299 * 4 frames of 0.25 s are 299 s of play, one second short of the configured 300.
  Step(299 * 4, 0.25);
  for (int i = 0; i < 4; ++i) OrvData::interstitialShow();
  EXPECT_EQ(Shows(), 0);
  EXPECT_EQ(OrvData::Get(OrvData::kInterstitialEndCount), 0)
      << "each end before the gate resets the count";

  // Four more frames add the missing second. The count starts from 0 here, because the early ends
  // above reset it.
  Step(4, 0.25);
  std::vector<int> showsAfter;
  // No time passes between these calls, yet shows follow at the third, sixth and ninth. A show
  // therefore leaves the play time alone, and the spacing by itself holds back the ends in
  // between.
  for (int i = 0; i < 9; ++i) {
    OrvData::interstitialShow();
    showsAfter.push_back(Shows());
  }
  EXPECT_EQ(showsAfter, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));

  // A rewarded video restarts both the time and the count.
  OrvData::addVideoData();
  EXPECT_EQ(OrvData::Get(OrvData::kVideoCount), 1);
  EXPECT_EQ(OrvData::Get(OrvData::kInterstitialTime), 0);
  // Three ends would be enough for the spacing, but the play time is back at 0, so the total stays
  // at the 3 shows from before.
  for (int i = 0; i < 3; ++i) OrvData::interstitialShow();
  EXPECT_EQ(Shows(), 3);
}

TEST_F(OrvDataTest, SpacingWithoutMeaningIsMetByTheFirstOpportunityOnly) {
  struct Case {
    const char* spacing;
    std::vector<int> met;  // of the values 0..7
  };
  // A usable spacing n accepts the multiples of n, 0 included, and blanks around the number are
  // ignored. Zero, negative, fractional, empty, non-numeric or too large texts are no spacing, and
  // then the value 1 alone is accepted, so the first opportunity passes and later ones do not.
  for (const Case& c :
       {Case{"3", {0, 3, 6}}, Case{"1", {0, 1, 2, 3, 4, 5, 6, 7}}, Case{" 2 ", {0, 2, 4, 6}},
        Case{"0", {1}}, Case{"-2", {1}}, Case{"abc", {1}}, Case{"1.5", {1}}, Case{"", {1}},
        Case{"99999999999", {1}}}) {
    std::vector<int> met;
    for (int v = 0; v < 8; ++v)
      if (OrvData::IsWholeMultiple(v, c.spacing, "test")) met.push_back(v);
    EXPECT_EQ(met, c.met) << "'" << c.spacing << "'";
  }
}

TEST_F(OrvDataTest, DefaultConfigurationShowsTheFirstInterstitialWithoutFailing) {
  fake->SetAnswer("isFullVideoAvailable", true);
  // With nothing configured, no play time is required and the spacing is unusable, so the count of
  // 1 passes and the next three do not.
  for (int i = 0; i < 4; ++i) OrvData::interstitialShow();
  EXPECT_EQ(Shows(), 1);
  // A time that is not a number must be reported as a warning and not stop the call.
  Config("interstitial_time", "soon");
  OrvData::interstitialShow();
  EXPECT_EQ(Warnings("interstitial_time"), 1);
}

TEST_F(OrvDataTest, RatingPromptsAtMostTwicePerDayAndNeverAfterSuccess) {
  // Here rrr is the value the prompt query returns, rrr_space the spacing between prompts and
  // rrr_count the limit per day.
  Config("rrr", "1");
  Config("rrr_space", "1");
  Config("rrr_count", "2");
  OrvData::SetLocalNowForTests(DayAt(700));
  OrvData::initData();
  // One opportunity in the order the counters need: count it, ask whether to prompt, and record
  // the prompt if there was one. Without the last step the daily limit would have nothing to
  // count.
  auto opportunity = [] {
    OrvData::rrrDataSpace();
    const int prompt = OrvData::rrrData();
    if (prompt) OrvData::rrrDataShow();
    return prompt;
  };
  EXPECT_EQ(opportunity(), 1);
  EXPECT_EQ(opportunity(), 1);
  EXPECT_EQ(opportunity(), 0) << "a third prompt the same day";

  OrvData::SetLocalNowForTests(DayAt(701));
  OrvData::initData();
  EXPECT_EQ(opportunity(), 1);
  OrvData::rrrDataSuccess();
  // A new day gives the daily limit back, so the 0 that follows comes from the recorded success,
  // which has to outlive the reset.
  OrvData::SetLocalNowForTests(DayAt(702));
  OrvData::initData();
  EXPECT_EQ(opportunity(), 0);
}

TEST_F(OrvDataTest, RatingPromptFollowsSpacingChannelAndConfiguration) {
  struct Case {
    const char* rrr;
    const char* space;
    kelvo::AndroidChannel channel;
    bool classes;
    std::vector<int> prompts;  // rrrData after each of four counted opportunities
  };
  using kelvo::AndroidChannel;
  // A spacing of "2" prompts at the second and fourth opportunity, and the prompt value is rrr
  // itself. The values "0" and "7" give no prompt. A spacing of "0" is unusable and lets the first
  // opportunity through alone, hence {1, 0, 0, 0}.
  for (const Case& c : {
           Case{"2", "2", AndroidChannel::HaoYou, true, {0, 2, 0, 2}},
           Case{"1", "1", AndroidChannel::Migumigu, true, {0, 0, 0, 0}},
           Case{"1", "1", AndroidChannel::C4399, true, {0, 0, 0, 0}},
           Case{"1", "1", AndroidChannel::Migumigu, false, {1, 1, 1, 1}},  // no platform, no
                                                                           // channel rule
           Case{"0", "1", AndroidChannel::TapTap, true, {0, 0, 0, 0}},
           Case{"7", "1", AndroidChannel::TapTap, true, {0, 0, 0, 0}},
           Case{"1", "0", AndroidChannel::TapTap, true, {1, 0, 0, 0}},
       }) {
    SCOPED_TRACE(std::string(c.rrr) + "/" + c.space + "/" +
                 std::to_string(static_cast<int>(c.channel)));
    // The opportunity count is stored in the preferences and would carry over from the case
    // before, shifting the spacing.
    eng::Prefs::DeleteAll();
    Config("rrr", c.rrr);
    Config("rrr_space", c.space);
    // Nine is above the four opportunities of a case, so the daily limit plays no part in the
    // results.
    Config("rrr_count", "9");
    kelvo::AdSDK::buildSetting.androidChannel = c.channel;
    fake->SetClassesAvailable(c.classes);
    std::vector<int> prompts;
    for (int i = 0; i < 4; ++i) {
      OrvData::rrrDataSpace();
      prompts.push_back(OrvData::rrrData());
    }
    EXPECT_EQ(prompts, c.prompts);
  }
}

TEST_F(OrvDataTest, CountDoubleDoublesAndSaturates) {
  struct Case {
    int base, times, expected;
  };
  // The price is base * 2^(times - 1), and times below 1 count as 1: 15 at the fourth time is 15 *
  // 8 = 120. 1 at the 32nd would be 2^31, one above INT_MAX, so it stops at INT_MAX, and negative
  // bases stop at INT_MIN.
  for (const Case& c : {Case{15, 1, 15}, Case{15, 0, 15}, Case{15, -3, 15}, Case{15, 4, 120},
                        Case{10, 3, 40}, Case{0, 50, 0}, Case{-5, 3, -20}, Case{1, 32, INT_MAX},
                        Case{3, INT_MAX, INT_MAX}, Case{-3, 40, INT_MIN}}) {
    EXPECT_EQ(OrvData::GetCountDouble(c.base, c.times), c.expected) << c.base << " x " << c.times;
  }
}

TEST_F(OrvDataTest, TimestampIsTheLocalWallClock) {
  // The clock is set to 14:07:09 on 5 March 2021. All three checks below derive from it: the
  // number, the stored video time and the sortable text.
  OrvData::SetLocalNowForTests(Local(2021, 3, 5, 14, 7) + 9);
  EXPECT_EQ(OrvData::GetTimestamp(), 1614953229);
  OrvData::videoTime();
  EXPECT_EQ(OrvData::Get(OrvData::kVideoTimes), 1614953229);
  EXPECT_EQ(OrvSDK::SortableLocalTime(), "2021-03-05T14:07:09");

  // The real clock: within a day of UTC, whatever the zone.
  OrvData::SetLocalNowForTests(std::nullopt);
  // Zone offsets reach 14 hours at most, or 50400 s, so a correct local clock lies within 86400 s
  // of UTC.
  EXPECT_LT(std::abs(static_cast<long long>(OrvData::GetTimestamp()) -
                     static_cast<long long>(std::time(nullptr))),
            86400);
}

TEST_F(OrvDataTest, CountersAtTheTopOfTheRangeStayThere) {
  // One more increment would overflow a signed int, which C++ leaves undefined, so the counter has
  // to stop at the top.
  OrvData::Set(OrvData::kRRRSpace, INT_MAX);
  OrvData::rrrDataSpace();
  EXPECT_EQ(OrvData::Get(OrvData::kRRRSpace), INT_MAX);
}

}  // namespace
