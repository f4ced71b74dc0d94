// libFuzzer target for the publisher's configuration answer (the text the
// configuration server sends back).
//
// Checks: no crash, no leak; a usable answer fills the maps with texts that
// the accessors hand back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.hpp"
#include "services/publisher_sdk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  kelvo::OrvSDK::ResetForTests();
  kelvo::OrvSDK::ApplyConfigAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [key, value] : kelvo::OrvSDK::orvJsonData)
    if (kelvo::OrvSDK::getConfigJsonData(key) != value) std::abort();
  (void)kelvo::OrvSDK::getConfigJson();
  eng::Log::Reset();
  return 0;
}
