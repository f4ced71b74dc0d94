#pragma once
// The window backend as a module of its own (kelvo_window.so beside the
// executable), loaded only when a window is asked for: a headless process
// never maps SDL2, its codecs and the display libraries.
//
// The module takes the engine from the executable that loads it, so there is
// one world, one log and one set of resources either way.
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/desktop_backend.hpp"

namespace eng::desktop {

/// What a process does with the window: DesktopBackend behind a table the
/// module fills in.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual bool Init(const DesktopConfig& cfg, std::string* error) = 0;
  virtual void Run(const std::function<bool()>& stop) = 0;
  virtual DesktopStats Stats() const = 0;
  virtual void Shutdown() = 0;
};

/// The module's one entry point (extern "C", found by name).
inline constexpr const char* kWindowFactory = "kelvo_make_window_backend";
using WindowFactory = WindowBackend* (*)();

/// Loads the module beside the executable and makes its backend; null with
/// *error naming the file and what the loader said when it cannot.
std::unique_ptr<WindowBackend> LoadWindowBackend(std::string* error);

}  // namespace eng::desktop
