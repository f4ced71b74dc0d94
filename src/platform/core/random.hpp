#pragma once
// Seedable uniform random numbers (xoshiro128**), identical on every platform.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Integer in [lo, hi); returns lo when hi <= lo.
  static int Range(int lo, int hi);
  /// Real in [lo, hi], both bounds included.
  static float Range(float lo, float hi);
  /// Real in [0, 1].
  static float Value();
  static std::uint32_t NextU32();
  /// How many numbers have been drawn since the last seed (for tests).
  static std::uint64_t Draws();
};

}  // namespace eng
