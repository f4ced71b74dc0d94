// kelvo-server: the reference game server.
//
//   kelvo-server [--host 127.0.0.1] [--port 8080] [--db kelvo-server.db]
//                [--settings resources/settings/server.json] [--news news.json]
//                [--clock-offset SECONDS]
//
// --port 0 takes a free port. Once listening it prints one line
// "kelvo-server: listening on http://HOST:PORT" and then one line per request.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "server/game_server.hpp"

namespace {

// Null until the port is bound; a signal handler takes no context argument, so the server it must
// end is reached through this pointer.
httplib::Server* g_server = nullptr;

// Ending the server makes listen_after_bind in main return, so the process leaves through the
// normal return with its destructors run.
void Stop(int) {
  if (g_server) g_server->stop();
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "kelvo-server: %s\nusage: kelvo-server [--host H] [--port N] [--db FILE] "
               "[--settings FILE] [--news FILE] [--clock-offset SECONDS]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using kelvo::server::GameServer;
  using kelvo::server::ServerConfig;
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string settings = KELVO_DEFAULT_SERVER_SETTINGS;
  ServerConfig config;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it; i stays put when the
    // value is missing or starts with "--". So "--db --port 1" is reported as an incomplete --db,
    // while "--clock-offset -30" works because one dash is allowed.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--host" && value(&v)) {
      host = v;
    } else if (a == "--port" && value(&v)) {
      char* end = nullptr;
      const long p = std::strtol(v.c_str(), &end, 10);
      // *end is non-zero when text follows the number, so "80x" is refused.
      if (*end || p < 0 || p > 65535) return Usage("--port takes 0-65535");
      port = static_cast<int>(p);
    } else if (a == "--db" && value(&v)) {
      config.databasePath = v;
    } else if (a == "--settings" && value(&v)) {
      settings = v;
    } else if (a == "--news" && value(&v)) {
      config.newsPath = v;
    } else if (a == "--clock-offset" && value(&v)) {
      char* end = nullptr;
      config.clockOffset = std::strtoll(v.c_str(), &end, 10);
      if (*end) return Usage("--clock-offset takes a whole number of seconds");
    } else {
      return Usage(("unknown or incomplete option " + a).c_str());
    }
  }
  std::string error;
  // Runs after the loop because --settings may stand anywhere among the options.
  if (!config.LoadSettings(settings, &error)) return Usage(error.c_str());
  GameServer game(config);
  if (!game.Open(&error)) return Usage(error.c_str());

  httplib::Server http;
  std::mutex mutex;  // one request at a time against the database
  http.Get("/qlv2", [&](const httplib::Request& req, httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t q = req.target.find('?');
    const std::string raw = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    kelvo::server::Answer answer;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // 8192 bytes still reach Handle; 8193 get the 414 answer.
      answer = raw.size() > 8192 ? game.TooLong() : game.Handle(raw);
    }
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("%s %d %s (%lld ms)\n", req.remote_addr.c_str(), answer.status,
                answer.logLine.c_str(), static_cast<long long>(ms));
    std::fflush(stdout);
  });
  // cpp-httplib also calls this for error statuses set by the route above, so a body already
  // written by Handle or TooLong is kept.
  http.set_error_handler([&](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content("{\"tm\":" + std::to_string(game.Now()) + ",\"error\":\"not found\"}",
                      "application/json");
  });
  // Binding comes before listening so that the real port is known for the line printed below and a
  // failure can still end with exit code 2.
  if (port == 0) {
    port = http.bind_to_any_port(host);
    if (port <= 0) return Usage("cannot bind a port");
  } else if (!http.bind_to_port(host, port)) {
    return Usage("cannot bind the port");
  }
  // Set before the handlers are installed, so a signal finds the server.
  g_server = &http;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::printf("kelvo-server: listening on http://%s:%d\n", host.c_str(), port);
  std::fflush(stdout);
  http.listen_after_bind();
  return 0;
}
