#pragma once
// Writes the files the game keeps (save, preferences) on a thread of their
// own, so no frame ever waits for the disk.
//
// Submit hands over the whole new contents of a file and returns at once.
// A file submitted again before its last contents reached the disk is
// written once, with the newest contents (writes coalesce; nothing older
// than the newest submission is written after it). Each write is atomic
// (Files::WriteAtomic: temporary file, flush, rename, folder flush), so the
// file on disk is always the last completed write, whole.
//
// The main thread asks how each file fares (Status) and waits for the disk
// only where a frame may take long: on pause and quit (Flush).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class DiskWriter {
 public:
  struct FileStatus {
    std::uint64_t submitted = 0;  ///< contents handed over so far (a counter)
    std::uint64_t written = 0;    ///< the submission now on disk (0: none yet)
    bool pending = false;         ///< contents queued or being written
    bool failed = false;          ///< the last write attempted failed
    std::string error;            ///< why, when it failed
    /// Everything handed over is on disk.
    bool UpToDate() const { return written == submitted; }
    /// The newest contents were tried and did not reach the disk.
    bool LatestFailed() const { return failed && !pending && written != submitted; }
  };

  /// Queues `bytes` as the new contents of `path` and returns at once. With
  /// `keepBackup` the contents being replaced stay as Files::BackupPath.
  static void Submit(const std::filesystem::path& path, std::vector<std::uint8_t> bytes,
                     bool keepBackup = false);
  /// Waits until every submission so far has been written or has failed.
  static void Flush();
  /// Logs what the writer has to report (failed writes, folders that could
  /// not be flushed), on the calling thread. Once per frame; cheap when quiet.
  static void Poll();
  /// Called on the main thread, from Poll, when the writes of `path` start
  /// failing (`ok` false, with the reason) and when they work again.
  using Watcher = std::function<void(bool ok, const std::string& error)>;
  /// One watcher per path; an empty function stops watching.
  static void Watch(const std::filesystem::path& path, Watcher watcher);
  /// The state of `path` (all zero for a file never submitted).
  static FileStatus Status(const std::filesystem::path& path);
  /// A counter that moves whenever any file's status may have changed.
  static std::uint64_t StatusChanges();
  /// Flushes, stops the thread and forgets every status (tests, shutdown).
  static void Reset();
};

}  // namespace eng
