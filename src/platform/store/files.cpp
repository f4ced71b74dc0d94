#include "platform/store/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/core/log.hpp"

namespace eng {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

int OpenRetry(const char* path, int flags) {
  int fd;
  do fd = ::open(path, flags);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int (*g_fsync)(int) = &::fsync;

// A flush interrupted by a signal has not failed: do it again.
bool SyncRetry(int fd) {
  int r;
  do r = g_fsync(fd);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

int RenameRetry(const char* from, const char* to) {
  int r;
  do r = ::rename(from, to);
  while (r != 0 && errno == EINTR);
  return r;
}

// Temporary files of a write of `path`: ".<name>.tmp-XXXXXX" beside it.
std::string TempPrefix(const std::filesystem::path& path) {
  return "." + path.filename().string() + ".tmp-";
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ReadStatus Files::Read(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                       std::size_t maxBytes, std::string* error) {
  out.clear();
  auto fail = [&](ReadStatus status, std::string why) {
    if (error) *error = std::move(why);
    out.clear();
    return status;
  };
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer forever.
  const int fd = OpenRetry(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return fail(ReadStatus::Missing, ErrnoText(err));
    return fail(ReadStatus::Failed, ErrnoText(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(ReadStatus::Failed, ErrnoText(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadStatus::Failed, "not a regular file");
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(ReadStatus::TooLarge, std::to_string(st.st_size) + " bytes, more than the " +
                                          std::to_string(maxBytes) + " allowed");
  }
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // The size can change under us; read to the end, never past maxBytes.
  for (;;) {
    if (got == out.size()) {
      if (out.size() >= maxBytes) {
        std::uint8_t probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n > 0) {
          ::close(fd);
          return fail(ReadStatus::TooLarge,
                      "more than the " + std::to_string(maxBytes) + " bytes allowed");
        }
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      out.resize(std::min(maxBytes, std::max<std::size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(ReadStatus::Failed, ErrnoText(err));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return ReadStatus::Ok;
}

std::optional<std::vector<std::uint8_t>> Files::ReadAll(const std::filesystem::path& path,
                                                        std::size_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (Read(path, bytes, maxBytes, &why)) {
    case ReadStatus::Ok:
      return bytes;
    case ReadStatus::Missing:
      return std::nullopt;
    case ReadStatus::TooLarge:
    case ReadStatus::Failed:
      Log::Error("Cannot read " + path.string() + ": " + why);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> Files::ReadText(const std::filesystem::path& path,
                                           std::size_t maxBytes) {
  auto bytes = ReadAll(path, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const WriteResult r = WriteAtomicQuiet(path, bytes);
  if (!r.ok) Log::Error("Cannot write " + path.string() + ": " + r.error);
  if (!r.warning.empty()) Log::Warning(r.warning);
  return r.ok;
}

void Files::SetSyncForTests(int (*sync)(int)) { g_fsync = sync ? sync : &::fsync; }

std::filesystem::path Files::BackupPath(const std::filesystem::path& path) {
  std::filesystem::path b = path;
  b += ".bak";
  return b;
}

WriteResult Files::WriteAtomicQuiet(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, bool keepBackup) {
  WriteResult r;
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmp = (dir / (TempPrefix(path) + "XXXXXX")).string();

  auto fail = [&](const std::string& step, int err, int fd) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    r.error = step + ": " + ErrnoText(err);
    return r;
  };

  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    r.error = "creating a temporary file in " + dir.string() + ": " + ErrnoText(errno);
    return r;
  }
  if (!WriteFully(fd, bytes.data(), bytes.size())) return fail("writing", errno, fd);
  if (!SyncRetry(fd)) return fail("flushing", errno, fd);
  // close() is not retried on EINTR: the descriptor is gone either way.
  if (::close(fd) != 0 && errno != EINTR) return fail("closing", errno, -1);

  if (keepBackup) {
    // The file being replaced becomes the backup under a second name (a hard
    // link, so no copy): the target name never stops holding a whole file.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      const std::string bak = BackupPath(path).string();
      const std::string link = (dir / (TempPrefix(BackupPath(path)) + "link")).string();
      ::unlink(link.c_str());
      if (::link(path.c_str(), link.c_str()) == 0) {
        if (RenameRetry(link.c_str(), bak.c_str()) != 0) {
          r.warning = "Cannot keep the backup " + bak + ": " + ErrnoText(errno);
          ::unlink(link.c_str());
        }
      } else if (RenameRetry(path.c_str(), bak.c_str()) != 0) {
        // No hard links here: move it instead (a moment without the file,
        // which the reader covers by reading the backup).
        r.warning = "Cannot keep the backup " + bak + ": " + ErrnoText(errno);
      }
    }
  }
  if (RenameRetry(tmp.c_str(), path.c_str()) != 0) return fail("replacing the old file", errno, -1);

  // The rename is only durable once the folder itself is flushed. The new
  // contents are in place either way, so a folder that cannot be flushed
  // (some file systems refuse) is a warning, not a failed write.
  const int dfd = OpenRetry(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0 || !SyncRetry(dfd))
    r.warning = "Cannot flush the folder " + dir.string() + " after writing " + path.string() +
                ": " + ErrnoText(errno);
  if (dfd >= 0) ::close(dfd);
  r.ok = true;
  return r;
}

int Files::RemoveStaleTemporaries(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const std::string mine = TempPrefix(path);
  const std::string backup = TempPrefix(BackupPath(path));
  int removed = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(mine) && !name.starts_with(backup)) continue;
    std::error_code rm;
    if (std::filesystem::remove(e.path(), rm)) ++removed;
  }
  return removed;
}

std::optional<std::filesystem::path> Files::MoveAside(const std::filesystem::path& path,
                                                      std::string_view tag, std::string* error) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path.string() + "." + std::string(tag) + "-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string to = n == 1 ? base : base + "-" + std::to_string(n);
    // link() refuses an existing name, so an earlier copy is never replaced;
    // a FIFO or a device is moved by name as well.
    if (::link(path.c_str(), to.c_str()) == 0) {
      ::unlink(path.c_str());
      return std::filesystem::path(to);
    }
    if (errno == EEXIST) continue;
    // No hard links (or not a file we may link): rename, after checking the
    // name is free.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) continue;
    if (RenameRetry(path.c_str(), to.c_str()) == 0) return std::filesystem::path(to);
    if (error) *error = ErrnoText(errno);
    return std::nullopt;
  }
  if (error) *error = "too many copies already kept";
  return std::nullopt;
}

bool Files::WriteTextAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomic(path, std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace eng
