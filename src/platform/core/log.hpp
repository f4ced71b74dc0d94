#pragma once
// Engine log: three levels, an optional capture for tests, a switch that
// silences the ordinary (info) level in publish builds, and verbosity.
//
// Without verbosity only warnings, errors and milestone lines (scene changes
// and the like) reach stderr; the ordinary lines still reach the capture.
// Text from outside the process (server answers, service messages, parser
// errors quoting them) goes through Escaped() before it is logged.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  /// Ordinary message; dropped while InfoEnabled() is false, shown only when verbose.
  static void Info(std::string_view text);
  /// An ordinary message a player wants to see (scene changes): shown
  /// without verbosity too, captured as Info.
  static void Milestone(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Whether an ordinary line goes anywhere (verbose output or a test's
  /// capture); callers that would build a large text only to log it check
  /// this first.
  static bool InfoEnabled();
  /// Publish builds switch the ordinary log (milestones included) off.
  static void SetInfoEnabled(bool on);
  /// Ordinary lines on stderr (--verbose, KELVO_VERBOSE=1). Off by default.
  static void SetVerbose(bool on);
  static bool Verbose();

  /// Quiet mode keeps messages off stderr (they still reach the capture).
  static void SetEcho(bool on);

  /// Longest piece of outside text kept by Escaped by default, in bytes.
  static constexpr std::size_t kMaxOutsideText = 200;
  /// Outside text made safe for one log line: control characters, backslashes
  /// and bytes that are not UTF-8 become escapes (\n, \t, \0, \\, \x1b ...),
  /// so it can neither forge lines nor drive the terminal, and at most
  /// `maxBytes` bytes of it are kept, the cut marked with the full length.
  static std::string Escaped(std::string_view text, std::size_t maxBytes = kMaxOutsideText);

  struct Entry {
    LogLevel level;
    std::string text;
  };
  /// Tests capture messages to assert on them; the capture is cleared by Reset().
  static void StartCapture();
  static void StopCapture();
  static const std::vector<Entry>& Captured();
  static int CountContaining(LogLevel level, std::string_view part);
  static void ClearCaptured();

  static void Reset();
};

}  // namespace eng
