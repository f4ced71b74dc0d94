// Finds and opens the window module beside the running executable.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/desktop/window_module.hpp"

namespace eng::desktop {

std::unique_ptr<WindowBackend> LoadWindowBackend(std::string* error) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path file =
      (ec ? std::filesystem::path(".") : exe.parent_path()) / "kelvo_window.so";
  // Every symbol now: a module that does not fit this executable fails here,
  // with the loader's message, and not in the middle of a frame.
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    if (error) *error = "cannot load " + file.string() + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto factory = reinterpret_cast<WindowFactory>(::dlsym(module, kWindowFactory));
  if (!factory) {
    if (error) *error = file.string() + " has no " + kWindowFactory;
    ::dlclose(module);
    return nullptr;
  }
  // The module stays loaded to the end of the process: the backend's code,
  // and callbacks it plugged into the frame, live in it.
  return std::unique_ptr<WindowBackend>(factory());
}

}  // namespace eng::desktop
