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

/// The outcome of a write that logs nothing itself (for the writer thread).
struct WriteResult {
  bool ok = false;
  std::string error;    ///< why it failed
  std::string warning;  ///< something to report although it succeeded
};

class Files {
 public:
  /// Reads larger than this are refused unless the caller asks for more.
  static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

  /// Reads the whole file. A missing file gives nullopt quietly; any other
  /// failure (not a regular file, unreadable, larger than maxBytes) gives
  /// nullopt and a logged error naming the path. Never blocks on a FIFO or a
  /// device: anything but a regular file is refused before it is read.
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
  /// The same write, reporting instead of logging. With `keepBackup` the
  /// file being replaced (when it is a regular file) stays as BackupPath:
  /// at every moment `path` holds one whole generation.
  static WriteResult WriteAtomicQuiet(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes, bool keepBackup = false);

  /// Replaces fsync (null: the real one), to feed writes interrupted flushes.
  static void SetSyncForTests(int (*sync)(int));

  /// Where WriteAtomicQuiet keeps the previous generation: "<path>.bak".
  static std::filesystem::path BackupPath(const std::filesystem::path& path);
  /// Removes the temporary files that a write of `path` killed half-way left
  /// behind (call before the first write). Returns how many were removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& path);
  /// Renames `path` to "<path>.<tag>-YYYYMMDD-HHMMSS" (with "-2", "-3"... when
  /// that exists: an earlier copy is never overwritten). The new path, or
  /// nullopt with `error` filled.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                        std::string_view tag,
                                                        std::string* error = nullptr);
};

}  // namespace eng
