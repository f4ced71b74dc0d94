// The platform bridge: choosing an implementation, the recording fake and the
// addresses the system browser may open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bridge/bridge.hpp"
#include "platform/bridge/browser.hpp"
#include "platform/bridge/recording_bridge.hpp"
#include "platform/headless/driver.hpp"
#include "platform/headless/headless_backend.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::bridge::RecordingBridge;
using eng::headless::Driver;

// Collects the platform messages its object receives.
class Receiver : public eng::ComponentT<Receiver> {
 public:
  static constexpr const char* kTypeName = "Receiver";
  std::vector<std::string> got;
  // Both views are copied into owned strings, because the entries are read after the call has
  // returned. Method "onAnswer" with argument "payload" is stored as "onAnswer:payload".
  void OnMessage(std::string_view method, std::string_view arg) override {
    got.push_back(std::string(method) + ":" + std::string(arg));
  }
};

class BridgeTest : public kelvo_test::WorldTest {
 protected:
  // The world is set up before the backend is installed, and TearDown takes them down in the
  // opposite order.
  void SetUp() override {
    WorldTest::SetUp();
    eng::headless::HeadlessBackend::Install();
  }
  // The bridge is put back first, so that one installed by a test is not still current in the
  // next. NoBridgeSkipsEveryCall depends on this, since it reads Current() without installing
  // anything.
  void TearDown() override {
    eng::bridge::Reset();
    eng::headless::HeadlessBackend::Uninstall();
    WorldTest::TearDown();
  }
  // The name is the address that answers are sent to, so it must equal the string passed as the
  // object argument of the recorded call.
  Receiver* MakeReceiver(const char* name = "ads") {
    return eng::GameObject::Create(name)->AddComponent<Receiver>();
  }
};

TEST_F(BridgeTest, InstallChoosesTheImplementationByKind) {
  struct Case {
    const char* kind;
    const char* installed;
    bool ok;
    bool classes;
  };
  // A kind the game adds (the desktop emulation lives in the services layer).
  eng::bridge::AddKind("added", []() -> std::unique_ptr<eng::bridge::Bridge> {
    return std::make_unique<RecordingBridge>();
  });
  // The order of the cases matters. "added" leaves a recording bridge current, so the "none"
  // expected after "android-ish" shows that a failed Install does not keep the previous bridge.
  // "added" itself reports "fake" because Kind() comes from the bridge object, not from the name
  // it was registered under.
  for (const Case& c :
       {Case{"none", "none", true, false}, Case{"fake", "fake", true, true},
        Case{"added", "fake", true, true}, Case{"android-ish", "none", false, false},
        Case{"desktop", "none", false, false}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(eng::bridge::Install(c.kind), c.ok);
    EXPECT_EQ(eng::bridge::Current().Kind(), c.installed);
    EXPECT_EQ(eng::bridge::Current().ClassesAvailable(), c.classes);
  }
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "android-ish"), 1);
}

TEST_F(BridgeTest, NoBridgeSkipsEveryCall) {
  auto& b = eng::bridge::Current();
  EXPECT_FALSE(b.CurrentActivity());
  EXPECT_FALSE(b.NewObject("com.example.Foo", {}));
  // A skipped call gives the empty alternative of the result, which a caller can tell apart from
  // false, zero or an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(
      b.CallStaticWith("com.example.Foo", "bar", "x", 1, true)));
  bool ran = false;
  // The function runs even without a bridge, and before RunOnUiThread returns, as the flag is
  // checked on the next line.
  b.RunOnUiThread([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(BridgeTest, RecordingBridgeRecordsArgumentsAndSendsAnswersToTheNamedObject) {
  auto& fake = RecordingBridge::InstallNew();
  Receiver* r = MakeReceiver("svc");
  // Answers are keyed by method name and have to be set before the call that should receive them.
  fake.SetAnswer("isReady", true);

  EXPECT_TRUE(eng::bridge::AsBool(fake.CallStaticWith("com.example.Svc", "isReady", "")));
  fake.CallStaticWith("com.example.Svc", "start", fake.CurrentActivity(), "id", 7, false, "svc",
                      "onAnswer");
  // The text form writes an object as a numbered handle, quotes strings, and leaves numbers and
  // booleans bare.
  EXPECT_EQ(fake.Last("start")->Text(), R"(start(obj#1, "id", 7, false, "svc", "onAnswer"))");
  EXPECT_EQ(fake.Last("start")->className, "com.example.Svc");
  EXPECT_EQ(fake.Methods(), (std::vector<std::string>{"isReady", "start"}));

  // The two numbers are zero-based positions in the recorded arguments: 0 is the activity, 1 "id",
  // 2 the 7, 3 false, 4 "svc" and 5 "onAnswer". So the payload goes to object "svc", method
  // "onAnswer".
  ASSERT_TRUE(fake.Answer("start", 4, 5, "payload"));
  EXPECT_FALSE(fake.Answer("start", 2, 5, "x")) << "argument 2 is an integer, not an object name";
  // No call named "never" was recorded, so there are no arguments to take a receiver from.
  EXPECT_FALSE(fake.Answer("never", 0, 1, "x"));
  EXPECT_TRUE(r->got.empty()) << "messages arrive with the next frame, not inside the call";
  Step();
  EXPECT_EQ(r->got, (std::vector<std::string>{"onAnswer:payload"}));
}

TEST(BrowserAddress, OnlyHttpAndHttpsWithoutSpacesOrControls) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c :
       {Case{"https://www.taptap.com/app/1", true}, Case{"HTTP://example.org", true},
        Case{"http://", false}, Case{"0", false}, Case{"", false},
        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
        Case{"-https://x", false}, Case{"https://a.org/x y", false},
        Case{"https://a.org/\nx", false}, Case{"https://a.org/;rm -rf ~", false}}) {
    EXPECT_EQ(eng::bridge::IsBrowsableUrl(c.url), c.ok) << c.url;
  }
}

}  // namespace
