// The publisher service bridge: the configuration request against a real
// HTTP server on 127.0.0.1, the service start and registration, rating and
// the other bridge calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/http_server.hpp"
#include "services/services_fixture.hpp"

namespace {

using eng::test::HttpResponse;
using eng::test::HttpServer;
using kelvo::OrvSDK;

class OrvSdkTest : public kelvo_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
    // server that did not start.
    ASSERT_TRUE(server.Start());
    // The shipped settings name no configuration address: start-up asks
    // nothing and the services start on their defaults at once.
    sdk = Spawn<OrvSDK>("OrvSDK");
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(fake->CountOf("initTav"), 1);
    // Start-up has already called the services once. Clearing the record lets each test count its
    // own calls from zero.
    fake->ClearCalls();
    OrvSDK::OnJsonComplete.Add([this] { ++completes; });
    // Set after the spawn, so start-up itself ran without an address and the requests made later
    // go to the test server.
    OrvSDK::publisherSettings.configAddress = server.Url("");
    OrvSDK::publisherSettings.timeoutSeconds = 5;
  }

  // A fresh start-up whose settings name the test server, so its first
  // configuration request goes there.
  void RestartWithAddress() {
    // The old objects go first, then the static state of both classes, so that the new OrvSDK
    // starts as it would in a fresh process. The preferences and the completes count are left as
    // they are.
    eng::World::Clear();
    OrvSDK::ResetForTests();
    kelvo::OrvData::ResetForTests();
    fake->ClearCalls();
    const std::filesystem::path root = dir / "res";
    std::filesystem::create_directories(root / "settings");
    // The resource root is about to be replaced as a whole, so the build settings have to be
    // present in the new one beside the rewritten publisher settings.
    std::filesystem::copy_file(
        std::filesystem::path(KELVO_RESOURCE_DIR) / "settings/AndroidBuild.json",
        root / "settings/AndroidBuild.json", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root / "settings/publisher.json")
        << R"({"configAddress":")" << server.Url("") << R"(","timeoutSeconds":5})";
    // The reset dropped the earlier handler, and a start-up may complete during the spawn, so the
    // new one is added before it.
    OrvSDK::OnJsonComplete.Add([this] { ++completes; });
    // The root is switched around the spawn alone: the settings are read while OrvSDK starts, and
    // afterwards other resources come from the real directory again.
    eng::Resources::SetRoot(root);
    sdk = Spawn<OrvSDK>("OrvSDK");
    eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
  }

  // One configuration request, run until its answer was handled.
  void Fetch() {
    // Comparing with the earlier count lets a test fetch repeatedly. A timeout here ends Fetch but
    // not the calling test.
    const int before = completes;
    OrvSDK::RequestTavJson();
    ASSERT_TRUE(PumpUntil([&] { return completes > before; }, 8000)) << "no answer handled";
    Step();  // the end-of-frame registration step
  }
  // Wraps info in an answer with errno 100, the code for success. The text is inserted unquoted,
  // so it has to be valid JSON itself.
  static std::string Config(const std::string& info) {
    return R"({"errno":100,"info":)" + info + "}";
  }

  HttpServer server;
  OrvSDK* sdk = nullptr;
  int completes = 0;
};

TEST_F(OrvSdkTest, AnswerFillsBothMapsFromInfoAndJsonGame) {
  // The jsonGame value is an object inside a JSON string and mixes several escapings. Parsing the
  // answer turns \\n into a backslash and an n, \n into a real line break and \" into a quote; the
  // &quot; entities and the backslash-n pairs are left for the unescaping step.
  server.Route(
      "/capi/config",
      HttpResponse::Text(
          200, Config(R"({"umeng_key":"u-1","TTKey":"0","rate_url_taptap":"https://t.example/app",
      "level":3,"jsonGame":"{&quot;rrr&quot;:2,\\n&quot;interstitial_space&quot;:&quot;3&quot;,\n\"debug\":1}"})"),
          "application/json"));
  Fetch();
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].path, "/capi/config");
  EXPECT_EQ(reqs[0].query, "gameid=10086&type=a");

  EXPECT_EQ(OrvSDK::getConfigJsonData("umeng_key"), "u-1");
  EXPECT_EQ(OrvSDK::getConfigJsonData("level"), "3");
  // A missing key in the data map reads as the text "0", while the game map lookup below returns
  // the default its caller passes.
  EXPECT_EQ(OrvSDK::getConfigJsonData("absent"), "0");
  EXPECT_EQ(OrvSDK::getConfigJsonGane("rrr", "0"), "2");
  EXPECT_EQ(OrvSDK::getConfigJsonGane("interstitial_space", "0"), "3");
  EXPECT_EQ(OrvSDK::getConfigJsonGane("debug", "0"), "1");
  EXPECT_EQ(OrvSDK::getConfigJsonGane("rrr_count", "2"), "2");
  EXPECT_EQ(completes, 1);

  // getConfigJson returns the data map as JSON text. The level arrived as the number 3 and comes
  // back as a string.
  auto all = nlohmann::json::parse(OrvSDK::getConfigJson());
  EXPECT_EQ(all["umeng_key"], "u-1");
  EXPECT_EQ(all["level"], "3") << "the data map holds texts";
}

TEST_F(OrvSdkTest, EveryFailureIsLoggedAndLeavesTheMapsAsTheyWere) {
  OrvSDK::orvJsonData["umeng_key"] = "before";
  OrvSDK::orvJsonGame["rrr"] = "1";
  // Lowered so that the last case, with 8000 characters in one value, goes over the limit.
  OrvSDK::publisherSettings.maxAnswerBytes = 4096;
  struct Case {
    const char* name;
    HttpResponse answer;
    const char* logged;  // error text expected, "" for none
  };
  const std::string huge = Config(R"({"umeng_key":")" + std::string(8000, 'x') + R"("})");
  // An errno other than 100 is a refusal by the service and logs no error, even if it is not a
  // number. The other cases are faults and log one error each. The HTTP 500 case carries an
  // otherwise valid answer, so the status alone must keep it out.
  std::vector<Case> cases = {
      {"errno 101", HttpResponse::Text(200, R"({"errno":101,"info":{"umeng_key":"new"}})"), ""},
      {"errno as text", HttpResponse::Text(200, R"({"errno":"abc","info":{"umeng_key":"new"}})"),
       ""},
      {"not json", HttpResponse::Text(200, "<html>busy</html>"), "not a JSON object"},
      {"array", HttpResponse::Text(200, "[100]"), "not a JSON object"},
      {"no info", HttpResponse::Text(200, R"({"errno":100})"), "no \"info\""},
      {"server error", HttpResponse::Text(500, Config(R"({"umeng_key":"new"})")), "HTTP 500"},
      {"dropped", HttpResponse::Drop(), "request failed"},
      {"over the cap", HttpResponse::Text(200, huge), "request failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the captured log keeps the errors of one case from being counted in the next.
    eng::Log::ClearCaptured();
    server.Route("/capi/config", c.answer);
    const int before = completes;
    Fetch();
    EXPECT_EQ(completes, before + 1) << "OnJsonComplete runs after every attempt";
    if (*c.logged)
      EXPECT_EQ(Errors(c.logged), 1);
    else
      EXPECT_EQ(Errors("publisher configuration"), 0);
    // Comparing whole maps also catches keys that were added, not just changed values.
    EXPECT_EQ(OrvSDK::orvJsonData, (OrvSDK::TextMap{{"umeng_key", "before"}}));
    EXPECT_EQ(OrvSDK::orvJsonGame, (OrvSDK::TextMap{{"rrr", "1"}}));
  }
}

TEST_F(OrvSdkTest, ServerTextReachesTheLogEscapedAndCapped) {
  // The errno text as JSON escapes; a string the parser refuses, which its
  // error message quotes; a jsonGame the same.
  const std::string forged = R"(\n[error] forged line \u001b[2J)" + std::string(50000, 'x');
  // JSON does not allow a bare control character in a string, so the parser stops at the \x01,
  // after 50000 characters that its message could repeat.
  const std::string refused = std::string(50000, 'x') + "\x01";
  // The three answers reach the log by different ways: the errno text, the parser's own message
  // and the jsonGame text.
  for (const std::string& answer :
       {R"({"errno":")" + forged + R"("})", R"({"errno":")" + refused + R"("})",
        Config(R"({"jsonGame":")" + forged + R"("})")}) {
    eng::Log::ClearCaptured();
    server.Route("/capi/config", HttpResponse::Text(200, answer));
    Fetch();
    int logged = 0;
    for (const auto& e : eng::Log::Captured()) {
      if (e.text.find("publisher configuration") == std::string::npos) continue;
      ++logged;
      // A real line break would split the entry in two and an escape character could steer a
      // terminal, so neither may be left. The size check below holds the entry under 600
      // characters although the server text has 50000.
      EXPECT_EQ(e.text.find_first_of("\n\x1b"), std::string::npos) << e.text.substr(0, 80);
      EXPECT_LT(e.text.size(), 600u);
    }
    EXPECT_EQ(logged, 1) << answer.substr(0, 20);
  }
}

TEST_F(OrvSdkTest, RefusedAndSilentServersFailWithALog) {
  OrvSDK::orvJsonData["TTKey"] = "kept";
  // Nothing listens on this port, so the connection is refused and the attempt ends without
  // waiting for the timeout.
  OrvSDK::publisherSettings.configAddress =
      "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort());
  Fetch();
  EXPECT_EQ(Errors("request failed"), 1);

  // This server takes the request and stays silent, so the 0.5 s timeout set below is what ends
  // the attempt. The captured log is not cleared in between, which is why the error count goes on
  // to 2.
  server.Route("/capi/config", HttpResponse::NeverAnswer());
  OrvSDK::publisherSettings.configAddress = server.Url("");
  OrvSDK::publisherSettings.timeoutSeconds = 0.5;
  Fetch();
  EXPECT_EQ(Errors("request failed"), 2);
  EXPECT_EQ(OrvSDK::orvJsonData, (OrvSDK::TextMap{{"TTKey", "kept"}}));
  EXPECT_EQ(completes, 2);
}

TEST_F(OrvSdkTest, AnAnswerWithTooManyNodesIsRefusedUnread) {
  OrvSDK::orvJsonData["umeng_key"] = "before";
  std::string zeros = "0";
  // Starting from one zero and adding kMaxAnswerNodes more gives an array one element over the
  // limit.
  for (std::size_t i = 1; i <= OrvSDK::kMaxAnswerNodes; ++i) zeros += ",0";
  // The second answer hides the array inside the jsonGame string, which is parsed separately, so
  // the limit has to hold for that parse as well.
  for (const std::string& answer :
       {Config(R"({"a":[)" + zeros + "]}"), Config(R"({"jsonGame":"[)" + zeros + R"(]"})")}) {
    eng::Log::ClearCaptured();
    // Handing the answer over directly leaves out the request and its byte limit, so it is the
    // node limit that refuses it.
    EXPECT_FALSE(OrvSDK::ApplyConfigAnswer(answer));
    EXPECT_EQ(Errors("too many nodes"), 1);
    EXPECT_TRUE(OrvSDK::orvJsonGame.empty());
  }
  EXPECT_EQ(OrvSDK::getConfigJsonData("umeng_key"), "before");
}

TEST_F(OrvSdkTest, BadJsonGameKeepsTheInfoCopiedBeforeIt) {
  server.Route("/capi/config",
               HttpResponse::Text(200, Config(R"({"umeng_key":"u-2","jsonGame":"{rrr:2"})")));
  // The info values are copied before jsonGame is parsed. The unquoted key makes jsonGame invalid,
  // so the game map stays empty but umeng_key is already in place.
  Fetch();
  EXPECT_EQ(Errors("\"jsonGame\" is not a JSON object"), 1);
  EXPECT_EQ(OrvSDK::getConfigJsonData("umeng_key"), "u-2");
  EXPECT_TRUE(OrvSDK::orvJsonGame.empty());
}

TEST_F(OrvSdkTest, JsonGameUnescaping) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Backslash-n pairs are removed first and &quot; is replaced after that: &qu\not; becomes &quot;
  // and then a quote. Two backslashes and an n lose the last two characters and keep one
  // backslash.
  for (const Case& c :
       {Case{"{&quot;rrr&quot;:2}", R"({"rrr":2})"}, Case{R"({\n"a":1\n})", R"({"a":1})"},
        Case{R"(&qu\not;)", R"(")"}, Case{R"(\\n)", R"(\)"}, Case{"plain", "plain"}}) {
    EXPECT_EQ(OrvSDK::UnescapeJsonGame(c.in), c.out) << c.in;
  }
}

TEST_F(OrvSdkTest, OfflineAsksNothingAndRunsNothing) {
  eng::Net::SetOffline(true);
  OrvSDK::RequestTavJson();
  Step(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  // Being offline is no attempt at all. It differs from a missing address, where completion still
  // runs and the services start on their defaults.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(fake->CountOf("initTav"), 0);
}

TEST_F(OrvSdkTest, WithoutAnAddressTheServicesStartOnTheirDefaults) {
  eng::World::Clear();
  OrvSDK::ResetForTests();
  kelvo::OrvData::ResetForTests();
  fake->ClearCalls();
  OrvSDK::OnJsonComplete.Add([this] { ++completes; });
  Spawn<OrvSDK>("OrvSDK");
  // No frame has run since the spawn, so without an address the completion happens during start-up
  // itself.
  EXPECT_EQ(completes, 1) << "as after an answer that changes nothing";
  EXPECT_EQ(fake->TextsOf("initTav"), (std::vector<std::string>{R"(initTav(obj#1, "10086"))"}));
  // The first and last arguments are the TTKey and TTName values, which read as "0" when they are
  // not configured. The middle one is the channel.
  EXPECT_EQ(fake->TextsOf("initTT"), (std::vector<std::string>{R"(initTT("0", "TapTap", "0"))"}));
  // A return to the foreground tries again and starts nothing twice.
  eng::headless::HeadlessBackend::QueuePause(true);
  eng::headless::HeadlessBackend::QueuePause(false);
  Step(2);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(fake->CountOf("initTav"), 1);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OrvSdkTest, ServicesStartOnceAfterTheFirstAttemptEvenWithoutAConfiguration) {
  // A refused configuration changes no values but still counts as the first attempt, and that is
  // what the service start waits for.
  server.Route("/capi/config", HttpResponse::Text(200, R"({"errno":101})"));
  RestartWithAddress();
  ASSERT_TRUE(PumpUntil([&] { return completes == 1; }, 8000));
  Step();
  EXPECT_EQ(fake->TextsOf("initTav"), (std::vector<std::string>{R"(initTav(obj#1, "10086"))"}));
  EXPECT_EQ(fake->TextsOf("initUmeng"),
            (std::vector<std::string>{R"(initUmeng(obj#1, "0", "TapTap"))"}));
  EXPECT_EQ(fake->TextsOf("setUmengLog"), (std::vector<std::string>{"setUmengLog(true)"}));
  EXPECT_EQ(fake->TextsOf("initTT"), (std::vector<std::string>{R"(initTT("0", "TapTap", "0"))"}));
  EXPECT_EQ(fake->CountOf("TTeventRegister"), 0) << "no TTKey, no registration";
  // A second completed attempt must not start the services again, so initTav stays at one call
  // while completes rises to 2.
  Fetch();
  EXPECT_EQ(fake->CountOf("initTav"), 1);
  EXPECT_EQ(completes, 2);
}

TEST_F(OrvSdkTest, RegistrationIsSentOncePerInstallation) {
  server.Route("/capi/config",
               HttpResponse::Text(200, Config(R"({"TTKey":"tt","TTName":"kelvo"})")));
  RestartWithAddress();
  // Set after the restart, which resets OrvData, and before the answer is handled, because the
  // registration sends this time.
  kelvo::OrvData::SetLocalNowForTests(1614953229);  // 2021-03-05 14:07:09
  ASSERT_TRUE(PumpUntil([&] { return completes == 1; }, 8000));
  Step();  // the end-of-frame registration step
  EXPECT_EQ(fake->TextsOf("initTT"),
            (std::vector<std::string>{R"(initTT("tt", "TapTap", "kelvo"))"}));
  EXPECT_EQ(fake->TextsOf("TTeventRegister"),
            (std::vector<std::string>{R"(TTeventRegister("2021-03-05T14:07:09"))"}));
  // This stored flag marks the installation as registered. The restart below keeps the
  // preferences, so it acts as a second run of the same installation.
  EXPECT_EQ(eng::Prefs::GetInt("TTRegister", 0), 1);

  // The next run of the application starts the services again, but the
  // installation is registered already.
  RestartWithAddress();
  ASSERT_TRUE(PumpUntil([&] { return completes == 2; }, 8000));
  Step();
  // The restart cleared the recorded calls, so this one start belongs to the second run, in which
  // the stored flag holds the registration back.
  EXPECT_EQ(fake->CountOf("initTav"), 1);
  EXPECT_EQ(fake->CountOf("TTeventRegister"), 0);
}

TEST_F(OrvSdkTest, ResumeTellsTheServiceAndFetchesAgain) {
  server.Route("/capi/config", HttpResponse::Text(200, Config(R"({"umeng_key":"u-3"})")));
  eng::headless::HeadlessBackend::QueuePause(true);
  Step();
  EXPECT_EQ(fake->CountOf("onPause"), 1);
  // Going to the background is passed on to the service but asks for no configuration; the return
  // to the foreground does.
  EXPECT_EQ(server.RequestCount(), 0u);
  eng::headless::HeadlessBackend::QueuePause(false);
  ASSERT_TRUE(PumpUntil([&] { return completes == 1; }));
  EXPECT_EQ(fake->TextsOf("onResume"), (std::vector<std::string>{"onResume(obj#1)"}));
  EXPECT_EQ(OrvSDK::getConfigJsonData("umeng_key"), "u-3");

  // A copy made by a later start-up scene must not double the requests.
  Spawn<OrvSDK>("OrvSDK");
  eng::headless::HeadlessBackend::QueuePause(false);
  ASSERT_TRUE(PumpUntil([&] { return completes == 2; }));
  // The extra frames give an unwanted third request time to reach the server. Two requests in
  // total mean one for each return to the foreground.
  Step(5);
  EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(OrvSdkTest, AppraiseNamesTheStoreOfTheChannel) {
  // This is the one store address configured, so the other channels below get "0" as their
  // address.
  OrvSDK::orvJsonData["rate_url_haoyou"] = "https://h.example/9";
  struct Case {
    kelvo::AndroidChannel channel;
    const char* expected;
  };
  // HaoYou has its own store package and address key. C4399 falls back to the same package as
  // TapTap.
  for (
      const Case& c :
      {Case{
           kelvo::AndroidChannel::HaoYou,
           R"(toolAppraise("com.xmcy.hykb", "https://h.example/9", "OrvSDK", "AppraiseCompleteCallback"))"},
       Case{kelvo::AndroidChannel::TapTap,
            R"(toolAppraise("com.taptap", "0", "OrvSDK", "AppraiseCompleteCallback"))"},
       Case{kelvo::AndroidChannel::C4399,
            R"(toolAppraise("com.taptap", "0", "OrvSDK", "AppraiseCompleteCallback"))"}}) {
    OrvSDK::buildSetting.androidChannel = c.channel;
    int rated = 0;
    OrvSDK::appraise([&] { ++rated; });
    EXPECT_EQ(fake->Last("toolAppraise")->Text(), c.expected);
    // The numbers 2 and 3 are the positions, counted from 0, of the arguments that name the
    // answering object and method, here OrvSDK and AppraiseCompleteCallback.
    ASSERT_TRUE(fake->Answer("toolAppraise", 2, 3, ""));
    fake->Send("OrvSDK", "AppraiseCompleteCallback", "");  // a repeated answer
    Step();
    // The callback belongs to one appraisal and is used up by the first answer, so the repeated
    // one must not count a second rating.
    EXPECT_EQ(rated, 1);
  }
}

TEST_F(OrvSdkTest, OtherBridgeCallsAndTheirAbsenceWithoutThePlatform) {
  fake->SetAnswer("getUmengID", std::string("umeng-42"));
  EXPECT_EQ(OrvSDK::GetUnicode(), "umeng-42");
  OrvSDK::TTeventUpdateLevel(12);
  OrvSDK::TTevent("level", "id", "3");
  OrvSDK::sendTavEvent("start");
  int shared = 0;
  OrvSDK::share([&] { ++shared; }, "/tmp/shot.jpg");
  // In toolShare the object and method names stand at positions 1 and 2, one earlier than in
  // toolAppraise.
  ASSERT_TRUE(fake->Answer("toolShare", 1, 2, ""));
  Step();
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(fake->TextsOf("TTeventUpdateLevel"),
            (std::vector<std::string>{"TTeventUpdateLevel(12)"}));
  EXPECT_EQ(fake->TextsOf("TTevent"), (std::vector<std::string>{R"(TTevent("level", "id", "3"))"}));

  // makeText has to return an object, since show is then called on it.
  fake->SetAnswer("makeText", eng::bridge::JavaObject{77});
  OrvSDK::ShowAndroidToast("你好", true);
  std::vector<std::string> m = fake->Methods();
  ASSERT_GE(m.size(), 3u);
  // The order matters: the <ui> entry has to come before both toast calls, as Android wants toasts
  // made on a thread with a looper.
  EXPECT_EQ(std::vector<std::string>(m.end() - 3, m.end()),
            (std::vector<std::string>{"<ui>", "makeText", "show"}));
  // The true passed for the length arrives as 1, Android's long duration.
  EXPECT_EQ(fake->Last("makeText")->Text(), R"(makeText(obj#1, "你好", 1))");
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Info, "Toast:你好"), 1);

  // Without the platform classes the calls must do nothing: texts come back empty, an empty
  // callback is accepted and not one call reaches the bridge.
  fake->SetClassesAvailable(false);
  fake->ClearCalls();
  EXPECT_EQ(OrvSDK::GetUnicode(), "");
  OrvSDK::appraise({});
  OrvSDK::TTeventRegister("x");
  OrvSDK::ShowAndroidToast("x", false);
  EXPECT_TRUE(fake->Calls().empty());
}

TEST(PublisherSettingsTest, AddressMustBeHttpAndLimitsStayInRange) {
  // This test has no fixture, so it sets up the log capture itself and puts the log back at the
  // end.
  eng::Log::SetEcho(false);
  eng::Log::StartCapture();
  struct Case {
    const char* text;
    const char* address;
    double timeout;
    std::size_t cap;
  };
  // A trailing slash is cut off, and an address that is not http or https becomes empty, which
  // means no requests. Limits out of range are replaced by the defaults of 15 s and 65536 bytes,
  // not moved to the nearest allowed value: -1, 1e12 and 8388608 all end there. Text that is not
  // JSON gives the defaults throughout.
  for (const Case& c :
       {Case{R"({"configAddress":"https://cfg.example/","timeoutSeconds":3,"maxAnswerBytes":2048})",
             "https://cfg.example", 3, 2048},
        Case{R"({"configAddress":"file:///etc/passwd"})", "", 15, 64 * 1024},
        Case{R"({"configAddress":"http://a","timeoutSeconds":-1,"maxAnswerBytes":1e12})",
             "http://a", 15, 64 * 1024},
        Case{R"({"configAddress":"http://a","maxAnswerBytes":8388608})", "http://a", 15, 64 * 1024},
        Case{"oops", "", 15, 64 * 1024}}) {
    SCOPED_TRACE(c.text);
    auto s = kelvo::PublisherSettings::FromText(c.text, "test");
    EXPECT_EQ(s.configAddress, c.address);
    EXPECT_EQ(s.timeoutSeconds, c.timeout);
    EXPECT_EQ(s.maxAnswerBytes, c.cap);
  }
  eng::Log::Reset();
  eng::Log::SetEcho(true);
}

}  // namespace
