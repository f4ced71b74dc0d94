#pragma once
// Stored preferences: integers and texts by key, kept in memory and written
// to "prefs.json" in the data folder by the writer thread (DiskWriter:
// atomically, at most about once a second while something changed, so no
// frame waits for the disk), and at once, waiting for the disk, on Save /
// Flush (pause and quit). A write that fails keeps its changes pending and is
// tried again, less and less often.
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

  /// Writes now when something changed and waits until the file is on disk;
  /// false when the write failed (the changes stay pending).
  static bool Save();
  /// Called once per frame with a steady clock in seconds: hands pending
  /// changes to the writer thread at most about once a second, and reports
  /// what the writer has to say. Never waits for the disk.
  static void Tick(double nowSeconds);
  /// On pause and quit: Save().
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
