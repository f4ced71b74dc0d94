#pragma once
// The reference game server: checks each request's signature and time stamp,
// answers "top100" with the best scores, keeps each player's best from
// "save" (with a valid score key) and serves the news from a JSON file. The
// storage is one SQLite database file; every query binds its values.
//
// The request logic (Handle) is apart from HTTP so that it can be tested
// without sockets; main.cpp serves it with cpp-httplib.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvo::server {

struct ServerConfig {
  std::string tokenWord;
  std::uint32_t tokenNumber = 0;
  std::string scoreWord1;
  std::string scoreWord2;
  std::string databasePath = "kelvo-server.db";
  std::string newsPath;       ///< a JSON array of news entries; empty: no news
  long long clockOffset = 0;  ///< seconds added to the server's clock (tests)
  long long maxSkew = 600;    ///< time stamps further than this from the clock are refused
  int topCount = 100;

  /// Reads the shared words from the game's settings file ("tokenWord",
  /// "tokenNumber", "scoreWord1", "scoreWord2"); false with a message.
  bool LoadSettings(const std::string& path, std::string* error);
};

struct Answer {
  int status = 200;
  std::string body;     ///< a JSON object, always with a top-level "tm"
  std::string logLine;  ///< one line for the request log, without secrets
};

class GameServer {
 public:
  explicit GameServer(ServerConfig config);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  /// Opens (and creates) the database; false with a message.
  bool Open(std::string* error);
  /// Answers one request of path "/qlv2" given its raw query text (after "?").
  Answer Handle(std::string_view rawQuery);
  /// The refusal of a query over the size limit.
  Answer TooLong() { return Refuse(414, "query too long", ""); }
  /// The server's clock: seconds since 1970 plus the configured offset.
  long long Now() const;

 private:
  Answer Refuse(int status, std::string_view why, std::string_view req);
  Answer Top100();
  Answer Save(std::string_view rawParams, std::string_view req);
  Answer News();

  ServerConfig config_;
  sqlite3* db_ = nullptr;
};

/// Percent-decoding of one query value ("+" reads as a space); false for a
/// broken escape.
bool PercentDecode(std::string_view in, std::string* out);

}  // namespace kelvo::server
