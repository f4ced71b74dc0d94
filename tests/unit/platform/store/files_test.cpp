/*
 * Checks whole-file reads and writes against a temporary folder: a write either replaces the file
 * completely or leaves the old one as it was, and a read refuses what is too large or not a
 * regular file. Most tests provoke one failure, then compare the bytes on disk, the stray files
 * left in the folder and the number of logged errors. The last tests cover retried flushes,
 * backups, leftover temporaries and files moved aside.
 */
#include "platform/store/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "temp_data_folder.hpp"

namespace {

// The span borrows the characters without copying them, so it must not outlive the string behind
// s.
std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

using FilesTest = TempDataFolder;

TEST_F(FilesTest, WriteAtomicReplacesTheFileAndLeavesNothingBehind) {
  const auto path = dir / "save.bin";
  ASSERT_TRUE(eng::Files::WriteAtomic(path, AsBytes("first, longer contents")));
  // The second text is shorter than the first, so writing over the old bytes without cutting the
  // file would leave a visible tail.
  ASSERT_TRUE(eng::Files::WriteTextAtomic(path, "second"));
  const auto back = eng::Files::ReadText(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, "second");  // replaced, not overwritten in place
  EXPECT_EQ(StrayFiles({"save.bin"}), 0);
  EXPECT_EQ(eng::Log::Captured().size(), 0u);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileByteIdentical) {
  const auto path = dir / "save.bin";
  const std::string old = "old contents that must survive";
  ASSERT_TRUE(eng::Files::WriteTextAtomic(path, old));
  {
    // The limit holds for this block alone. The old file, itself longer than 8 bytes, has to be
    // written before it starts.
    FileSizeLimit limit(8);  // the new data does not fit
    EXPECT_FALSE(eng::Files::WriteTextAtomic(path, std::string(4096, 'n')));
  }
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(StrayFiles({"save.bin"}), 0);
  EXPECT_EQ(Errors(path.string()), 1);
  EXPECT_EQ(Errors("File too large"), 1);
}

TEST_F(FilesTest, WriteOverADirectoryOrIntoAMissingFolderFails) {
  const auto asDir = dir / "target";
  std::filesystem::create_directory(asDir);
  // A file inside shows whether the folder was emptied or replaced by the failed write.
  Spit(asDir / "inside", "x");
  EXPECT_FALSE(eng::Files::WriteTextAtomic(asDir, "data"));
  EXPECT_EQ(Slurp(asDir / "inside"), "x");
  EXPECT_EQ(StrayFiles({"target"}), 0);
  EXPECT_EQ(Errors(asDir.string()), 1);

  // Parent folders are not created on the way; the write fails instead.
  EXPECT_FALSE(eng::Files::WriteTextAtomic(dir / "no" / "such" / "file", "data"));
  EXPECT_EQ(Errors("No such file or directory"), 1);
}

TEST_F(FilesTest, ReadReportsMissingQuietlyAndOtherFailuresLoudly) {
  EXPECT_FALSE(eng::Files::ReadAll(dir / "absent").has_value());
  EXPECT_EQ(eng::Log::Captured().size(), 0u);

  Spit(dir / "big", std::string(100, 'b'));
  std::vector<std::uint8_t> out;
  // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
  EXPECT_EQ(eng::Files::Read(dir / "big", out, 99), eng::ReadStatus::TooLarge);
  EXPECT_EQ(eng::Files::Read(dir / "big", out, 100), eng::ReadStatus::Ok);
  EXPECT_EQ(out.size(), 100u);
  EXPECT_FALSE(eng::Files::ReadAll(dir / "big", 10).has_value());
  // Three calls were refused or limited on this file, yet one line is logged: Read hands back a
  // status, and ReadAll is the one that logs.
  EXPECT_EQ(Errors((dir / "big").string()), 1);

  EXPECT_EQ(eng::Files::Read(dir, out, 100), eng::ReadStatus::Failed);  // a folder is not a file
  EXPECT_FALSE(eng::Files::ReadAll(dir).has_value());
  EXPECT_EQ(Errors("not a regular file"), 1);
}

TEST_F(FilesTest, DataFolderDefaultFollowsTheEnvironment) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate what getenv returned. The old pointers
  // serve afterwards just to tell an unset variable from an empty one.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  // The folder is remembered once resolved, so it takes a Reset for the changed environment to
  // count.
  eng::DataFolder::Reset();
  EXPECT_EQ(eng::DataFolder::Path(), dir / "xdg" / "kelvo");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg" / "kelvo"));  // created on first use

  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", (dir / "home").c_str(), 1);
  // A relative XDG_DATA_HOME is passed over, and the path falls back to .local/share under HOME.
  eng::DataFolder::Reset();
  EXPECT_EQ(eng::DataFolder::Path(), dir / "home" / ".local" / "share" / "kelvo");
  EXPECT_TRUE(std::filesystem::is_directory(eng::DataFolder::Path()));

  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

namespace {
int g_interrupts = 0;
// An fsync that a signal interrupts twice before it gets through.
int InterruptedSync(int fd) {
  // Each call uses up one interruption while any are left. Starting from 4, the first four calls
  // fail with EINTR and the fifth reaches the real fsync.
  if (g_interrupts > 0) {
    --g_interrupts;
    errno = EINTR;
    return -1;
  }
  return ::fsync(fd);
}
}  // namespace

TEST_F(FilesTest, AnInterruptedFlushIsDoneAgainNotTakenForAFailure) {
  const auto path = dir / "save.bin";
  g_interrupts = 4;  // two for the file, two for the folder
  eng::Files::SetSyncForTests(&InterruptedSync);
  const bool ok = eng::Files::WriteTextAtomic(path, "kept");
  // The replacement is global, so it is taken out before the checks and does not reach later
  // tests.
  eng::Files::SetSyncForTests(nullptr);
  EXPECT_TRUE(ok);
  // Zero proves that the interrupted calls really happened and the write did not succeed by
  // skipping the flush.
  EXPECT_EQ(g_interrupts, 0);
  EXPECT_EQ(Slurp(path), "kept");
  EXPECT_EQ(eng::Log::Captured().size(), 0u);
}

TEST_F(FilesTest, AFifoOrAFolderIsRefusedWithoutWaiting) {
  const auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Opening a FIFO for reading would wait for a writer forever.
  EXPECT_EQ(eng::Files::Read(fifo, bytes, 100, &why), eng::ReadStatus::Failed);
  EXPECT_EQ(why, "not a regular file");
  EXPECT_EQ(eng::Files::Read(dir, bytes, 100, &why), eng::ReadStatus::Failed);
}

TEST_F(FilesTest, BackupsStaleTemporariesAndCopiesMovedAside) {
  const auto path = dir / "save.bin";
  const auto backup = eng::Files::BackupPath(path);
  EXPECT_EQ(backup, dir / "save.bin.bak");
  auto write = [&](std::string_view text) {
    return eng::Files::WriteAtomicQuiet(path, AsBytes(text), /*keepBackup=*/true).ok;
  };
  ASSERT_TRUE(write("one"));
  EXPECT_FALSE(std::filesystem::exists(backup));  // nothing to keep yet
  ASSERT_TRUE(write("two"));
  // One generation is kept: after "three" the backup holds "two", and "one" is gone.
  ASSERT_TRUE(write("three"));
  EXPECT_EQ(Slurp(path), "three");
  EXPECT_EQ(Slurp(backup), "two");  // the generation before, whole
  EXPECT_EQ(StrayFiles({"save.bin", "save.bin.bak"}), 0);

  // What a write killed half-way leaves behind goes at start-up, nothing else.
  Spit(dir / ".save.bin.tmp-a1b2c3", "half");
  Spit(dir / ".save.bin.bak.tmp-link", "");
  Spit(dir / ".other.tmp-zzzzzz", "not ours");
  // The two removed are the temporaries of the file and of its backup; the one belonging to
  // another file stays.
  EXPECT_EQ(eng::Files::RemoveStaleTemporaries(path), 2);
  EXPECT_EQ(StrayFiles({"save.bin", "save.bin.bak", ".other.tmp-zzzzzz"}), 0);

  // A copy moved aside never replaces an earlier one.
  std::set<std::filesystem::path> kept;
  for (const char* text : {"bad 1", "bad 2"}) {
    Spit(path, text);
    std::string error;
    // Both rounds use the same tag, so the names must differ by what follows "damaged-", or the
    // second copy would replace the first.
    const auto to = eng::Files::MoveAside(path, "damaged", &error);
    ASSERT_TRUE(to.has_value()) << error;
    EXPECT_EQ(Slurp(*to), text);
    EXPECT_NE(to->filename().string().find("save.bin.damaged-"), std::string::npos);
    kept.insert(*to);
  }
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path));
}
