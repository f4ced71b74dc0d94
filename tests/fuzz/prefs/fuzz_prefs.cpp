// libFuzzer target for the stored preferences reader (the text of
// prefs.json). Nothing touches the disk.
//
// Checks: what the reader accepts is written out as a text that reads back
// to the same entries and is written the same again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "platform/store/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  eng::Prefs::Reset();
  std::string error;
  if (!eng::Prefs::LoadText(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string text = eng::Prefs::Text();
  if (!eng::Prefs::LoadText(text, &error)) std::abort();
  if (eng::Prefs::Text() != text) std::abort();
  eng::Log::Reset();
  return 0;
}
