// The request queue and transport against a scripted local HTTP server:
// signing, the server clock, logging, time-outs, the queue's order and
// failure rules, retries and gzip answers.
#include <zlib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/http_server.hpp"
#include "net/commands.hpp"
#include "net/net.hpp"
#include "net_fixture.hpp"

namespace kelvo_test {
namespace {

using eng::test::HttpResponse;
using eng::test::HttpServer;
using kelvo::Helper;
using kelvo::Net;
using kelvo::NetCommand;
using kelvo::NetGetCommand;

// Returns the value as it stands in the query, with escapes left in, or an empty string if the key
// is absent. Keys are compared only at the start of each part, so "s" does not match inside "ts=".
// For "w=save&ts=5" and "ts", the second part starts at 7 and the value is the one character at
// 10.
std::string QueryValue(const std::string& query, const std::string& key) {
  const std::string k = key + "=";
  std::size_t pos = 0;
  while (pos < query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    if (query.compare(pos, k.size(), k) == 0)
      return query.substr(pos + k.size(), end - pos - k.size());
    pos = end + 1;
  }
  return {};
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A gzip stream of `size` zero bytes, compressed by streaming (a bomb: tiny in, huge out).
std::vector<std::uint8_t> GzipZeros(std::size_t size) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> in(64 * 1024, 0), out;
  std::vector<std::uint8_t> chunk(64 * 1024);
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t n = std::min(left, in.size());
    left -= n;
    // The last block must go in with Z_FINISH, or the stream has no proper end. For 64 MiB that is
    // the 1024th block of 64 KiB. A size of 0 still makes one pass with Z_FINISH.
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(n);
    // A completely filled chunk means there may be more output waiting, so deflate is called again
    // until it leaves some room.
    do {
      zs.next_out = chunk.data();
      zs.avail_out = static_cast<uInt>(chunk.size());
      deflate(&zs, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zs);
  return out;
}

// A command whose request name is chosen by the test and which counts its completions, so a test
// can see one that is missing or doubled.
class Probe : public NetGetCommand {
 public:
  explicit Probe(std::string name) : name_(std::move(name)) {}
  std::string GetUrl() override { return name_; }
  void OnComplete() override {
    NetGetCommand::OnComplete();
    ++completions;
  }
  int completions = 0;

 private:
  std::string name_;
};

class TransportTest : public NetTest {
 protected:
  // Only the scripted server is started here. The tests create the Net object themselves, since
  // some want a closed port or no address, and those that call LoadComplete directly need none.
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_TRUE(server_.Start());
  }
  HttpServer server_;
};

TEST_F(TransportTest, AddressAndTokenSignTheSameStampAndTheDeviceAsSent) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  // This id is not sent as it is: "webgl" goes out in its place, and the token below must be made
  // with the name that was sent.
  Net::SetDeviceIdForTests("n/a");
  server_.Route("/qlv2", HttpResponse::Text(200, R"({"data":{}})"));
  Helper::SetDeviceClockForTests([] { return 1'700'000'000u; });
  // Device and server time are set equal, which pins the stamp to exactly 1700000000.
  Helper::SetServerDelta(1'700'000'000u);
  bool done = false;
  Net::Request(
      "save", [&](const eng::JSONNode&) { done = true; }, "&vid=a%26b", nullptr);
  ASSERT_TRUE(StepUntil([&] { return done; }));
  ASSERT_EQ(server_.Requests().size(), 1u);
  const std::string q = server_.Requests()[0].query;
  EXPECT_EQ(QueryValue(q, "w"), "save");
  EXPECT_EQ(QueryValue(q, "did"), "webgl");
  EXPECT_EQ(QueryValue(q, "ts"), "1700000000");
  EXPECT_EQ(QueryValue(q, "vid"), "a%26b");
  // token = md5(word, ts, did, query as sent, number, name)
  EXPECT_EQ(QueryValue(q, "token"), Helper::Md5Sum("kv21700000000webgl&vid=a%26b48611save"));
  EXPECT_EQ(server_.Requests()[0].Header("Accept-Encoding"), "gzip");
}

TEST_F(TransportTest, ServerClockFromDataByTheTransportAndFromTheTopByTheCommand) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  Helper::SetDeviceClockForTests([] { return 1'000'000u; });
  struct Case {
    std::string body;
    bool viaCommand;
    std::uint32_t expected;
  } cases[] = {
      {R"({"data":{"tm":1000500}})", false, 1'000'500u},   // inside "data": transport
      {R"({"tm":1000700,"data":{}})", false, 1'000'000u},  // top level, direct request: ignored
      {R"({"tm":1000700,"data":{}})", true, 1'000'700u},   // top level, command: applied
      {R"({"tm":0,"data":{"tm":-5}})", true, 1'000'000u},  // 0 and below ignored
      {R"({"tm":"soon","data":{"tm":[1]}})", true, 1'000'000u},  // wrong types ignored
  };
  // The clock is set back before each case, so a time applied by the previous one cannot carry
  // over. An expected value of 1'000'000 therefore means the answer changed nothing.
  for (const Case& c : cases) {
    Helper::SetServerDelta(1'000'000u);
    server_.Route("/qlv2", HttpResponse::Text(200, c.body));
    // A Probe passes through the queue and the command's own handling of the answer, while a
    // direct request sees only the transport. The same body can therefore give two results, as
    // cases two and three show.
    if (c.viaCommand) {
      auto cmd = std::make_shared<Probe>("top100");
      cmd->DoIt();
      ASSERT_TRUE(StepUntil([&] { return cmd->IsComplete(); })) << c.body;
    } else {
      bool done = false;
      Net::Request(
          "x", [&](const eng::JSONNode&) { done = true; }, "", nullptr);
      ASSERT_TRUE(StepUntil([&] { return done; })) << c.body;
    }
    EXPECT_EQ(Helper::TimeStamp(), c.expected) << c.body;
  }
}

TEST_F(TransportTest, ResponsesFrom20000CharactersAreLoggedAsBig) {
  // One size on each side of the limit.
  for (std::size_t size : {19'999u, 20'000u}) {
    eng::Log::ClearCaptured();
    std::string body = R"({"data":")";
    // The opening text has 9 characters and the closing text 2, so 20,000 needs 19,989 letters.
    // The size is asserted because one character too many or too few would test the wrong side.
    body += std::string(size - body.size() - 2, 'x');
    body += "\"}";
    ASSERT_EQ(body.size(), size);
    Net::LoadComplete(
        "u", false, Bytes(body), [](const eng::JSONNode&) {}, nullptr);
    EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Info, "Big Response"),
              size >= 20'000 ? 1 : 0)
        << size;
  }
}

TEST_F(TransportTest, BadAnswersReportAnErrorAndAnEmptyBodyAlsoCompletesEmpty) {
  int errors = 0, completes = 0;
  // For the empty text both callbacks run: one error and one completion with an empty answer.
  for (const char* text : {"not json", "{\"a\":", ""}) {
    errors = completes = 0;
    Net::LoadComplete(
        "u", false, Bytes(text), [&](const eng::JSONNode&) { ++completes; }, [&] { ++errors; });
    EXPECT_EQ(errors, 1) << text;
    EXPECT_EQ(completes, std::string(text).empty() ? 1 : 0) << text;
  }
  // The log is not cleared between the texts, so each of the three must have added its own line.
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "Bad Answer"), 3);
}

TEST_F(TransportTest, AServersTextReachesTheLogEscapedAndCut) {
  // Holds a line break and a terminal control sequence, which would start a false log line or
  // clear the screen if written raw, followed by 50,000 letters to force the cut.
  const std::string forged = "oops\n[error] forged\x1b[2J" + std::string(50'000, 'y');
  Net::LoadComplete(
      "u", false, Bytes(forged), [](const eng::JSONNode&) {}, [] {});
  int seen = 0;
  for (const auto& e : eng::Log::Captured()) {
    const std::size_t at = e.text.find("Bad Answer: ");
    if (at == std::string::npos) continue;
    ++seen;
    const std::string quoted = e.text.substr(at);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    // In the raw string \n and \x1b are plain characters, the escaped form the log must show.
    EXPECT_EQ(quoted.rfind(R"(Bad Answer: oops\n[error] forged\x1b[2J)", 0), 0u)
        << quoted.substr(0, 60);
    EXPECT_EQ(quoted.find_first_of("\n\x1b"), std::string::npos);
    EXPECT_LT(quoted.size(), 2'100u);
  }
  // Makes sure the checks in the loop ran at all, and that the answer was logged in one piece.
  EXPECT_EQ(seen, 1);
}

TEST_F(TransportTest, AnExchangeOpenPast60SecondsFailsOnceAndItsLateAnswerIsIgnored) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  server_.Route("/qlv2", HttpResponse::NeverAnswer());
  int errors = 0, completes = 0;
  Net::Request(
      "slow", [&](const eng::JSONNode&) { ++completes; }, "", [&] { ++errors; });
  // At 1/60 s a frame, 60 * 59 frames are 59 seconds of game time, just short of the limit. The
  // next 120 frames bring it to 61. Only frames are stepped, so the test does not wait a real
  // minute.
  Step(60 * 59);
  EXPECT_EQ(errors, 0);
  Step(60 * 2);
  EXPECT_EQ(errors, 1);
  // Two more seconds show that the failure is not reported a second time.
  Step(120);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(completes, 0);
}

TEST_F(TransportTest, QueuedCommandsRunOneAfterTheOther) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  server_.Route("/qlv2", HttpResponse::Text(200, R"({"data":{}})"));
  auto first = std::make_shared<Probe>("one");
  auto second = std::make_shared<Probe>("two");
  first->DoIt();
  second->DoIt();
  // A command keeps position 0 while it is the one being worked on, so the next one waits at 1.
  EXPECT_EQ(Net::GetQueuePosOfCmd(first.get()), 0);
  EXPECT_EQ(Net::GetQueuePosOfCmd(second.get()), 1);
  ASSERT_TRUE(StepUntil([&] { return first->IsComplete(); }));
  // The second is only sent by the queue step after the first completed.
  EXPECT_EQ(server_.RequestCount(), 1u);
  ASSERT_TRUE(StepUntil([&] { return second->IsComplete(); }));
  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(QueryValue(server_.Requests()[1].query, "w"), "two");
  // One more frame lets the queue drop the finished command before its size is checked.
  Step();
  EXPECT_EQ(Net::QueueSize(), 0u);
  EXPECT_EQ(first->completions + second->completions, 2);
}

TEST_F(TransportTest, AFailedHeadBreaksEveryCommandBehindIt) {
  // Nothing listens on this port, so the head's connection fails without a scripted answer.
  StartNet("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()));
  auto head = std::make_shared<Probe>("a");
  auto b = std::make_shared<Probe>("b");
  auto c = std::make_shared<Probe>("c");
  head->DoIt();
  b->DoIt();
  c->DoIt();
  ASSERT_TRUE(StepUntil([&] { return Net::QueueSize() == 0; }));
  EXPECT_TRUE(head->IsFailed());
  EXPECT_TRUE(b->IsFailed());
  EXPECT_TRUE(c->IsFailed());
  // Neither of the commands behind may report a completion on its way out.
  EXPECT_EQ(b->completions + c->completions, 0);
}

TEST_F(TransportTest, AnEmptyBodyEndsAQueuedCommandOnceAsFailed) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  server_.Route("/qlv2", HttpResponse::Text(200, ""));
  auto head = std::make_shared<Probe>("a");
  auto next = std::make_shared<Probe>("b");
  head->DoIt();
  next->DoIt();
  ASSERT_TRUE(StepUntil([&] { return Net::QueueSize() == 0; }));
  EXPECT_TRUE(head->IsFailed());
  // An empty body makes LoadComplete call both the error and the completion callback, yet a queued
  // command must end only once, and as failed.
  EXPECT_EQ(head->completions, 0);
  EXPECT_TRUE(next->IsFailed());  // broken, not left waiting
}

TEST_F(TransportTest, RetriesWaitOneToSevenSeconds) {
  StartNet("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()));
  auto cmd = std::make_shared<Probe>("r");
  // With Repeat set, a failed attempt starts a wait and a new try, so the command stays unfailed
  // to the end.
  cmd->Repeat = true;
  cmd->DoIt();
  std::vector<int> waits;
  for (int attempt = 1; attempt <= 9; ++attempt) {
    // The count is checked on every frame, so the wait is read just after it was set.
    ASSERT_TRUE(StepUntil([&] { return cmd->RepeatCount() == attempt; })) << attempt;
    // Rounding takes away any fraction of a frame that has already run off, so 2.98 counts as 3.
    waits.push_back(static_cast<int>(std::lround(cmd->WaitLeft())));
  }
  // The wait equals the number of the attempt up to 7 and then stays there, which attempts 8 and 9
  // show.
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7, 7}));
  EXPECT_FALSE(cmd->IsFailed());
}

TEST_F(TransportTest, GzipAnswersGrowTheSharedBufferInReadSteps) {
  using kelvo::UnzipBuffer;
  // Just under the first size: no growth.
  std::string small = R"({"data":")" + std::string(100'000, 'a') + "\"}";
  auto gz = HttpServer::Gzip(small);
  std::string got;
  Net::LoadComplete(
      "u", true, {gz.begin(), gz.end()},
      [&](const eng::JSONNode& a) { got = a.Get("data").AsString(); }, nullptr);
  EXPECT_EQ(got.size(), 100'000u);
  EXPECT_EQ(UnzipBuffer::Length(), UnzipBuffer::kInitialSize);
  // Exactly 1,536,000 bytes: the buffer grows by one read.
  std::string big = R"({"data":")";
  // The 11 characters around the letters are taken off, so the unpacked text is exactly 1,536,000
  // bytes.
  big += std::string(1'536'000 - big.size() - 2, 'b');
  big += "\"}";
  gz = HttpServer::Gzip(big);
  eng::Log::ClearCaptured();
  Net::LoadComplete(
      "u", true, {gz.begin(), gz.end()}, [](const eng::JSONNode&) {}, nullptr);
  // A text that exactly fills the buffer still makes it grow, here by one step of 1,024 bytes.
  EXPECT_EQ(UnzipBuffer::Length(), 1'537'024u);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error,
                                      "Need resize initial unzip buffer to [1537024]"),
            1);
  // Two reads more: two more steps, each logged.
  std::string bigger = big.substr(0, big.size() - 2) + std::string(2048, 'c') + "\"}";
  // The buffer is shared and keeps its size between answers, so this one starts from 1,537,024.
  // The text has 1,538,048 bytes: one step makes it fit exactly, and the full buffer then grows
  // once more to 1,539,072.
  gz = HttpServer::Gzip(bigger);
  Net::LoadComplete(
      "u", true, {gz.begin(), gz.end()}, [](const eng::JSONNode&) {}, nullptr);
  EXPECT_EQ(UnzipBuffer::Length(), 1'539'072u);
}

TEST_F(TransportTest, AGzipBombFailsAtTheCapAndTheBufferShrinksBack) {
  using kelvo::UnzipBuffer;
  const auto bomb = GzipZeros(std::size_t{64} << 20);  // 64 MiB of zeros, ~64 KiB packed
  // Checks the premise that the packed answer is small, so that only its unpacked size can be the
  // reason for refusing it.
  ASSERT_LT(bomb.size(), 100'000u);
  int errors = 0, completes = 0;
  Net::LoadComplete(
      "u", true, bomb, [&](const eng::JSONNode&) { ++completes; }, [&] { ++errors; });
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(completes, 0);
  // The growth caused by the refused answer must not stay behind in the shared buffer.
  EXPECT_EQ(UnzipBuffer::Length(), UnzipBuffer::kInitialSize);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "refused"), 1);
}

TEST_F(TransportTest, FramesGoOnWhileTheServerIsSlow) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  auto slow = HttpResponse::Text(200, R"({"data":{}})");
  slow.delayMs = 1500;
  server_.Route("/qlv2", slow);
  bool done = false;
  Net::Request(
      "slow", [&](const eng::JSONNode&) { done = true; }, "", nullptr);
  long long frames = 0;
  // The condition runs once per frame, which makes it the frame counter too. The limit is raised
  // to 3000 because each waiting frame sleeps at least 2 ms: that gives 6 seconds or more for an
  // answer delayed by 1.5.
  ASSERT_TRUE(StepUntil(
      [&] {
        ++frames;
        return done;
      },
      3000));
  // The answer took 1.5 s of wall time; frames kept being stepped meanwhile
  // (each frame sleeps 2 ms or more, so even a loaded machine runs dozens).
  EXPECT_GT(frames, 10);
}

TEST_F(TransportTest, UntrustedLeaderboardAnswersAreReadSafely) {
  StartNet("http://127.0.0.1:" + std::to_string(server_.Port()));
  Helper::SetDeviceClockForTests([] { return 1'000'000u; });
  // Lists nested 200 deep, to show that depth alone does not upset the reader.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  struct Case {
    std::string body;
    int rows;
  } cases[] = {
      {R"({"data":{"top100":"not a list"}})", 0},
      {R"({"data":{"top100":[{"n":"no vid"},null,7,{"vid":"a"},{"vid":"b"}]}})", 2},
      {R"({"tm":99999999999999999999999,"data":{"tm":-1e300,"top100":[]}})", 0},
      {"{\"data\":" + deep + "}", 0},
      {"{\"data\":{\"top100\":[{\"vid\":\"\xff\xfe\"}]}}", 0},  // not UTF-8: refused
  };
  // `rows` counts the entries accepted. In the second case only the objects with a "vid" count,
  // "a" and "b", while the object without one, the null and the number are skipped.
  for (const Case& c : cases) {
    Helper::SetServerDelta(1'000'000u);
    server_.Route("/qlv2", HttpResponse::Text(200, c.body));
    auto cmd = std::make_shared<kelvo::CmdLogin>(nullptr);
    cmd->DoIt();
    // Some of these bodies are readable and some are refused, so either ending is accepted. What
    // matters is that the command ends.
    ASSERT_TRUE(StepUntil([&] { return cmd->IsComplete() || cmd->IsFailed(); })) << c.body;
    EXPECT_EQ(cmd->RowsRead(), c.rows) << c.body;
    // The out-of-range times in the third case must leave the clock alone, just as answers without
    // a time do.
    EXPECT_EQ(Helper::TimeStamp(), 1'000'000u) << c.body;
    // Gives the queue time to let go of the finished command before the next case.
    Step(2);
  }
}

TEST_F(TransportTest, WithoutAServerRequestsFailAtOnceAndItIsLoggedOnce) {
  StartNet("");
  auto a = std::make_shared<Probe>("a");
  a->DoIt();
  // Two frames and no longer wait: the failure must come at once and not through a time-out.
  Step(2);
  EXPECT_TRUE(a->IsFailed());
  // The scripted server is running but was never given to the client, so a request reaching it
  // would be a mistake.
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "no server requests"), 1);
}

}  // namespace
}  // namespace kelvo_test
