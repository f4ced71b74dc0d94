#include "app/game_clock.hpp"

#include <chrono>

#include "app/state_layers.hpp"

namespace kelvo {

std::uint32_t GameClock::serverDelta_ = 0;

namespace {
std::function<std::uint32_t()>& DeviceClock() {
  static std::function<std::uint32_t()> clock;
  return clock;
}
}  // namespace

std::uint32_t GameClock::DeviceSeconds() {
  if (auto& clock = DeviceClock()) return clock();
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void GameClock::SetDeviceClockForTests(std::function<std::uint32_t()> clock) {
  DeviceClock() = std::move(clock);
}

// Unsigned arithmetic on purpose: the offset and the stamp wrap modulo 2^32,
// so a server behind the device clock gives a "negative" delta that still adds up.
std::uint32_t GameClock::TimeStamp() { return DeviceSeconds() + serverDelta_; }

void GameClock::SetServerDelta(std::uint32_t serverTimeStamp) {
  serverDelta_ = serverTimeStamp - DeviceSeconds();
}

void GameClock::ResetForTests() {
  serverDelta_ = 0;
  DeviceClock() = nullptr;
}

const eng::ResetEntry kClockReset{"app.clock", reset_layer::kApp, &GameClock::ResetForTests};

}  // namespace kelvo
