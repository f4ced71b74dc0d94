#pragma once
// The game's one clock: the device clock corrected by the server's offset.
#include <cstdint>
#include <functional>

namespace kelvo {

class GameClock {
 public:
  /// Whole seconds since 1970-01-01 UTC by the device clock plus the server
  /// offset (modulo 2^32).
  static std::uint32_t TimeStamp();
  /// Takes the server's time stamp (seconds since 1970 UTC) and keeps the
  /// offset from the device clock, so TimeStamp follows the server from now on.
  static void SetServerDelta(std::uint32_t serverTimeStamp);
  /// Server clock minus device clock in seconds (mod 2^32); 0 until the server answered.
  static std::uint32_t ServerDelta() { return serverDelta_; }
  /// Device clock in whole seconds since 1970 UTC (replaceable for tests).
  static std::uint32_t DeviceSeconds();
  /// Replaces the device clock; an empty function restores the real one.
  static void SetDeviceClockForTests(std::function<std::uint32_t()> clock);

  /// Forgets the server offset and restores the device clock.
  static void ResetForTests();

 private:
  static std::uint32_t serverDelta_;
};

}  // namespace kelvo
