#pragma once
// Start-up shared by the game binary and the scenario tests: engine set-up,
// every component type, the frame hooks, and the first scene.
#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

struct BootOptions {
  std::string resourceDir;  ///< resources/ folder; empty keeps the built-in default
  std::string dataDir;      ///< persistent data folder; empty: $XDG_DATA_HOME/kelvo
  std::string scene = "loading";
  std::optional<std::uint32_t> seed;
  bool offline = false;
  std::string bridge = "desktop";  ///< "none", "desktop" or "fake"
  /// A JSON object of texts published as remote settings at start (optional).
  std::string remoteSettingsFile;
};

/// Sets everything up and asks for the first scene, which opens at the end of
/// the first frame. False with a message when the resources cannot be found.
bool Boot(const BootOptions& options, std::string* error);

/// Destroys every object and resets every static store of the engine and the
/// game to the state of a fresh process (tests call it between cases): every
/// store that joined eng::StateRegistry, top layer first.
void ResetAll();

/// Writes whatever is pending (stored preferences) before the process ends.
void Shutdown();

}  // namespace kelvo
