// Web requests against a real HTTP server on 127.0.0.1.
#include "platform/net/web_request.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/http_server.hpp"
#include "platform/core/log.hpp"
#include "platform/net/gzip.hpp"

namespace {

using eng::Log;
using eng::LogLevel;
using eng::Net;
using eng::WebRequest;
using eng::test::HttpRequest;
using eng::test::HttpResponse;
using eng::test::HttpServer;

// Drives WebRequest and Net against a local HTTP server that the fixture starts for each test. A
// test registers routes, sends requests, then calls Net::Poll through the PollUntil helpers until
// the requests finish, because completion and callbacks happen only inside Poll. Afterwards it
// compares the client's view with what the server recorded: requests seen, answers given and
// connections closed. Pattern makes bodies whose content can be checked byte for byte.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts it, so that a lost or
  // swapped piece shows. At i = 251 the sum is 1757 + 1 = 1758, whose low byte is 0xde.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return s;
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Net::Reset();
    Log::Reset();
    Log::SetEcho(false);
    Log::StartCapture();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    Net::Reset();
    server.Stop();
    Log::Reset();
    Log::SetEcho(true);
  }

  // Drives Poll like the frame loop does, until `done` or a wall-clock bound.
  bool PollUntil(const std::function<bool()>& done, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Polls before looking at the clock, so the condition gets at least one chance. Running out of
    // time returns false, and the caller asserts on it.
    while (true) {
      Net::Poll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Finished means done or failed; the callers check which.
  bool PollUntilDone(const std::vector<std::shared_ptr<WebRequest>>& reqs, double seconds = 5.0) {
    return PollUntil(
        [&] {
          for (const auto& r : reqs)
            if (!r->IsDone()) return false;
          return true;
        },
        seconds);
  }
  // Polls for a fixed time, for tests which must show that nothing more happens.
  void PollFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Net::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  HttpServer server;
};

TEST_F(NetTest, GetSendsHeadersAndLooksUpResponseHeadersWithoutCase) {
  HttpResponse res = HttpResponse::Text(200, "hello", "text/plain; charset=utf-8");
  // Two spellings of one name: the lookup ignores case and the later value wins, hence "second"
  // below.
  res.headers.emplace_back("X-Tag", "first");
  res.headers.emplace_back("x-tag", "second");
  server.Route("/info", res);

  auto req = WebRequest::Get(server.Url("/info?q=a%20b"));
  req->SetHeader("X-Client", "one");
  req->SetHeader("x-client", "two");  // replaces, whatever the case
  // Sent as it stands, the line break would start a second header. The whole header is refused
  // instead: neither name reaches the server, and one error is logged.
  req->SetHeader("X-Smuggle", "v\r\nX-Evil: 1");
  int calls = 0;
  req->OnComplete([&](WebRequest& r) {
    ++calls;
    EXPECT_EQ(&r, req.get());
  });
  req->Send();
  EXPECT_EQ(req->GetState(),
            WebRequest::State::Pending);  // Send never completes anything by itself
  EXPECT_EQ(Net::PendingCount(), 1u);
  ASSERT_TRUE(PollUntilDone({req}));

  EXPECT_EQ(req->GetState(), WebRequest::State::Done);
  EXPECT_FALSE(req->IsNetworkError());
  EXPECT_EQ(req->ResponseCode(), 200);
  EXPECT_EQ(req->Text(), "hello");
  EXPECT_EQ(req->ResponseHeader("X-TAG"), "second");
  EXPECT_EQ(req->ResponseHeader("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(req->ResponseHeader("Content-Length"), "5");
  EXPECT_FALSE(req->HasResponseHeader("X-Missing"));
  EXPECT_EQ(req->ResponseHeader("X-Missing"), "");
  EXPECT_TRUE(req->Error().empty());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Net::PendingCount(), 0u);

  const auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/info?q=a%20b");
  EXPECT_EQ(seen[0].Header("X-Client"), "two");
  // Counts both spellings, since a replaced header must go out once and not once per spelling.
  EXPECT_EQ(
      std::count_if(seen[0].headers.begin(), seen[0].headers.end(),
                    [](const auto& h) { return h.first == "X-Client" || h.first == "x-client"; }),
      1);
  EXPECT_FALSE(seen[0].HasHeader("X-Smuggle"));
  EXPECT_FALSE(seen[0].HasHeader("X-Evil"));
  EXPECT_EQ(Log::CountContaining(LogLevel::Error, "malformed header"), 1);
  // The transport asks for no compression of its own.
  EXPECT_FALSE(seen[0].HasHeader("Accept-Encoding"));
}

TEST_F(NetTest, PostSendsBodyAndContentType) {
  // Answers with what it received, for example "POST application/json 12" for the twelve bytes of
  // {"score":12}.
  server.Route("/echo", [](const HttpRequest& r) {
    return HttpResponse::Text(
        200, r.method + " " + r.Header("Content-Type") + " " + std::to_string(r.body.size()));
  });
  const std::vector<std::string> bodies = {"", "{\"score\":12}", Pattern(200 * 1024)};
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (const auto& body : bodies) {
    reqs.push_back(WebRequest::Post(server.Url("/echo"), body, "application/json"));
    reqs.back()->Send();
  }
  ASSERT_TRUE(PollUntilDone(reqs));

  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), bodies.size());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reqs[i]->ResponseCode(), 200);
    EXPECT_EQ(reqs[i]->Text(), "POST application/json " + std::to_string(bodies[i].size()));
    // The three requests are under way together and may arrive in any order, so each is found by
    // its body.
    const auto it = std::find_if(seen.begin(), seen.end(),
                                 [&](const HttpRequest& r) { return r.body == bodies[i]; });
    ASSERT_NE(it, seen.end());
    // The empty body must be announced too, with a Content-Length of 0.
    EXPECT_EQ(it->Header("Content-Length"), std::to_string(bodies[i].size()));
  }
}

TEST_F(NetTest, HttpStatusesAreAnswersAndRedirectsStayOnTheWeb) {
  server.Route("/boom", HttpResponse::Text(500, "server trouble"));
  server.Route("/moved", HttpResponse::Redirect("/final"));
  server.Route("/final", HttpResponse::Text(200, "final"));
  // Following this one would read a local file; the request must fail instead.
  server.Route("/to-file", HttpResponse::Redirect("file:///etc/hostname"));
  server.Route("/loop", HttpResponse::Redirect("/loop"));
  struct Case {
    const char* path;
    bool networkError;
    int code;
    const char* body;
  };
  // 404 and 500 are answers with a code and a body, not network errors. A redirect that may not be
  // followed, or never ends, is a network error with code 0 and no text.
  const Case cases[] = {
      {"/missing", false, 404, "no route for /missing"},
      {"/boom", false, 500, "server trouble"},
      {"/moved", false, 200, "final"},
      {"/to-file", true, 0, ""},
      {"/loop", true, 0, ""},
  };
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (const auto& c : cases) {
    reqs.push_back(WebRequest::Get(server.Url(c.path)));
    reqs.back()->Send();
  }
  ASSERT_TRUE(PollUntilDone(reqs));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(reqs[i]->IsNetworkError(), cases[i].networkError) << reqs[i]->Error();
    EXPECT_EQ(reqs[i]->ResponseCode(), cases[i].code);
    EXPECT_EQ(reqs[i]->Text(), cases[i].body);
  }
  // Only the final answer's headers are kept after a redirect.
  EXPECT_FALSE(reqs[2]->HasResponseHeader("Location"));
  // The redirect loop stops after a bounded number of hops.
  const auto loops = server.Requests();
  // The first request plus at most kMaxRedirects followed ones.
  EXPECT_LE(std::count_if(loops.begin(), loops.end(),
                          [](const HttpRequest& r) { return r.path == "/loop"; }),
            WebRequest::kMaxRedirects + 1);
}

TEST_F(NetTest, NetworkFailuresSetTheFlagAndAnErrorText) {
  server.Route("/silent", HttpResponse::NeverAnswer());
  server.Route("/drop", HttpResponse::Drop());
  HttpResponse big = HttpResponse::Text(200, Pattern(2000));
  server.Route("/big", big);
  // The same body in three framings: with its length given, in chunks, and with no length at all.
  // The cap has to hold in each, including where no header tells the size beforehand.
  big.chunked = true;
  big.chunkSize = 300;
  server.Route("/big-chunked", big);
  big.chunked = false;
  big.omitLength = true;
  server.Route("/big-unsized", big);

  struct Case {
    std::string url;
    double timeout;
    std::size_t maxBytes;
    const char* errorPart;  // "" = any text
  };
  // A zero time-out or size limit leaves the request's default in place.
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/x", 0, 0, ""},
      {server.Url("/silent"), 1.0, 0, "timed out"},
      {server.Url("/drop"), 0, 0, ""},
      {server.Url("/big"), 0, 1000, "larger than 1000 bytes"},
      {server.Url("/big-chunked"), 0, 1000, "larger than 1000 bytes"},
      {server.Url("/big-unsized"), 0, 1000, "larger than 1000 bytes"},
      {"ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x", 0, 0, ""},
      {"file:///etc/hostname", 0, 0, ""},
      {"https://127.0.0.1:" + std::to_string(server.Port()) + "/final", 0, 0,
       ""},                                           // TLS against plain HTTP
      {"http://no-such-host.invalid/x", 1.0, 0, ""},  // bounded even where the resolver is slow
  };
  std::vector<std::shared_ptr<WebRequest>> reqs;
  // Sized before any callback refers to it; each callback captures its own index by value and
  // counts in its own slot.
  std::vector<int> calls(std::size(cases), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto req = WebRequest::Get(cases[i].url);
    if (cases[i].timeout > 0) req->SetTimeout(cases[i].timeout);
    if (cases[i].maxBytes > 0) req->SetMaxBytes(cases[i].maxBytes);
    req->OnComplete([&calls, i](WebRequest&) { ++calls[i]; });
    req->Send();
    reqs.push_back(req);
  }
  // Kept and asserted after the loop, so that a request which hangs is still reported by its URL.
  const bool allDone = PollUntilDone(reqs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(reqs[i]->GetState(), WebRequest::State::Failed);
    EXPECT_TRUE(reqs[i]->IsNetworkError());
    EXPECT_EQ(reqs[i]->ResponseCode(), 0);
    EXPECT_TRUE(reqs[i]->Bytes().empty());
    EXPECT_FALSE(reqs[i]->Error().empty());
    // An empty errorPart is found at position 0 of any text, so those cases ask just for a
    // non-empty error, checked above.
    EXPECT_NE(reqs[i]->Error().find(cases[i].errorPart), std::string::npos) << reqs[i]->Error();
    EXPECT_EQ(calls[i], 1);
  }
  ASSERT_TRUE(allDone);
  // One warning for each failed request, and none besides.
  EXPECT_EQ(Log::CountContaining(LogLevel::Warning, "web request failed"),
            static_cast<int>(std::size(cases)));
}

TEST_F(NetTest, BodiesArriveWholeUpToTheCap) {
  struct Case {
    std::size_t size;
    std::size_t cap;  // 0 = default (1 MiB)
    bool chunked;
    bool ok;
  };
  const std::size_t kMiB = std::size_t{1} << 20;
  // The limit is inclusive with and without chunks: exactly 1 MiB passes and one byte more fails,
  // and the same holds for 4096 and 4097 under a cap of 4096. An empty body counts as a success.
  const Case cases[] = {
      {600 * 1024, 0, true, true}, {kMiB, 0, false, true},     {kMiB, 0, true, true},
      {kMiB + 1, 0, false, false}, {kMiB + 1, 0, true, false}, {4096, 4096, true, true},
      {4097, 4096, true, false},   {0, 0, false, true},
  };
  std::vector<std::shared_ptr<WebRequest>> reqs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    HttpResponse res;
    res.body = Pattern(cases[i].size);
    res.chunked = cases[i].chunked;
    // Does not divide the large sizes evenly, so their last chunk is a short one: 1 MiB leaves
    // 5576 bytes after 149 full chunks.
    res.chunkSize = 7000;
    const std::string path = "/body" + std::to_string(i);
    server.Route(path, res);
    reqs.push_back(WebRequest::Get(server.Url(path)));
    if (cases[i].cap) reqs.back()->SetMaxBytes(cases[i].cap);
    reqs.back()->Send();
  }
  ASSERT_TRUE(PollUntilDone(reqs));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reqs[i]->IsNetworkError(), !cases[i].ok) << reqs[i]->Error();
    if (cases[i].ok) {
      // Compares the content as well as the length, so pieces lost or out of order would show.
      EXPECT_EQ(reqs[i]->Text(), Pattern(cases[i].size));
    }
  }
}

TEST_F(NetTest, GzipAnswerArrivesAsSentAndInflatesSeparately) {
  const std::string json =
      "{\"data\":{\"tm\":1700000000,\"list\":[" + std::string(5000, '7') + "]}}";
  const std::string packed = HttpServer::Gzip(json);
  HttpResponse res = HttpResponse::Text(200, packed, "application/json");
  res.headers.emplace_back("Content-Encoding", "gzip");
  server.Route("/packed", res);

  auto req = WebRequest::Get(server.Url("/packed"));
  // The caller asks for compression itself and must therefore unpack the answer itself.
  req->SetHeader("Accept-Encoding", "gzip");
  req->Send();
  ASSERT_TRUE(PollUntilDone({req}));

  EXPECT_EQ(server.Requests().at(0).Header("Accept-Encoding"), "gzip");
  EXPECT_EQ(req->ResponseHeader("CONTENT-ENCODING"), "gzip");
  // Fatal, because inflating anything but the exact packed bytes would say nothing about the
  // transport.
  ASSERT_EQ(req->Text(), packed);  // not inflated by the transport
  const auto inflated = eng::Gzip::Inflate(req->Bytes());
  ASSERT_TRUE(inflated.has_value());
  EXPECT_EQ(std::string(inflated->begin(), inflated->end()), json);
}

TEST_F(NetTest, OfflineRequestsFailAtTheNextPollWithoutTouchingTheNetwork) {
  server.Route("/hello", HttpResponse::Text(200, "hi"));
  EXPECT_TRUE(Net::IsReachable());
  Net::SetOffline(true);
  EXPECT_FALSE(Net::IsReachable());

  auto req = WebRequest::Get(server.Url("/hello"));
  int calls = 0;
  req->OnComplete([&](WebRequest&) { ++calls; });
  req->Send();
  int asyncCalls = 0;
  Net::GetAsync(server.Url("/hello"), [&](WebRequest& r) {
    ++asyncCalls;
    EXPECT_TRUE(r.IsNetworkError());
  });
  // Even a request that is bound to fail stays pending after Send; its failure and callback wait
  // for the next Poll.
  EXPECT_EQ(req->GetState(), WebRequest::State::Pending);
  EXPECT_EQ(calls, 0);

  Net::Poll();
  EXPECT_EQ(req->GetState(), WebRequest::State::Failed);
  EXPECT_TRUE(req->IsNetworkError());
  EXPECT_EQ(req->Error(), "offline");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(asyncCalls, 1);
  EXPECT_EQ(Net::PendingCount(), 0u);
  // Leaves time for a stray connection to reach the server before the count is checked.
  PollFor(50);
  EXPECT_EQ(server.RequestCount(), 0u);

  // The switch works both ways: the same URL is answered once offline is turned off.
  Net::SetOffline(false);
  EXPECT_TRUE(Net::IsReachable());
  auto again = WebRequest::Get(server.Url("/hello"));
  again->Send();
  ASSERT_TRUE(PollUntilDone({again}));
  EXPECT_EQ(again->Text(), "hi");
}

TEST_F(NetTest, DroppingThePendingRequestCancelsIt) {
  server.Route("/silent", HttpResponse::NeverAnswer());
  int calls = 0;
  auto req = WebRequest::Get(server.Url("/silent"));
  req->OnComplete([&](WebRequest&) { ++calls; });
  req->Send();
  // Waits until the server has the request, so that what gets cancelled is a live connection and
  // not an unsent request.
  ASSERT_TRUE(PollUntil([&] { return server.RequestCount() == 1; }));

  // This is the last handle. The callback captures just the counter, so it does not keep the
  // request alive.
  req.reset();
  EXPECT_EQ(Net::PendingCount(), 0u);
  // The connection is really closed, not left to the time-out.
  EXPECT_TRUE(
      server.WaitUntil([&] { return server.ClientClosedCount() == 1; }, std::chrono::seconds(3)));
  // More polls, to show that the callback stays silent after the request is gone.
  PollFor(20);
  EXPECT_EQ(calls, 0);
}

TEST_F(NetTest, CancelAndShutdownStopRequestsWithoutCallbacks) {
  HttpResponse slow = HttpResponse::Text(200, "late");
  slow.delayMs = 150;
  server.Route("/slow", slow);
  server.Route("/silent", HttpResponse::NeverAnswer());
  int calls = 0;
  auto count = [&](WebRequest&) { ++calls; };

  auto cancelled = WebRequest::Get(server.Url("/slow"));
  cancelled->OnComplete(count);
  cancelled->Send();
  ASSERT_TRUE(PollUntil([&] { return server.RequestCount() == 1; }));
  cancelled->Cancel();
  // Cancel changes the state at once, without a Poll in between.
  EXPECT_EQ(cancelled->GetState(), WebRequest::State::Failed);
  EXPECT_EQ(cancelled->Error(), "cancelled");
  // Longer than the 150 ms delay of the answer, so a late one would have arrived by now.
  PollFor(250);
  EXPECT_EQ(calls, 0);

  auto held = WebRequest::Get(server.Url("/silent"));
  held->OnComplete(count);
  held->Send();
  Net::GetAsync(server.Url("/silent"), count);
  Net::DownloadPicture(server.Url("/silent"),
                       [&](std::span<const std::uint8_t>, bool) { ++calls; });
  // Four requests have been seen in total, the cancelled one included, but three are still
  // pending.
  ASSERT_TRUE(PollUntil([&] { return server.RequestCount() == 4; }));
  EXPECT_EQ(Net::PendingCount(), 3u);
  // Ends the request held here as well as the two that Net keeps alive itself, and calls none of
  // their callbacks.
  Net::Shutdown();
  EXPECT_EQ(Net::PendingCount(), 0u);
  EXPECT_TRUE(held->IsNetworkError());
  EXPECT_EQ(held->Error(), "cancelled");
  // Four closed connections: the one cancelled earlier and the three stopped by the shutdown.
  EXPECT_TRUE(
      server.WaitUntil([&] { return server.ClientClosedCount() == 4; }, std::chrono::seconds(3)));
  PollFor(20);
  EXPECT_EQ(calls, 0);

  // Requests work again after a shutdown.
  auto after = WebRequest::Get(server.Url("/slow"));
  after->Send();
  ASSERT_TRUE(PollUntilDone({after}));
  EXPECT_EQ(after->Text(), "late");
}

TEST_F(NetTest, AsyncGetContinuesOnTheMainThreadFromPollOnly) {
  HttpResponse res = HttpResponse::Text(200, "{\"errno\":100}");
  res.delayMs = 50;  // the request is seen by the server well before its answer
  server.Route("/capi/config", res);

  bool insidePoll = false;
  // The callback copies insidePoll here, which shows whether it ran during a call of Net::Poll.
  bool ranInsidePoll = false;
  std::thread::id ranOn;
  std::string text;
  int calls = 0;
  // The handle is dropped at once: Net keeps the request alive.
  Net::GetAsync(server.Url("/capi/config?gameid=7&type=a"), [&](WebRequest& r) {
    ++calls;
    ranInsidePoll = insidePoll;
    ranOn = std::this_thread::get_id();
    text = std::string(r.Text());
  });
  auto poll = [&] {
    insidePoll = true;
    Net::Poll();
    insidePoll = false;
  };
  // One deadline shared by both waiting loops, so the test polls for about five seconds at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.RequestCount() == 0 && std::chrono::steady_clock::now() < deadline) poll();
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(calls, 0);

  // The answer arrives while nobody polls: nothing runs.
  ASSERT_TRUE(
      server.WaitUntil([&] { return server.AnsweredCount() == 1; }, std::chrono::seconds(3)));
  // The server counts an answer on its own side; the pause gives the bytes time to reach the
  // client. The callback must still wait for a Poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(calls, 0);

  while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
    poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(ranInsidePoll);
  // Poll runs on this thread, so its callbacks must as well.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(text, "{\"errno\":100}");
  EXPECT_EQ(Net::PendingCount(), 0u);
}

TEST_F(NetTest, CallbackMayStartTheNextRequestAndNestedPollDoesNothing) {
  server.Route("/first", HttpResponse::Text(200, "1"));
  server.Route("/second", HttpResponse::Text(200, "2"));
  // Lives outside the callback, because dropping the last handle there would cancel the request
  // just sent.
  std::shared_ptr<WebRequest> second;
  auto first = WebRequest::Get(server.Url("/first"));
  first->OnComplete([&](WebRequest&) {
    Net::Poll();  // ignored: callbacks never run inside callbacks
    second = WebRequest::Get(server.Url("/second"));
    second->Send();
  });
  first->Send();
  // second stays null until the first callback has run, so it is tested before use.
  ASSERT_TRUE(PollUntil([&] { return second && second->IsDone(); }));
  EXPECT_EQ(first->Text(), "1");
  EXPECT_EQ(second->Text(), "2");
}

TEST_F(NetTest, DownloadPictureGivesBytesOnlyForASuccessfulAnswer) {
  // The signature holds a line break and a byte above 0x7f, which shows if the transport treats
  // the body as text.
  const std::string png = "\x89PNG\r\n\x1a\n" + Pattern(3000);
  server.Route("/pic.png", HttpResponse::Text(200, png, "image/png"));
  server.Route("/exact.png", HttpResponse::Text(200, Pattern(Net::kPictureMaxBytes), "image/png"));
  server.Route("/huge.png",
               HttpResponse::Text(200, Pattern(Net::kPictureMaxBytes + 1), "image/png"));
  struct Case {
    const char* path;
    bool ok;
    std::size_t size;
  };
  // A picture of exactly the maximum size passes and one byte more fails. The 404 has a body, but
  // the callback must get no bytes from it.
  const Case cases[] = {
      {"/pic.png", true, png.size()},
      {"/exact.png", true, Net::kPictureMaxBytes},
      {"/huge.png", false, 0},
      {"/none.png", false, 0},  // 404
  };
  struct Result {
    int calls = 0;
    bool ok = false;
    std::string bytes;
  };
  // Sized up front, so the callbacks can write by index without the vector moving.
  std::vector<Result> results(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Net::DownloadPicture(server.Url(cases[i].path),
                         [&results, i](std::span<const std::uint8_t> bytes, bool ok) {
                           ++results[i].calls;
                           results[i].ok = ok;
                           results[i].bytes.assign(bytes.begin(), bytes.end());
                         });
  }
  // DownloadPicture returns no handle here, so the count of pending requests tells when the four
  // are finished.
  ASSERT_TRUE(PollUntil([&] { return Net::PendingCount() == 0; }));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(results[i].calls, 1);
    EXPECT_EQ(results[i].ok, cases[i].ok);
    EXPECT_EQ(results[i].bytes.size(), cases[i].size);
  }
  // The sizes above would not reveal changed bytes, so one picture is compared in full.
  EXPECT_EQ(results[0].bytes, png);
}

}  // namespace
