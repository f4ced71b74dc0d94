#pragma once
// Number and time texts of the interface, and the digest the game signs with.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace kelvo {

class TextFormat {
 public:
  /// "+5" above 0, otherwise the plain number ("0", "-5").
  static std::string Signed(long long value);
  /// `text` without any occurrence of `character`.
  static std::string RemoveAll(std::string_view text, char character);
  /// |a - b| < epsilon (the game's tolerance by default).
  static bool IsEqual(float a, float b, float epsilon = 0.001f) {
    return eng::math::Approx(a, b, epsilon);
  }
  /// MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string Md5Sum(std::string_view text);

  // Time texts: whole seconds, two-digit fields zero-padded.
  /// Time left until `timeStamp` (a GameClock::TimeStamp value) as "H:MM:SS"
  /// with total hours ("25:00:00"); a stamp in the past gives "00:00:00".
  static std::string GetDottedTimeSpan(std::uint32_t timeStamp);
  /// `seconds` as "HH:MM:SS"; below one hour and without `needHours` as "MM:SS".
  /// A negative span counts as 0.
  static std::string GetDottedDeltaTime(long long seconds, bool needHours);
  /// At most `count` non-zero parts, largest first, each as number + localised
  /// unit word + " " ("1天 2小时 "); "" for a span of 0 or less.
  static std::string GetReadableDeltaTime(long long seconds, int count);

  /// Forgets the unit words read from the language table.
  static void ResetForTests();

 private:
  static void RefreshUnitWords();
  static std::string& Builder();

  static int lang_;
  static std::string seconds_, minutes_, hours_, days_;
};

}  // namespace kelvo
