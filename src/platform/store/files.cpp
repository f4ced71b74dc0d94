#include "platform/store/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
  const int fd = OpenRetry(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();

  auto fail = [&](const std::string& step, int err, int fd) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    Log::Error("Cannot write " + path.string() + ": " + step + ": " + ErrnoText(err));
    return false;
  };

  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    Log::Error("Cannot write " + path.string() + ": creating a temporary file in " + dir.string() +
               ": " + ErrnoText(err));
    return false;
  }
  if (!WriteFully(fd, bytes.data(), bytes.size())) return fail("writing", errno, fd);
  if (::fsync(fd) != 0) return fail("flushing", errno, fd);
  if (::close(fd) != 0) return fail("closing", errno, -1);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("replacing the old file", errno, -1);

  // The rename is only durable once the folder itself is flushed. The new
  // contents are in place either way, so a folder that cannot be flushed
  // (some file systems refuse) is a warning, not a failed write.
  const int dfd = OpenRetry(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0 || ::fsync(dfd) != 0)
    Log::Warning("Cannot flush the folder " + dir.string() + " after writing " + path.string() +
                 ": " + ErrnoText(errno));
  if (dfd >= 0) ::close(dfd);
  return true;
}

bool Files::WriteTextAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomic(path, std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace eng
