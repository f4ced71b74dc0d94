#pragma once
// Whole-file reads and atomic writes for the files the game keeps.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

class Files {
 public:
  /// Reads larger than this are refused unless the caller asks for more.
  static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

  /// Reads the whole file. A missing file gives nullopt quietly; any other
  /// failure (not a regular file, unreadable, larger than maxBytes) gives
  /// nullopt and a logged error naming the path.
  static std::optional<std::vector<std::uint8_t>> ReadAll(const std::filesystem::path& path,
                                                          std::size_t maxBytes = kDefaultMaxBytes);
  static std::optional<std::string> ReadText(const std::filesystem::path& path,
                                             std::size_t maxBytes = kDefaultMaxBytes);
  /// The same read without logging: the status says what happened, `error`
  /// gets the reason for TooLarge and Failed.
  static ReadStatus Read(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                         std::size_t maxBytes, std::string* error = nullptr);

  /// Replaces the file's contents all at once: writes a temporary file in the
  /// same folder, flushes it to the device, renames it over the target and
  /// flushes the folder. On failure logs an error naming the path and the
  /// reason, removes the temporary file and leaves the old file untouched.
  static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static bool WriteTextAtomic(const std::filesystem::path& path, std::string_view text);
};

}  // namespace eng
