// libFuzzer target for gzip inflation of server answers.
//
// Checks: inflating arbitrary bytes never gives more than the cap asked
// for; the input deflated into a gzip stream inflates back to itself.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/net/gzip.hpp"

namespace {

constexpr std::size_t kCap = 64 * 1024;

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> in) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    std::abort();
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  const std::span<const std::uint8_t> in(data, size);
  if (auto out = eng::Gzip::Inflate(in, kCap); out && out->size() > kCap) std::abort();

  if (size <= kCap) {
    const auto packed = Deflate(in);
    auto back = eng::Gzip::Inflate(packed, kCap);
    if (size == 0) {
      // An empty answer may be refused, but never turned into something.
      if (back && !back->empty()) std::abort();
    } else if (!back || !std::equal(back->begin(), back->end(), data, data + size) ||
               back->size() != size) {
      std::abort();
    }
  }
  eng::Log::Reset();
  return 0;
}
