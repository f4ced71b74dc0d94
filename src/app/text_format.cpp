/*
 * Turns numbers and time spans into display text and hashes text with MD5. Both time formatters
 * write into one shared static buffer and return a copy of it, so they must not run at the same
 * time on two threads. The readable form first refreshes unit words that are cached per language;
 * the dotted form needs only digits and colons.
 */
#include "app/text_format.hpp"

#include "app/game_clock.hpp"
#include "app/lang.hpp"
#include "app/state_layers.hpp"
#include "platform/net/md5.hpp"

namespace kelvo {

int TextFormat::lang_ = -1;
std::string TextFormat::seconds_;
std::string TextFormat::minutes_;
std::string TextFormat::hours_;
std::string TextFormat::days_;

std::string TextFormat::Signed(long long value) {
  std::string s = std::to_string(value);
  return value > 0 ? "+" + s : s;
}

std::string TextFormat::RemoveAll(std::string_view text, char character) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != character) out.push_back(c);
  return out;
}

std::string TextFormat::Md5Sum(std::string_view text) { return eng::Md5Hex(text); }

std::string& TextFormat::Builder() {
  static std::string builder = [] {
    std::string s;
    s.reserve(400);
    return s;
  }();
  return builder;
}

namespace {
// Pads only below 10: 7 gives 07, while 125 hours stay 125. Expects v to be 0 or more, which the
// caller's clamp ensures.
void AppendTwoDigits(std::string& out, long long v) {
  if (v < 10) out.push_back('0');
  out += std::to_string(v);
}
}  // namespace

std::string TextFormat::GetDottedTimeSpan(std::uint32_t timeStamp) {
  const std::uint32_t now = GameClock::TimeStamp();
  // Compares before subtracting, because the unsigned difference would wrap to a huge span for a
  // past stamp.
  const long long left = timeStamp > now ? static_cast<long long>(timeStamp - now) : 0;
  return GetDottedDeltaTime(left, true);
}

std::string TextFormat::GetDottedDeltaTime(long long seconds, bool needHours) {
  if (seconds < 0) seconds = 0;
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

void TextFormat::RefreshUnitWords() {
  const int lang = Lang::Instance ? static_cast<int>(Lang::Instance->CurLang()) : -1;
  // Words read before the table was there are empty: read them again once it is.
  if (lang == lang_ && !days_.empty()) return;
  // Holds -1 while there is no Lang object, so the words are read again once one exists.
  lang_ = lang;
  days_ = Lang::Get("day");
  hours_ = Lang::Get("hour");
  minutes_ = Lang::Get("min");
  seconds_ = Lang::Get("sec");
}

std::string TextFormat::GetReadableDeltaTime(long long seconds, int count) {
  RefreshUnitWords();
  std::string& b = Builder();
  b.clear();
  if (seconds <= 0) return b;
  // 93784 seconds split into 1, 2, 3 and 4; with count 2 only the day and the hour are written.
  const long long parts[4] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                              seconds % 60};
  const std::string* words[4] = {&days_, &hours_, &minutes_, &seconds_};
  for (int i = 0; i < 4 && count > 0; ++i) {
    // A zero part uses up no count: 86405 seconds with count 2 give 1 day and 5 seconds.
    if (parts[i] == 0) continue;
    b += std::to_string(parts[i]);
    b += *words[i];
    b.push_back(' ');
    --count;
  }
  return b;
}

void TextFormat::ResetForTests() {
  lang_ = -1;
  seconds_.clear();
  minutes_.clear();
  hours_.clear();
  days_.clear();
}

const eng::ResetEntry kTextFormatReset{"app.text_format", reset_layer::kApp,
                                       &TextFormat::ResetForTests};

}  // namespace kelvo
