#pragma once
// A per-installation device identifier: random, so it says nothing about the
// machine, and kept in the data folder so it stays the same across runs.
#include <string>

namespace eng {

class DeviceId {
 public:
  /// Name of the file in the data folder that keeps the identifier.
  static constexpr const char* kFileName = "device_id";

  /// The identifier: 128 random bits as 32 lower-case hexadecimal digits.
  /// Created on first use and stored in the data folder; later calls and later
  /// runs read the same value. A missing or damaged file gets a fresh value
  /// (a damaged one is logged). If the file cannot be written the value still
  /// holds for this run.
  static const std::string& Get();

  /// Forgets the value held in memory, so the next Get() reads the file again.
  static void Reset();

  /// True when `text` has the identifier's form (32 lower-case hex digits).
  static bool IsWellFormed(const std::string& text);
};

}  // namespace eng
