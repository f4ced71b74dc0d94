// The game booted against the reference server on a local port: the start-up
// leaderboard request, the leaderboard and news screens, other-game icons and
// the more-games page.
#include <chrono>
#include <string>
#include <thread>

#include "app/game_clock.hpp"
#include "data/data_storage.hpp"
#include "fixtures/http_server.hpp"
#include "net/net.hpp"
#include "platform/core/input.hpp"
#include "platform/net/web_request.hpp"
#include "screens/leaderboard_screens.hpp"
#include "support/game_scenario.hpp"
#include "support/server_process.hpp"

namespace kelvo_test {
namespace {

// A 2x2 PNG picture.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00,
    0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xd7, 0x63, 0xf8, 0xcf, 0x80, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x63, 0x27, 0xb6,
    0x4d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Whole seconds since 1970 by the machine's own clock, the yardstick for the game clock once a
// server with a shifted clock has answered. The caller widens the game's time to long long before
// subtracting, so a difference below zero does not wrap.
std::uint32_t RealSeconds() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// A test that needs answers calls StartAndBoot. One that only walks through screens calls Boot
// itself and leaves server_ null.
class ServerScreensTest : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    offline_ = false;
  }
  void TearDown() override {
    // The network layer is reset while the server process still exists, and the base fixture goes
    // last. Resetting server_ does nothing in a test that never started one.
    eng::Net::Reset();
    server_.reset();
    GameScenario::TearDown();
  }
  // The order is fixed: the server's address is known only once it has started, the settings file
  // needs that address, and the file has to be there before the game boots.
  void StartAndBoot(long long clockOffset, const std::string& newsAddress = "",
                    const std::string& remoteSettings = "") {
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->Start(DataDir(), clockOffset));
    WriteServerSettings(DataDir(), server_->Address(), newsAddress);
    BootWithRemoteSettings(remoteSettings);
    ASSERT_TRUE(RunUntilScene("menu"));
  }
  // Frames with a little wall time each, while the local server answers.
  static bool Wait(const std::function<bool()>& done, int frames = 1500) {
    // The condition is tested before each frame, so one that already holds costs no time. At the
    // default 1500 frames the two-millisecond sleeps alone give the server at least three seconds
    // to answer.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Driver::Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more because the last frame of the loop may have made it true.
    return done();
  }
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(ServerScreensTest, StartUpLeaderboardRequestSetsTheGameClockAndTheScreenAsksAgain) {
  // The server is started with an offset of 420 seconds, and the wait ends when the game clock
  // shows real time plus 420, at most two seconds off. If the machine reads 1000, a game clock of
  // 1418 to 1422 passes.
  StartAndBoot(420);
  ASSERT_TRUE(Wait([] {
    return std::abs(static_cast<long long>(kelvo::GameClock::TimeStamp()) - RealSeconds() - 420) <
           3;
  }));
  auto* manager = kelvo::ScreenManager::CurManager();
  ASSERT_NE(manager, nullptr);
  manager->SwitchScreen("top100");
  ASSERT_TRUE(RunUntilScreen("top100"));
  auto* wnd = manager->CurScreen()->GetComponent<kelvo::Top100Wnd>();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->LoginsSent(), 1);
  // The rows are looked at only after the queue has drained, so the check is not made before the
  // answer is in.
  ASSERT_TRUE(Wait([] { return kelvo::Net::QueueSize() == 0; }));
  // No rows and no own row, whatever the answer holds.
  EXPECT_FALSE(Driver::Find("player_select") != nullptr &&
               Driver::Find("player_select")->ActiveInHierarchy());
  EXPECT_TRUE(ClickOnScreen("btn_close"));
  EXPECT_TRUE(RunUntilScreen("menu", 60));
}

TEST_F(ServerScreensTest, NewsArriveOnTheFirstShowAndTheItemsAreReused) {
  StartAndBoot(0);
  auto* manager = kelvo::ScreenManager::CurManager();
  manager->SwitchScreen("news");
  ASSERT_TRUE(RunUntilScreen("news"));
  auto* wnd = manager->CurScreen()->GetComponent<kelvo::BannersWnd>();
  ASSERT_TRUE(Wait([&] { return wnd->ItemCount() == 1; }));
  ASSERT_NE(wnd->Item(0), nullptr);
  EXPECT_EQ(wnd->Item(0)->Market(), "https://x");
  // The wnd pointer from the first show is used again after reopening, so the test also relies on
  // the manager keeping the screen object instead of building a new one.
  manager->MoveScreenBack();
  Driver::Frames(30);
  manager->SwitchScreen("news");
  ASSERT_TRUE(RunUntilScreen("news"));
  Driver::Frames(5);
  EXPECT_EQ(wnd->ItemCount(), 1u);  // the same item, not a second copy
}

TEST_F(ServerScreensTest, OtherGameIconsAreFetchedWithoutBackslashes) {
  eng::test::HttpServer pictures;
  ASSERT_TRUE(pictures.Start());
  pictures.Route(
      "/icons/a.png",
      eng::test::HttpResponse::Text(
          200, std::string(reinterpret_cast<const char*>(kPng), sizeof kPng), "image/png"));
  pictures.Route("/icons/bad.png", eng::test::HttpResponse::Text(200, "<html>", "text/html"));
  // The icon address passes through two layers of JSON. Eight backslashes in this source are four
  // in the file, two once the outer string is read and one once the inner object is read. The
  // stored IconUrl therefore keeps a backslash before each slash, while the requests seen by the
  // server must have none.
  const std::string base = "http:\\\\\\\\/\\\\\\\\/127.0.0.1:" + std::to_string(pictures.Port());
  const std::string rs = (DataDir() / "rs.json").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before StartAndBoot hands it to the game.
  std::ofstream(rs)
      << "{\"other0\":\"{\\\"name\\\":\\\"A\\\",\\\"url\\\":\\\"https://a\\\",\\\"icon\\\":\\\""
      << base << "\\\\\\\\/icons\\\\\\\\/a.png\\\"}\","
      << "\"other1\":\"{\\\"name\\\":\\\"B\\\",\\\"url\\\":\\\"https://"
         "b\\\",\\\"icon\\\":\\\"http://127.0.0.1:"
      << pictures.Port() << "/icons/bad.png\\\"}\"}";
  StartAndBoot(0, "", rs);
  ASSERT_TRUE(Wait([] {
    return kelvo::DataStorage::OtherGames.size() >= 2 && kelvo::DataStorage::OtherGames[0]->Icon;
  }));
  EXPECT_NE(kelvo::DataStorage::OtherGames[0]->IconUrl.find('\\'), std::string::npos);
  EXPECT_EQ(kelvo::DataStorage::OtherGames[0]->Icon->width, 2);
  // A page that is no picture leaves the icon empty, logged.
  ASSERT_TRUE(Wait([&] { return pictures.RequestCount() >= 2; }));
  // A request counted by the server is not yet an answer handled by the game, so the frames go on
  // until nothing is pending. The result is left unchecked because the log check below fails if
  // the answer was not handled.
  Wait([] { return eng::Net::PendingCount() == 0; });
  EXPECT_FALSE(kelvo::DataStorage::OtherGames[1]->Icon);
  EXPECT_GE(Logged("not a PNG picture", eng::LogLevel::Error), 1);
  for (const auto& r : pictures.Requests()) EXPECT_EQ(r.target.find('\\'), std::string::npos);
}

TEST_F(ServerScreensTest, TheLeaderboardAndTheNewsOpenFromTheOptions) {
  // No server is started here: the screens have to open and close whether or not any data comes.
  Boot();
  ASSERT_TRUE(RunUntilScene("menu"));
  for (const char* target : {"top100", "news"}) {
    SCOPED_TRACE(target);
    // Each pass starts from the menu's options button, so the previous one has to end on the menu.
    ASSERT_TRUE(ClickOnScreen("btn_options"));
    ASSERT_TRUE(RunUntilScreen("options", 120));
    Driver::Frames(30);
    ASSERT_TRUE(ClickOnScreen("btn_more"));
    Driver::Frames(30);
    ASSERT_TRUE(ClickOnScreen(std::string("btn_") + target));
    ASSERT_TRUE(RunUntilScreen(target, 120));
    Driver::Frames(30);
    ASSERT_TRUE(ClickOnScreen("btn_close"));  // back where it was opened from
    ASSERT_TRUE(RunUntilScreen("options", 120));
    Driver::Frames(30);
    ASSERT_TRUE(ClickOnScreen("btn_back"));
    ASSERT_TRUE(RunUntilScreen("menu", 120));
    Driver::Frames(30);
  }
}

TEST_F(ServerScreensTest, MoreGamesPageFollowsTheWindowShape) {
  Boot();
  ASSERT_TRUE(RunUntilScene("menu"));
  std::vector<std::string> opened;
  kelvo::SetUrlOpenerForTests([&](const std::string& url) { opened.push_back(url); });
  struct Case {
    eng::Vec2 screen;
    const char* layout;
    const char* kind;
  } cases[] = {{{1280, 720}, "MoreGameWebView_Hor", "/view/hb?"},
               {{720, 1280}, "MoreGameWebView_Ver", "/view/sb?"}};
  for (const Case& c : cases) {
    // The window size is changed only around the call that picks the layout and is put back before
    // the first ASSERT, so a failure cannot leave the wrong size behind.
    const eng::Vec2 before = eng::Input::ScreenSize();
    eng::Input::SetScreenSize(c.screen);
    opened.clear();
    auto* view = kelvo::MoreGameWebView::ShowMoreView(10086, "dev 1");
    eng::Input::SetScreenSize(before);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject()->Name(), c.layout);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(c.kind), std::string::npos) << opened[0];
    // The space in "dev 1" has to arrive as %20, which gives dev%201.
    EXPECT_NE(opened[0].find("type=a&gameid=10086&idfa=dev%201"), std::string::npos) << opened[0];
    // A page message opens its url; one without all three arguments does nothing.
    eng::JSONNode args = eng::JSONNode::MakeObject();
    args.Set("id", "1");
    args.Set("appid", "2");
    view->OnPageMessage("MoreGameMessage", args);
    EXPECT_EQ(opened.size(), 1u);
    args.Set("url", "https://store/x");
    view->OnPageMessage("Other", args);
    view->OnPageMessage("MoreGameMessage", args);
    // Three messages were sent since the page opened: one without a url, one under another name
    // and one complete. Only the last may add to the list, so it holds two entries and not three.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://store/x");
    // The page's texts reach the log escaped: no forged line, no terminal escape.
    eng::Log::ClearCaptured();
    args.Set("id", "1\n[error] forged\x1b[2J");
    view->OnPageMessage("MoreGameMessage", args);
    // In the raw string \n is a backslash and a letter, not a line break, so this matches the
    // escaped form only.
    ASSERT_EQ(eng::Log::CountContaining(eng::LogLevel::Info, R"(id:1\n[error] forged\x1b[2J)"), 1);
    for (const auto& e : eng::Log::Captured())
      EXPECT_EQ(e.text.find_first_of("\n\x1b"), std::string::npos) << e.text;
    eng::GameObject::Destroy(view->GetGameObject());
    Driver::Frames(1);
  }
}

}  // namespace
}  // namespace kelvo_test
