#pragma once
// The persistent data folder: save file, stored preferences, device id,
// screenshots. One folder per installation.
#include <cstdint>
#include <filesystem>

namespace eng {

class DataFolder {
 public:
  /// Uses `path` from now on (the --data-dir flag, tests) and creates it.
  static void SetPath(const std::filesystem::path& path);
  /// The folder, created on first use. Default: $XDG_DATA_HOME/kelvo, else
  /// $HOME/.local/share/kelvo (a relative XDG_DATA_HOME is ignored, as the
  /// XDG rules ask).
  static const std::filesystem::path& Path();
  /// Forgets the chosen folder; the next Path() computes the default again.
  static void Reset();
  /// Changes whenever the folder may have changed (SetPath, Reset): callers
  /// that keep paths inside the folder build them again when it moves on.
  static std::uint64_t Generation();
};

}  // namespace eng
