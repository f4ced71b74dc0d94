// The headless backend: scripted input, pointer clicks through the canvas,
// and the audio clock that follows clip lengths without a device.
#include "platform/core/audio.hpp"
#include "platform/core/input.hpp"
#include "platform/core/time.hpp"
#include "platform/headless/driver.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/headless/input_recorder.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::headless::Driver;
using eng::headless::HeadlessBackend;

// Runs each test on a backend with a fixed step of 1/60 s, so frame counts convert directly into
// simulated time.
class Headless : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    HeadlessBackend::Install(1.0 / 60);
  }
  void TearDown() override {
    HeadlessBackend::Uninstall();
    WorldTest::TearDown();
  }
};

TEST_F(Headless, ScriptEventsApplyOnTheirFrame) {
  std::string err;
  // Each line is a frame number, an event and its arguments; the line starting with "#" is
  // accepted as a comment.
  ASSERT_TRUE(HeadlessBackend::Script().Parse(
      "# steer\n3 key Left down\n5 key Left up\n6 axis h -0.5\n", &err))
      << err;
  std::vector<bool> held;
  for (int i = 0; i < 6; ++i) {
    HeadlessBackend::Step();
    // Entry i belongs to frame i + 1. Left goes down in frame 3 and up in frame 5, so frames 3 and
    // 4, at indices 2 and 3, read true.
    held.push_back(eng::Input::GetKey(eng::Key::Left));
    if (eng::Time::FrameCount() == 3) {
      EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Left));
    }
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, false, false}));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis(eng::Axis::Horizontal), -0.5f);
}

TEST_F(Headless, BadScriptLinesAreNamed) {
  struct Case {
    const char* text;
    const char* part;
  } cases[] = {
      {"x key Left down", "line 1"},    {"1 key Sideways down", "key NAME"},
      {"\n2 pointer 1 down", "line 2"}, {"1 jump", "unknown event"},
      {"1 click", "click NAME"},        {"1 click btn_a btn_b", "click NAME"},
  };
  for (const auto& c : cases) {
    std::string err;
    // The script and the error string are new for each case, so a message from an earlier case
    // cannot satisfy a later check.
    eng::headless::InputScript s;
    EXPECT_FALSE(s.Parse(c.text, &err)) << c.text;
    EXPECT_NE(err.find(c.part), std::string::npos) << err;
  }
}

// What a backend writes into the input state, frame by frame, comes back the
// same from the recording replayed: taps inside one frame, holds, drags,
// stick values that need every digit, focus changes and the quit.
TEST_F(Headless, RecordingReplaysToTheSameInputEveryFrame) {
  using eng::Input;
  using eng::Key;
  auto act = [](int frame) {
    switch (frame) {
      case 1:
        Input::SetKey(Key::Left, true);
        break;
      case 2:
        // Press and release fall in one frame, so the key ends up not held. A recorder comparing
        // held states between frames would miss this tap.
        Input::SetKey(Key::Space, true), Input::SetKey(Key::Space, false);
        break;
      case 3:
        // One third has no exact decimal form, so the recorded text needs enough digits to read
        // back as the same float.
        Input::SetKey(Key::Left, false), Input::SetAxis(eng::Axis::Horizontal, 1.f / 3);
        break;
      case 4:
        Input::SetPointer({100.5f, 200.25f}, true);
        break;
      case 5:
        Input::SetPointer({110, 190}, true);
        break;
      case 6:
        Input::SetPointer({120, 180}, false), Input::NotifyPause(true);
        break;
      case 7:
        Input::NotifyPause(false), Input::SetKey(Key::PadA, true);
        break;
      case 8:
        Input::RequestQuit();
        break;
      default:
        break;
    }
  };
  // Flattens the input state into one string, so a whole frame compares at once and a mismatch
  // prints readably.
  auto snapshot = [] {
    std::string s;
    for (Key k : {Key::Left, Key::Space, Key::PadA})
      s += std::to_string(Input::GetKey(k)) + std::to_string(Input::GetKeyDown(k)) +
           std::to_string(Input::GetKeyUp(k));
    const eng::Vec2 p = Input::PointerPosition();
    s += " " + std::to_string(p.x) + "," + std::to_string(p.y) +
         std::to_string(Input::PointerHeld()) + std::to_string(Input::PointerDown()) +
         std::to_string(Input::PointerUp());
    // Compared exactly rather than printed, because std::to_string gives six decimals and would
    // hide lost digits.
    s += " " + std::to_string(Input::GetAxis(eng::Axis::Horizontal) == 1.f / 3);
    s += std::to_string(Input::PausedThisFrame()) + std::to_string(Input::ResumedThisFrame()) +
         std::to_string(Input::QuitRequested());
    return s;
  };
  eng::headless::InputRecorder recorder;
  std::vector<std::string> live;
  for (int f = 1; f <= 9; ++f) {
    // The frame must begin before its events are written, and Capture must follow them, or they
    // would be recorded under the wrong frame. Frame 9 has no events and shows what remains after
    // the last one.
    Input::BeginFrame();
    act(f);
    recorder.Capture(f);
    live.push_back(snapshot());
  }
  // The live run ends with PadA held and a quit requested. Without the reset both would leak into
  // the replay's first frames.
  Input::Reset();
  eng::headless::InputScript script;
  std::string err;
  ASSERT_TRUE(script.Parse(recorder.Text(), &err)) << err << "\n" << recorder.Text();
  std::vector<std::string> replayed;
  for (int f = 1; f <= 9; ++f) {
    Input::BeginFrame();
    script.Apply(f);
    replayed.push_back(snapshot());
  }
  EXPECT_EQ(replayed, live) << recorder.Text();
}

TEST_F(Headless, RunStopsOnQuitAndCountsFrames) {
  ASSERT_TRUE(HeadlessBackend::Script().Parse("10 quit", nullptr));
  auto st = HeadlessBackend::Run(1000);
  // The frame that carries the quit is counted, so the run ends at 10 frames, or 10/60 s, far
  // below the limit of 1000.
  EXPECT_EQ(st.frames, 10);
  EXPECT_NEAR(st.simulatedSeconds, 10.0 / 60, 1e-9);
}

TEST_F(Headless, ClickGoesThroughThePointerAndRespectsCovers) {
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  canvas->Rect();
  auto* btnGo = eng::GameObject::Create("btn_play", canvas);
  auto& r = btnGo->Rect();
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  r.sizeDelta = {200, 80};
  btnGo->AddComponent<eng::Image>();
  auto* btn = btnGo->AddComponent<eng::Button>();
  int clicks = 0;
  btn->AddListener([&] { ++clicks; });
  HeadlessBackend::Step();
  ASSERT_TRUE(Driver::Click("btn_play"));
  // The listener has already run when Click returns; no further step is needed.
  EXPECT_EQ(clicks, 1);

  // A panel drawn above it takes the pointer.
  auto* cover = eng::GameObject::Create("cover", canvas);
  // Anchors from corner to corner stretch the panel over the whole canvas, and so over the button.
  cover->Rect().anchorMin = {0, 0};
  cover->Rect().anchorMax = {1, 1};
  cover->AddComponent<eng::Image>();
  std::string why;
  EXPECT_FALSE(Driver::Click("btn_play", &why));
  // The reason names the object in the way, so a failed click can be traced.
  EXPECT_NE(why.find("cover"), std::string::npos) << why;
  EXPECT_FALSE(Driver::Click("btn_none", &why));
  // Neither the covered click nor the unknown name reached the listener.
  EXPECT_EQ(clicks, 1);
}

TEST_F(Headless, AudioFollowsClipLengthWithoutADevice) {
  auto clip = std::make_shared<eng::AudioClip>();
  // A length is all the clip gets here; no samples are loaded.
  clip->length = 0.5f;
  auto* src = eng::GameObject::Create("s")->AddComponent<eng::AudioSource>();
  src->clip = clip;
  // The source counts as playing during the delay too. It ends at 0.25 + 0.5 = 0.75 s, which is 45
  // frames, so the checks at 40 and 50 frames fall on either side.
  src->PlayDelayed(0.25f);
  EXPECT_TRUE(src->IsPlaying());
  Driver::Frames(40);  // 0.67 s: within delay + length
  EXPECT_TRUE(src->IsPlaying());
  Driver::Frames(10);  // 0.83 s
  EXPECT_FALSE(src->IsPlaying());
}

}  // namespace
