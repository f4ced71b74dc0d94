#include "platform/store/data_folder.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/core/log.hpp"

namespace eng {
namespace {
struct FolderState {
  std::filesystem::path path;
  bool chosen = false;
  bool created = false;
};
std::uint64_t generation = 1;  // survives Reset, so a reset folder is a new one
FolderState& Folder() {
  static FolderState s;
  return s;
}

std::filesystem::path DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "kelvo";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "kelvo";
  // No home at all (a bare service account): keep the data beside the working folder.
  return std::filesystem::current_path() / "kelvo-data";
}

void EnsureCreated(FolderState& s) {
  if (s.created) return;
  s.created = true;  // one attempt (and one error) per chosen folder
  std::error_code ec;
  std::filesystem::create_directories(s.path, ec);
  if (ec) Log::Error("Cannot create the data folder " + s.path.string() + ": " + ec.message());
}
}  // namespace

void DataFolder::SetPath(const std::filesystem::path& path) {
  auto& s = Folder();
  s.path = path;
  ++generation;
  s.chosen = true;
  s.created = false;
  EnsureCreated(s);
}

const std::filesystem::path& DataFolder::Path() {
  auto& s = Folder();
  if (!s.chosen) {
    s.path = DefaultPath();
    s.chosen = true;
    s.created = false;
  }
  EnsureCreated(s);
  return s.path;
}

void DataFolder::Reset() {
  Folder() = FolderState{};
  ++generation;
}

std::uint64_t DataFolder::Generation() { return generation; }

}  // namespace eng
