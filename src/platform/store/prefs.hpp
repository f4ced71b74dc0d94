#pragma once
// Stored preferences: integers and texts by key, kept in memory and written
// to "prefs.json" in the data folder (atomically, at most about once a second
// while something changed, and at once on Save / Flush).
//
// The file is read on first use. A damaged file (not JSON, not an object,
// nested too deep, larger than kMaxFileBytes) is logged, kept aside as
// "prefs.json.bad" and the store starts empty. Entries of other types
// (floats, booleans, nulls, objects, arrays, integers beyond 32 bits) are
// dropped with one logged line at load.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Prefs {
 public:
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  /// The stored integer; `def` when the key is absent or holds a text.
  static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  /// The stored text; `def` when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view def = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static std::vector<std::string> Keys();

  /// Writes now when something changed; false when the write failed (the
  /// changes stay pending).
  static bool Save();
  /// Called once per frame with a steady clock in seconds: writes pending
  /// changes at most about once a second.
  static void Tick(double nowSeconds);
  /// On pause and quit: writes pending changes now.
  static void Flush();
  /// Forgets memory and reads the file in the data folder again.
  static void Reload();
  /// Replaces memory with the entries of a preferences file's text, without
  /// touching the disk; false (memory unchanged) when the text is not a JSON
  /// object. The reader of the file itself.
  static bool LoadText(std::string_view text, std::string* error = nullptr);
  /// The file's text for what is in memory.
  static std::string Text();
  /// Forgets everything (tests); the next call reads the file again.
  static void Reset();

  static bool IsDirty();
  static std::filesystem::path FilePath();
};

}  // namespace eng
