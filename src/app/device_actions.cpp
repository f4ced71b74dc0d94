#include "app/device_actions.hpp"

#include <cstdio>

#include "app/game_log.hpp"
#include "platform/core/input.hpp"

namespace kelvo {

std::string DeviceActions::ShareFileName(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "tpc-%04d-%02d-%02d-%02d%02d%02d.jpg", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void DeviceActions::ShareScreen(std::string_view message) {
  // Sharing goes through the phone's share chooser; no other platform has one.
  GameLog::LogWarning("ShareScreen: sharing is not available on this platform");
}

void DeviceActions::Quit() { eng::Input::RequestQuit(); }

}  // namespace kelvo
