// The log: outside text escaped and capped, a NUL never ending a line, and
// ordinary lines on stderr only when verbose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/text_escape.hpp"

namespace {

using eng::Log;

// Everything written to stderr while `fn` runs.
template <class F>
std::string Stderr(F fn) {
  std::fflush(stderr);
  FILE* tmp = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(tmp), 2);
  fn();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string out;
  std::rewind(tmp);
  for (int c; (c = std::fgetc(tmp)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(tmp);
  return out;
}

TEST(Log, OutsideTextIsEscapedAndCapped) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::size_t cap;
    std::string out;
  };
  const Case cases[] = {
      {"plain text", 200, "plain text"},
      {"中文 ok", 200, "中文 ok"},
      {"a\nb\r\tc", 200, R"(a\nb\r\tc)"},
      {"forged\n[error] line", 200, R"(forged\n[error] line)"},
      {"\x1b[2J\x1b]0;title\x07", 200, R"(\x1b[2J\x1b]0;title\x07)"},
      {"nul\0after"s, 200, R"(nul\0after)"},
      {R"(back\slash)", 200, R"(back\\slash)"},
      {"\xff\xfe bad \xc3", 200, R"(\xff\xfe bad \xc3)"},
      {"c1 \xc2\x9b"
       "31m",
       200, R"(c1 \xc2\x9b31m)"},
      {"rtl \xe2\x80\xae", 200, R"(rtl \xe2\x80\xae)"},
      {"0123456789", 4, "0123... (10 bytes)"},
      {"ab中", 4, "ab... (5 bytes)"},  // a character is never split
      {"", 200, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Log::Escaped(c.in, c.cap), c.out) << c.in;
  EXPECT_EQ(Log::Escaped(std::string(200000, 'x')).size(),
            Log::kMaxOutsideText + std::string("... (200000 bytes)").size());
}

// The one UTF-8 reader behind the log's escaping and the JSON writer.
TEST(Utf8, OnlyWellFormedSequencesAreRead) {
  struct Case {
    const char* in;
    std::size_t length;
    char32_t codePoint;
  };
  const Case cases[] = {
      {"\xC2\x80", 2, 0x80},
      {"\xE4\xB8\xAD", 3, 0x4E2D},
      {"\xF0\x9F\x90\x9D", 4, 0x1F41D},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xC0\x80", 0, 0},          // overlong
      {"\xE0\x80\x80", 0, 0},      // overlong
      {"\xF0\x80\x80\x80", 0, 0},  // overlong
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xE4\xB8", 0, 0},          // cut short
      {"\x80", 0, 0},              // stray continuation byte
      {"\xE4x\xAD", 0, 0},         // broken continuation
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(eng::Utf8SequenceAt(c.in, 0, &cp), c.length) << c.in;
    EXPECT_EQ(cp, c.codePoint) << c.in;  // left alone when the bytes are not one
  }
}

TEST(Log, ANulDoesNotCutTheLine) {
  Log::Reset();
  Log::SetEcho(true);
  const std::string err = Stderr([] { Log::Warning(std::string("before\0after", 12)); });
  EXPECT_EQ(err, std::string("[warn] before\0after\n", 20));
  Log::Reset();
}

TEST(Log, OrdinaryLinesReachStderrOnlyWhenVerbose) {
  Log::Reset();
  Log::SetEcho(true);
  Log::StartCapture();
  std::string quiet = Stderr([] {
    Log::Info("chatter");
    Log::Milestone("load scene menu");
    Log::Warning("careful");
  });
  EXPECT_EQ(quiet, "[info] load scene menu\n[warn] careful\n");
  EXPECT_EQ(Log::CountContaining(eng::LogLevel::Info, "chatter"), 1) << "tests still see it";

  Log::StopCapture();
  EXPECT_FALSE(Log::InfoEnabled()) << "nobody would read a large ordinary text";
  Log::SetVerbose(true);
  EXPECT_TRUE(Log::InfoEnabled());
  EXPECT_EQ(Stderr([] { Log::Info("chatter"); }), "[info] chatter\n");

  // A publish build silences ordinary lines, milestones included.
  Log::SetInfoEnabled(false);
  EXPECT_EQ(Stderr([] {
              Log::Info("chatter");
              Log::Milestone("load scene menu");
            }),
            "");
  Log::Reset();
}

}  // namespace
