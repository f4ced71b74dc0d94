#include "platform/net/gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"

namespace eng {
namespace {

std::optional<std::vector<std::uint8_t>> Fail(const std::string& why) {
  Log::Error("gzip: " + why);
  return std::nullopt;
}

// Ends the zlib stream on every way out of Inflate.
struct StreamGuard {
  z_stream* zs;
  ~StreamGuard() { inflateEnd(zs); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Gzip::Inflate(std::span<const std::uint8_t> input,
                                                       std::size_t maxOut) {
  if (input.empty()) return Fail("empty input");
  if (input.size() > kMaxInput)
    return Fail("compressed input of " + std::to_string(input.size()) +
                " bytes is over the limit of " + std::to_string(kMaxInput));

  z_stream zs{};
  // 15 + 32: largest window, and let zlib detect a gzip or a zlib header.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return Fail("cannot start the inflater");
  StreamGuard guard{&zs};

  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = static_cast<uInt>(input.size());

  // One byte of room beyond the cap tells "exactly at the cap" from "over it".
  const std::size_t limit = maxOut == SIZE_MAX ? maxOut : maxOut + 1;
  std::vector<std::uint8_t> out(std::min(limit, std::max<std::size_t>(input.size() * 4, 4096)));
  std::size_t produced = 0;

  for (;;) {
    if (produced == out.size()) out.resize(std::min(limit, out.size() * 2));
    const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT32_MAX);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (produced > maxOut) break;

    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) {
        out.resize(produced);
        return out;
      }
      // Another gzip member follows: go on with it. Anything else after the
      // end is ignored, like gzip(1) does, with a warning.
      if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b) {
        if (inflateReset(&zs) != Z_OK) return Fail("cannot restart the inflater");
        continue;
      }
      Log::Warning("gzip: " + std::to_string(zs.avail_in) +
                   " bytes after the end of the stream ignored");
      out.resize(produced);
      return out;
    }
    if (rc == Z_BUF_ERROR) {
      // No progress: either the output is full (grow and go on) or the input
      // has run out before the end of the stream.
      if (zs.avail_out == 0) continue;
      return Fail("truncated stream");
    }
    if (rc != Z_OK)
      return Fail(std::string("damaged stream: ") +
                  (zs.msg ? zs.msg : "error " + std::to_string(rc)));
    if (zs.avail_in == 0 && zs.avail_out != 0) return Fail("truncated stream");
  }
  return Fail("inflated size is over the limit of " + std::to_string(maxOut) + " bytes");
}

}  // namespace eng
