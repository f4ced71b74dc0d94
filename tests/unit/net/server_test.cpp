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
#include "support/server_process.hpp"

namespace kelvo_test {
namespace {

using kelvo::CmdLogin;
using kelvo::Helper;
using kelvo::Net;

// Reads the system clock directly and not through Helper, so it stays the real time even when a
// test replaces the device clock.
std::uint32_t RealSeconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Runs the real client against a real server process: StartServer brings up both ends, Login and
// Upload step frames until the exchange is over, and the tests then look at the command or at the
// row in the server's database.
class GameServerTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    // The process id keeps test programs running at the same time apart, and the counter does the
    // same for tests within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvo-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    eng::Net::Reset();  // the client's kept-alive connections close first
    server_.reset();
    // The folder holds the server's files, so it is removed only after the server object is gone.
    std::filesystem::remove_all(dir_);
    NetTest::TearDown();
  }
  // The server has to be up before the client, because the client's address is taken from it.
  // `clockOffset` is in seconds: 300 puts the server's clock five minutes ahead.
  void StartServer(long long clockOffset) {
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->Start(dir_, clockOffset));
    StartNet(server_->Address());
  }
  std::shared_ptr<CmdLogin> Login() {
    auto cmd = std::make_shared<CmdLogin>(nullptr);
    cmd->DoIt();
    // Waiting for either outcome ends the wait as soon as a login fails, without using up all the
    // frames. Callers check which of the two it was.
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
    // The condition is tested before the first step, so an upload that sends nothing returns at
    // once.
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
  // Widened to a signed type before subtracting, so a game clock behind the real one gives a
  // negative number and not a huge one.
  const long long diff = static_cast<long long>(Helper::TimeStamp()) - RealSeconds();
  // The 2 seconds allow for both clocks counting whole seconds and for the time that passes
  // between the answer and this reading.
  EXPECT_NEAR(static_cast<double>(diff), 300.0, 2.0);
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Info, "compressed"), 1);  // gzip answer
}

TEST_F(GameServerTest, AClockAnHourOffIsRefusedOnceThenAccepted) {
  StartServer(0);
  Helper::SetDeviceClockForTests([] { return RealSeconds() - 3600; });
  // Passing the device's own time makes the difference zero, so TimeStamp follows the device
  // clock. This must come after the clock is replaced, or the hour would be counted as a known
  // difference.
  Helper::SetServerDelta(Helper::DeviceSeconds());  // no server time yet
  auto first = Login();
  // A refusal is still an answer: the command completes, with Success false. The answer also
  // carries the server's time, so the second login is signed with a stamp the server accepts.
  ASSERT_TRUE(first->IsComplete());
  EXPECT_FALSE(first->Success);
  EXPECT_EQ(first->Answer().GetString("error"), "bad time");
  auto second = Login();
  ASSERT_TRUE(second->IsComplete());
  EXPECT_TRUE(second->Success);
}

TEST_F(GameServerTest, ANewBestReachesTheDatabaseWithTheNameAsOneValue) {
  StartServer(0);
  // "&" and "=" would split the query if they were sent unescaped, and the Chinese letters take
  // several bytes each.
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
  // The one row is p1's. Had the upload without an identity been stored, there would be two.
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
  // Picks a digit that is sure to differ from the one it replaces.
  badToken.back() = badToken.back() == '0' ? '1' : '0';
  kelvo::NetSettings wrongKey = s;
  wrongKey.scoreWord1 = "other";
  // Only the score key is built with the changed word. The address is signed with the right
  // settings `s`, so the token passes and the refusal comes from the key alone.
  std::string badKey = Net::BuildAddress(base, "save", "dev", Helper::TimeStamp(),
                                         kelvo::ScoreUploadParams("p2", "n", sc, wrongKey), s);
  for (const std::string& url : {badToken, badKey}) {
    // Cleared for each address, so the single warning counted below belongs to this request.
    eng::Log::ClearCaptured();
    bool answered = false;
    // The refusal arrives through the answer callback as an "error" field, which is why no failure
    // callback is needed here.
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
  // The callback only gets a reference, so the entries are copied into `got` to be checked after
  // the command has ended.
  auto cmd = std::make_shared<kelvo::CmdNews>([&](const eng::JSONNode& e) { got = e; });
  cmd->DoIt();
  ASSERT_TRUE(StepUntil([&] { return cmd->IsComplete() || cmd->IsFailed(); }));
  ASSERT_TRUE(got.IsArray());
  ASSERT_EQ(got.Count(), 1u);
  EXPECT_EQ(got.At(0).GetString("title"), "Spring");
}

}  // namespace
}  // namespace kelvo_test
