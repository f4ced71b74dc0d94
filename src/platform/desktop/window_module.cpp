// The module's entry point: the window backend behind WindowBackend.
#include "platform/desktop/window_module.hpp"

namespace {

class ModuleBackend final : public eng::desktop::WindowBackend {
 public:
  bool Init(const eng::desktop::DesktopConfig& cfg, std::string* error) override {
    return backend_.Init(cfg, error);
  }
  void Run(const std::function<bool()>& stop) override { backend_.Run(stop); }
  eng::desktop::DesktopStats Stats() const override { return backend_.Stats(); }
  void Shutdown() override { backend_.Shutdown(); }

 private:
  eng::desktop::DesktopBackend backend_;
};

}  // namespace

// The name must equal kWindowFactory, which dlsym looks up as text: extern "C" prevents mangling,
// and default visibility keeps the symbol exported.
extern "C" __attribute__((visibility("default"))) eng::desktop::WindowBackend*
kelvo_make_window_backend() {
  // Ownership passes to the caller; LoadWindowBackend wraps the pointer in a unique_ptr.
  return new ModuleBackend();
}
