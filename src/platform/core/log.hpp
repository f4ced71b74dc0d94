#pragma once
// Engine log: three levels, an optional capture for tests, and a switch that
// silences the ordinary (info) level in publish builds.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  /// Ordinary message; dropped while InfoEnabled() is false.
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Publish builds switch the ordinary log off; callers that would build a
  /// large text only to log it check this first.
  static bool InfoEnabled();
  static void SetInfoEnabled(bool on);

  /// Quiet mode keeps messages off stderr (they still reach the capture).
  static void SetEcho(bool on);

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
