/*
 * Runs a real server process for a test and reads its database directly. Start writes the news
 * file, spawns the server and waits for the line that carries its address; a test can then hand
 * that address to the game through WriteServerSettings. Stored and RowCount open the same database
 * file on their own, past the server, so Start has to have set its path first. The destructor ends
 * the process and waits for it.
 */
#pragma once
// The reference game server as a child process for tests: started on a free
// local port with its own database and news file, stopped with SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// POSIX leaves this declaration to the program; Start passes it on so the child inherits the
// test's environment.
extern char** environ;

namespace kelvo_test {

// One kelvo-server process: started with --port 0, its address read from
// the first line it prints, stopped with SIGTERM.
class ServerProcess {
 public:
  bool Start(const std::filesystem::path& dir, long long clockOffset) {
    dbPath_ = (dir / "scores.db").string();
    const std::string news = (dir / "news.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server starts.
    std::ofstream(news)
        << R"([{"icon":"a.png","title":"Spring","desc":{"ru":"r","en":"e"},"market":"https://x"}])";
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the pipe's write end.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string offset = std::to_string(clockOffset);
    settings_ = std::string(KELVO_RESOURCE_DIR) + "/settings/server.json";
    const char* argv[] = {KELVO_SERVER_BIN, "--port",          "0",
                          "--db",           dbPath_.c_str(),   "--news",
                          news.c_str(),     "--clock-offset",  offset.c_str(),
                          "--settings",     settings_.c_str(), nullptr};
    const int rc =
        posix_spawn(&pid_, KELVO_SERVER_BIN, &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end closed, fgets below sees end of file if the child exits without
    // printing; otherwise it would wait forever.
    close(out[1]);
    if (rc != 0) return false;
    out_ = fdopen(out[0], "r");
    char line[256];
    if (!out_ || !std::fgets(line, sizeof line, out_)) return false;
    const std::string l = line;
    const std::size_t at = l.find("http://");
    if (at == std::string::npos) return false;
    address_ = l.substr(at);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
      address_.pop_back();
    return true;
  }
  ~ServerProcess() {
    // The check matters: kill with pid -1 would signal every process the user may signal. The wait
    // reaps the child before its pipe is closed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (out_) std::fclose(out_);
  }
  const std::string& Address() const { return address_; }

  // The stored row of `vid`: name, scores, loose, coins, blocks; empty name when absent.
  struct Row {
    std::string name;
    long long scores = -1, loose = -1, coins = -1, blocks = -1;
  };
  Row Stored(const std::string& vid) const {
    Row r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, scores, loose, coins, blocks FROM scores WHERE vid = ?1",
                       -1, &st, nullptr);
    // Parameters count from 1, the result columns below from 0.
    sqlite3_bind_text(st, 1, vid.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      r.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      r.scores = sqlite3_column_int64(st, 1);
      r.loose = sqlite3_column_int64(st, 2);
      r.coins = sqlite3_column_int64(st, 3);
      r.blocks = sqlite3_column_int64(st, 4);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
  }
  long long RowCount() const {
    sqlite3* db = nullptr;
    // A result of -1 means the database could not be read, 0 an empty table.
    long long n = -1;
    if (sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return n;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string address_;
  std::string dbPath_;
  std::string settings_;
};

/// Points the game at `address` through the data folder's server settings.
inline void WriteServerSettings(const std::filesystem::path& dataDir, const std::string& address,
                                const std::string& newsAddress = "") {
  // The addresses go into the JSON unescaped, so they must hold no quotes or backslashes.
  std::ofstream(dataDir / "server.json")
      << "{\"address\":\"" << address << "\",\"tokenWord\":\"kv2\",\"tokenNumber\":48611,"
      << "\"scoreWord1\":\"wing\",\"scoreWord2\":\"road\",\"newsAddress\":\"" << newsAddress
      << "\",\"moreGamesAddress\":\"https://games.example/more\",\"gamesPage\":\"https://"
         "games.example\"}";
}

}  // namespace kelvo_test
