// The game's client against the reference server, started by the test on a
// free local port with its own database file.
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/player_model.hpp"
#include "net/commands.hpp"
#include "net/net.hpp"
#include "net_fixture.hpp"

extern char** environ;

namespace kelvo_test {
namespace {

using kelvo::CmdLogin;
using kelvo::Helper;
using kelvo::Net;

// One kelvo-server process: started with --port 0, its address read from
// the first line it prints, stopped with SIGTERM.
class ServerProcess {
 public:
  bool Start(const std::filesystem::path& dir, long long clockOffset) {
    dbPath_ = (dir / "scores.db").string();
    const std::string news = (dir / "news.json").string();
    std::ofstream(news)
        << R"([{"icon":"a.png","title":"Spring","desc":{"ru":"r","en":"e"},"market":"https://x"}])";
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string offset = std::to_string(clockOffset);
    const char* argv[] = {KELVO_SERVER_BIN,
                          "--port",
                          "0",
                          "--db",
                          dbPath_.c_str(),
                          "--news",
                          news.c_str(),
                          "--clock-offset",
                          offset.c_str(),
                          "--settings",
                          KELVO_RESOURCE_DIR "/settings/server.json",
                          nullptr};
    const int rc =
        posix_spawn(&pid_, KELVO_SERVER_BIN, &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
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
};

std::uint32_t RealSeconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

class GameServerTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvo-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    eng::Net::Reset();  // the client's kept-alive connections close first
    server_.reset();
    std::filesystem::remove_all(dir_);
    NetTest::TearDown();
  }
  void StartServer(long long clockOffset) {
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->Start(dir_, clockOffset));
    StartNet(server_->Address());
  }
  std::shared_ptr<CmdLogin> Login() {
    auto cmd = std::make_shared<CmdLogin>(nullptr);
    cmd->DoIt();
    EXPECT_TRUE(StepUntil([&] { return cmd->IsComplete() || cmd->IsFailed(); }));
    return cmd;
  }
  // Uploads and waits until the server has answered.
  void Upload(const std::string& vid, const std::string& name, int s, int l, int c, int b) {
    kelvo::LevelScores scores;
    scores.Scores = s;
    scores.Loose = l;
    scores.Coins = c;
    scores.Blocks = b;
    kelvo::UploadScores(vid, name, scores);
    StepUntil([] { return eng::Net::PendingCount() == 0; });
  }

  std::filesystem::path dir_;
  std::unique_ptr<ServerProcess> server_;
  static inline int counter_ = 0;
};

TEST_F(GameServerTest, StartUpLoginMakesTheGameClockFollowTheServer) {
  StartServer(300);
  auto cmd = Login();
  ASSERT_TRUE(cmd->IsComplete());
  EXPECT_TRUE(cmd->Success);
  const long long diff = static_cast<long long>(Helper::TimeStamp()) - RealSeconds();
  EXPECT_NEAR(static_cast<double>(diff), 300.0, 2.0);
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Info, "compressed"), 1);  // gzip answer
}

TEST_F(GameServerTest, AClockAnHourOffIsRefusedOnceThenAccepted) {
  StartServer(0);
  Helper::SetDeviceClockForTests([] { return RealSeconds() - 3600; });
  Helper::SetServerDelta(Helper::DeviceSeconds());  // no server time yet
  auto first = Login();
  ASSERT_TRUE(first->IsComplete());
  EXPECT_FALSE(first->Success);
  EXPECT_EQ(first->Answer().GetString("error"), "bad time");
  auto second = Login();
  ASSERT_TRUE(second->IsComplete());
  EXPECT_TRUE(second->Success);
}

TEST_F(GameServerTest, ANewBestReachesTheDatabaseWithTheNameAsOneValue) {
  StartServer(0);
  const std::string name = "A&B = 蜜蜂 x";
  Upload("p1", name, 1200, 2, 35, 17);
  auto row = server_->Stored("p1");
  EXPECT_EQ(row.name, name);
  EXPECT_EQ(row.scores, 1200);
  EXPECT_EQ(row.loose, 2);
  EXPECT_EQ(row.coins, 35);
  EXPECT_EQ(row.blocks, 17);
  // A lower score keeps the best; a higher one replaces it.
  Upload("p1", name, 800, 0, 1, 1);
  EXPECT_EQ(server_->Stored("p1").scores, 1200);
  Upload("p1", name, 1500, 1, 40, 20);
  EXPECT_EQ(server_->Stored("p1").scores, 1500);
  EXPECT_EQ(server_->Stored("p1").blocks, 20);
  // A player without an identity sends nothing.
  Upload("", name, 99999, 0, 0, 0);
  EXPECT_EQ(server_->RowCount(), 1);
}

TEST_F(GameServerTest, TamperedTokenOrScoreKeyIsRefusedAndTheGameGoesOn) {
  StartServer(0);
  const kelvo::NetSettings& s = kelvo::NetSettings::Get();
  const std::string base = s.BaseUrl();
  kelvo::LevelScores sc;
  sc.Scores = 500;
  std::string good = Net::BuildAddress(base, "save", "dev", Helper::TimeStamp(),
                                       kelvo::ScoreUploadParams("p2", "n", sc, s), s);
  // A changed token (last character), and a changed score with the old key.
  std::string badToken = good;
  badToken.back() = badToken.back() == '0' ? '1' : '0';
  kelvo::NetSettings wrongKey = s;
  wrongKey.scoreWord1 = "other";
  std::string badKey = Net::BuildAddress(base, "save", "dev", Helper::TimeStamp(),
                                         kelvo::ScoreUploadParams("p2", "n", sc, wrongKey), s);
  for (const std::string& url : {badToken, badKey}) {
    eng::Log::ClearCaptured();
    bool answered = false;
    Net::RequestToUrl(
        url, [&](const eng::JSONNode& a) { answered = a.Has("error"); }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return answered; })) << url;
    EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "refused"), 1) << url;
  }
  EXPECT_EQ(server_->RowCount(), 0);
  // The game goes on: a good upload still lands.
  Upload("p2", "n", 500, 0, 0, 0);
  EXPECT_EQ(server_->Stored("p2").scores, 500);
}

TEST_F(GameServerTest, NewsEntriesArriveThroughTheNewsCommand) {
  StartServer(0);
  eng::JSONNode got;
  auto cmd = std::make_shared<kelvo::CmdNews>([&](const eng::JSONNode& e) { got = e; });
  cmd->DoIt();
  ASSERT_TRUE(StepUntil([&] { return cmd->IsComplete() || cmd->IsFailed(); }));
  ASSERT_TRUE(got.IsArray());
  ASSERT_EQ(got.Count(), 1u);
  EXPECT_EQ(got.At(0).GetString("title"), "Spring");
}

}  // namespace
}  // namespace kelvo_test
