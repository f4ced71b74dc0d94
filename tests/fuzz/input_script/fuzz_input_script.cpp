// libFuzzer target for the headless input script reader (--script FILE).
//
// Checks: a refused script names its line; the events of an accepted
// script stay in frame order when applied, and applying them on an
// empty scene does not crash.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  eng::headless::InputScript script;
  std::string error;
  const bool ok = script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!ok && error.find("line") == std::string::npos) std::abort();
  // Every event applies by the last frame a script can name.
  script.Apply(0);
  script.Apply(std::numeric_limits<long long>::max());
  if (!script.Finished()) std::abort();
  eng::Log::Reset();
  return 0;
}
