#pragma once
// What the game asks of the device: sharing a screenshot, quitting.
#include <ctime>
#include <string>
#include <string_view>

namespace kelvo {

class DeviceActions {
 public:
  /// Shares a screenshot with `message` through the platform's share chooser;
  /// only phones can share, elsewhere this logs that sharing is unavailable.
  static void ShareScreen(std::string_view message);
  /// The screenshot's file name for local time `t`: "tpc-2024-03-07-091502.jpg".
  static std::string ShareFileName(const std::tm& t);
  /// Ends the application.
  static void Quit();
};

}  // namespace kelvo
