#pragma once
// The game's log: the engine log with the publish-build rule on the ordinary level.
#include <string_view>

namespace kelvo {

class GameLog {
 public:
  /// Ordinary log; silent in publish builds.
  static void Log(std::string_view text);
  /// Always written, as a warning.
  static void LogWarning(std::string_view text);
  /// Always written, as an error.
  static void LogError(std::string_view text);
};

}  // namespace kelvo
