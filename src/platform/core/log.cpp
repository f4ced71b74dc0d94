/*
 * Sends log messages to two independent outputs, a captured list and stderr, under one shared set
 * of switches. With info off, info messages reach neither; verbose only decides whether Write
 * echoes them. Escaped is a separate step that makes text printable before it is logged.
 */
#include "platform/core/log.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/text_escape.hpp"

namespace eng {
namespace {
struct LogState {
  bool info = true;
  bool verbose = false;
  bool echo = true;
  bool capture = false;
  std::vector<Log::Entry> captured;
};
// Built on first call, so logging works even from another file's static initialisers.
LogState& S() {
  static LogState s;
  return s;
}

void Echo(LogLevel level, std::string_view text) {
  // Indexed by the level's numeric value, so the order here must match LogLevel.
  static const char* kTags[] = {"[info] ", "[warn] ", "[error] "};
  // Written by length: a NUL inside the text must not end the line early.
  std::string line = kTags[static_cast<int>(level)];
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void AppendHex(std::string& out, unsigned char c) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  // High half first: byte 27 gives 1 and b, written as \x1b.
  out.push_back(kDigits[c >> 4]);
  out.push_back(kDigits[c & 15]);
}

// Code points that move the cursor or reorder what a terminal shows: C1
// controls, line and paragraph separators, bidirectional overrides.
bool IsInvisibleControl(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Unlike Write at info level, this echoes without verbose.
void Log::Milestone(std::string_view text) {
  auto& s = S();
  if (!s.info) return;
  if (s.capture) s.captured.push_back({LogLevel::Info, std::string(text)});
  if (s.echo) Echo(LogLevel::Info, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = S();
  if (level == LogLevel::Info && !s.info) return;
  if (s.capture) s.captured.push_back({level, std::string(text)});
  if (s.echo && (level != LogLevel::Info || s.verbose)) Echo(level, text);
}

std::string Log::Escaped(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    const std::size_t n = c < 0x80 ? 1 : Utf8SequenceAt(text, i, &cp);
    // The limit counts input bytes, not escaped output, and a sequence that would cross it is left
    // out whole. With maxBytes 4, a three-byte character at index 2 stops the loop, since 2 + 3 >
    // 4. An invalid byte (n is 0) counts as one.
    if (i + (n ? n : 1) > maxBytes) break;
    if (c >= 0x80) {
      if (n == 0 || IsInvisibleControl(cp)) {
        // Each byte of a stray or controlling sequence shows as itself.
        for (std::size_t k = 0; k < (n ? n : 1); ++k)
          AppendHex(out, static_cast<unsigned char>(text[i + k]));
      } else {
        out.append(text.substr(i, n));
      }
      i += n ? n : 1;
      continue;
    }
    if (const char* e = BackslashEscape(c))
      out += e;
    else if (c == '\0')
      out += "\\0";
    else if (c < 0x20 || c == 0x7F)
      AppendHex(out, c);
    else
      out.push_back(static_cast<char>(c));
    ++i;
  }
  // Only the limit ends the loop early; the number shown is the full input length, not the part
  // left out.
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// When this is false, Write would drop an info message, so a caller can skip building its text.
bool Log::InfoEnabled() { return S().info && (S().verbose || S().capture); }
void Log::SetInfoEnabled(bool on) { S().info = on; }
void Log::SetVerbose(bool on) { S().verbose = on; }
bool Log::Verbose() { return S().verbose; }
void Log::SetEcho(bool on) { S().echo = on; }
void Log::StartCapture() { S().capture = true; }
// Entries stay readable after capture stops, until ClearCaptured or Reset removes them.
void Log::StopCapture() { S().capture = false; }
const std::vector<Log::Entry>& Log::Captured() { return S().captured; }
void Log::ClearCaptured() { S().captured.clear(); }

int Log::CountContaining(LogLevel level, std::string_view part) {
  int n = 0;
  for (const auto& e : S().captured)
    if (e.level == level && e.text.find(part) != std::string::npos) ++n;
  return n;
}

// The echo switch keeps its setting; the other switches return to their defaults.
void Log::Reset() {
  auto& s = S();
  s.info = true;
  s.verbose = false;
  s.capture = false;
  s.captured.clear();
}

}  // namespace eng
