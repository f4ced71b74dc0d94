// Gzip inflation, MD5 and percent-encoding.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/http_server.hpp"
#include "platform/core/log.hpp"
#include "platform/net/gzip.hpp"
#include "platform/net/md5.hpp"
#include "platform/net/url_encode.hpp"

namespace {

using eng::Gzip;
using eng::Log;
using eng::LogLevel;

// Checks Gzip::Inflate, Md5Hex and UrlEncode against outputs known beforehand. Packed input comes
// from the test server's Gzip helper or from ZlibWrapped, and Bytes and Text convert between
// strings and the byte vectors that Inflate works with. The fixture captures the log, because a
// refused gzip input must also leave one error line, while good input must leave none. Most checks
// are tables of cases, with the sizes chosen on both sides of a limit.
std::vector<std::uint8_t> Bytes(std::string_view s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}
std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::string ZlibWrapped(std::string_view data) {
  // compressBound gives the largest size the packed data can need. compress2 then overwrites size
  // with the length really used, and the resize below cuts off the unused tail.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

class NetCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEcho(false);
    Log::StartCapture();
  }
  // Echo is a process-wide setting, so it is switched back on for the tests that follow.
  void TearDown() override {
    Log::Reset();
    Log::SetEcho(true);
  }
};

TEST_F(NetCodecTest, GzipInflatesWhatServersSend) {
  std::string binary(100 * 1024, '\0');
  // Makes 102400 bytes that use the whole byte range, NUL included. The cast keeps the low eight
  // bits: for i = 32, 4192 ^ 1 is 0x1061 and gives 0x61.
  for (std::size_t i = 0; i < binary.size(); ++i)
    binary[i] = static_cast<char>((i * 131) ^ (i >> 5));
  struct Case {
    const char* name;
    std::string packed;
    std::string expected;
  };
  // An empty payload is still a valid stream, so it must give a present but empty result, unlike a
  // failure. Inflate must also take a zlib header in place of a gzip one, and join consecutive
  // gzip members into one output.
  const Case cases[] = {
      {"text", eng::test::HttpServer::Gzip("{\"data\":{\"tm\":5}}"), "{\"data\":{\"tm\":5}}"},
      {"empty payload", eng::test::HttpServer::Gzip(""), ""},
      {"binary", eng::test::HttpServer::Gzip(binary), binary},
      {"zlib header", ZlibWrapped("zlib body"), "zlib body"},
      {"two members", eng::test::HttpServer::Gzip("ab") + eng::test::HttpServer::Gzip("cd"),
       "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = Gzip::Inflate(Bytes(c.packed));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(Text(*out), c.expected);
  }
  EXPECT_EQ(Log::CountContaining(LogLevel::Error, "gzip"), 0);
}

TEST_F(NetCodecTest, GzipRefusesDamagedAndOversizedInput) {
  const std::string text(10000, 'x');
  const std::string packed = eng::test::HttpServer::Gzip(text);
  // Inflates to one byte more than the default cap.
  const std::string bomb = eng::test::HttpServer::Gzip(std::string(Gzip::kDefaultMaxOut + 1, '\0'));
  std::string flipped = packed;
  // XOR with a non-zero value is certain to change the byte, whatever the compressor put there.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  // The gzip trailer is eight bytes, four of CRC and then four of length, so the fifth byte from
  // the end is the last one of the CRC.
  flipped[flipped.size() - 5] =
      static_cast<char>(flipped[flipped.size() - 5] ^ 0x5a);  // CRC/length trailer
  struct Case {
    const char* name;
    std::string input;
    std::size_t maxOut;
    bool ok;
  };
  // The cap is inclusive: the 10000 bytes of text pass with maxOut 10000 and are refused with
  // 9999. Cutting four bytes removes the length field but leaves the CRC, and that must already
  // count as damage.
  const Case cases[] = {
      {"empty", "", Gzip::kDefaultMaxOut, false},
      {"not gzip", "<html>error page</html>", Gzip::kDefaultMaxOut, false},
      {"truncated", packed.substr(0, packed.size() / 2), Gzip::kDefaultMaxOut, false},
      {"missing trailer", packed.substr(0, packed.size() - 4), Gzip::kDefaultMaxOut, false},
      {"damaged", flipped, Gzip::kDefaultMaxOut, false},
      {"output at the cap", packed, text.size(), true},
      {"output over the cap", packed, text.size() - 1, false},
      {"over the default cap", bomb, Gzip::kDefaultMaxOut, false},
      {"input over 1 MiB", std::string(Gzip::kMaxInput + 1, '\x1f'), Gzip::kDefaultMaxOut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the count below covers this input alone: one error line for a
    // refusal, none for a success.
    Log::ClearCaptured();
    const auto out = Gzip::Inflate(Bytes(c.input), c.maxOut);
    EXPECT_EQ(out.has_value(), c.ok);
    EXPECT_EQ(Log::CountContaining(LogLevel::Error, "gzip"), c.ok ? 0 : 1);
  }
}

TEST_F(NetCodecTest, Md5MatchesTheReferenceDigests) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(eng::Md5Hex(text), digest) << text;
  // Lengths either side of where the padding needs a second block, and of a
  // whole block: the alphabet repeated to each length.
  const std::pair<std::size_t, const char*> lengths[] = {
      {55, "0d7ae056b2f015cd7dc67494efd658f1"},  {56, "31fcfb5165169eb55898e7e4cf34d19a"},
      {63, "1b30c0670c15e7da3c2ba7bce77ebe99"},  {64, "a2eaf6295c32adc403865fd96a2f182b"},
      {65, "eba2cce0ca8df47e62414a736b3105a2"},  {119, "b05187e08da41fa3ef16bd56afaafd99"},
      {120, "62af9b597a9f55e16ab2b897387fc052"}, {128, "3e8c1ccbd71838ef3df4b72e57fb9bf6"},
  };
  // MD5 appends one marker byte and an eight-byte length. 55 + 9 = 64 still fits one block while
  // 56 spills into a second; 119 and 120 are the same edge one block later.
  for (const auto& [length, digest] : lengths) {
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(eng::Md5Hex(text), digest) << length;
  }
  // Every byte value, NUL and the high half included, three times over.
  std::string bytes;
  // 3 * 256 = 768 bytes are exactly twelve blocks of 64, so the padding takes a block of its own.
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  EXPECT_EQ(eng::Md5Hex(bytes), "e6899eaaf06fd702f3ed3f988eb19362");
}

TEST_F(NetCodecTest, UrlEncodeKeepsOnlyUnreservedCharacters) {
  // Escapes work byte by byte with upper-case hex digits, so two characters of three UTF-8 bytes
  // each become six escapes. The last input needs its explicit length of 2, or it would end at the
  // NUL.
  const std::pair<std::string, const char*> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g"},
      {"100%", "100%25"},
      {"\xe4\xbd\xa0\xe5\xa5\xbd", "%E4%BD%A0%E5%A5%BD"},
      {std::string("\0\xff", 2), "%00%FF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(eng::UrlEncode(in), out) << in;
}

}  // namespace
