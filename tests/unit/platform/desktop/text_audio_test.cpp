// [Desktop][Text] line breaking and measuring with the real font;
// [Desktop][Audio] the mixer device on SDL's silent driver.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/audio.hpp"
#include "platform/desktop/audio_mixer.hpp"
#include "platform/desktop/text.hpp"
#include "support/world_fixture.hpp"

using namespace eng::desktop;

namespace {

std::string BundledFont() { return std::string(KELVO_RESOURCE_DIR) + "/fonts/DejaVuSans.ttf"; }

// Opens its own handle on the font file that TextSystem chose, so the widths a test computes and
// the breaks it checks come from the same face at the same size of 20.
class DesktopText : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err, warn;
    ASSERT_TRUE(text.Init(BundledFont(), &err, &warn)) << err;
    font = TTF_OpenFont(text.FontFile().c_str(), 20);
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override {
    // SetUp can stop at a failed assertion with font still null, and TearDown runs even then. The
    // handle is closed ahead of Shutdown because SDL_ttf fonts must not outlive the library.
    if (font) TTF_CloseFont(font);
    text.Shutdown();
  }
  int Width(const char* s) {
    int w = 0;
    TTF_SizeUTF8(font, s, &w, nullptr);
    return w;
  }
  // Turns the byte ranges [begin, end) from BreakLines into strings. The space or newline at a
  // break lies in neither range, so "hello world" gives "hello" and "world". A wrap of 0 leaves
  // newlines as the one cause of a break.
  std::vector<std::string> Lines(const std::string& s, int wrap, bool* split = nullptr) {
    std::vector<TextSystem::Line> lines;
    TextSystem::BreakLines(font, s, wrap, lines, split);
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
  }
  TextSystem text;
  TTF_Font* font = nullptr;
};

}  // namespace

TEST_F(DesktopText, BreaksAtSpacesIdeographsAndNewlines) {
  using V = std::vector<std::string>;
  // Two pixels of slack let a pair of letters fit but not a third, which gives the three pairs
  // expected for "abcdef".
  int two = Width("ab") + 2;
  struct Case {
    std::string text;
    int wrap;
    V lines;
  } cases[] = {
      {"hello world", std::max(Width("hello"), Width("world")) + 4, V{"hello", "world"}},
      {"hello world", 0, V{"hello world"}},
      {"one\ntwo", 0, V{"one", "two"}},
      {"one\n\ntwo", 0, V{"one", "", "two"}},
      {"abcdef", two, V{"ab", "cd", "ef"}},  // no break opportunity: cut between letters
      {"", 100, V{}},
  };
  for (const auto& c : cases) {
    // Starts as true so that the false expected for the other cases proves BreakLines writes the
    // flag, even for an empty text.
    bool split = true;
    EXPECT_EQ(Lines(c.text, c.wrap, &split), c.lines) << c.text << " @" << c.wrap;
    // Only a word wider than the box is cut inside.
    EXPECT_EQ(split, c.text == "abcdef") << c.text;
  }
  // Bad UTF-8 neither crashes nor loses the valid rest.
  auto bad = Lines("ok\xff\xfe ok", 0);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].substr(0, 2), "ok");
}

TEST_F(DesktopText, ChineseBreaksBetweenCharactersWhenTheFontHasThem) {
  if (text.Source() != FontSource::SystemCjk) GTEST_SKIP() << "no CJK font installed";
  TTF_CloseFont(font);
  font = TTF_OpenFont(text.FontFile().c_str(), 20);
  int ch = 0;
  // U+4F60 is the first character of the sample. Twice its advance plus one pixel holds two
  // ideographs but not three, so four characters make two lines.
  TTF_GlyphMetrics32(font, 0x4F60, nullptr, nullptr, nullptr, nullptr, &ch);
  ASSERT_GT(ch, 0);
  EXPECT_EQ(Lines("你好世界", ch * 2 + 1), (std::vector<std::string>{"你好", "世界"}));
}

TEST_F(DesktopText, MeasureGrowsWithTextAndWrapsToTheWidth) {
  eng::Vec2 one = text.Measure("Kelvo", 28, 0);
  eng::Vec2 two = text.Measure("Kelvo Kelvo", 28, 0);
  EXPECT_GT(one.x, 28.0f);
  // Two words and a space come to a little over twice one word, so 1.8 is a loose lower bound.
  EXPECT_GT(two.x, one.x * 1.8f);
  EXPECT_NEAR(two.y, one.y, 0.5f);
  // Wide enough for one word but not for two, so the break falls at the space and the height
  // doubles.
  eng::Vec2 wrapped = text.Measure("Kelvo Kelvo", 28, one.x + 10);
  EXPECT_LE(wrapped.x, one.x + 10);
  EXPECT_NEAR(wrapped.y, 2 * one.y, 0.5f);
  EXPECT_GT(text.Measure("Kelvo", 56, 0).x, one.x * 1.8f);
  EXPECT_EQ(text.Measure("", 28, 0).x, 0.0f);
  // As drawn: the bold face is wider, the outline adds its margin.
  const eng::TextFit plain = text.Fit("Kelvo", 28, false, false, 0);
  const eng::TextFit bold = text.Fit("Kelvo", 28, true, true, 0);
  EXPECT_NEAR(plain.size.x, one.x, 0.5f);
  EXPECT_GT(bold.size.x, plain.size.x + 2);
  EXPECT_EQ(bold.lines, 1);
  // The limit is 0.6 of the width of "Kelvo", and the ten letters offer no break, so the word has
  // to be cut.
  EXPECT_TRUE(text.Fit("Kelvokelvo", 28, true, false, one.x * 0.6f).splitsWord);
}

TEST(DesktopTextInit, NoFontAtAllIsAClearError) {
  // The system CJK font may exist; with it the bundled path does not matter.
  TextSystem t;
  std::string err, warn;
  // The path does not exist, so success can come only from an installed system font. Both outcomes
  // are accepted because they depend on the machine.
  bool ok = t.Init("/nonexistent/font.ttf", &err, &warn);
  if (ok) {
    EXPECT_EQ(t.Source(), FontSource::SystemCjk);
  } else {
    EXPECT_NE(err.find("no font"), std::string::npos) << err;
    EXPECT_NE(warn.find("CJK"), std::string::npos) << warn;
  }
  t.Shutdown();
}

class DesktopAudio : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // SDL reads this variable when audio is initialised, so it must be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string err;
    if (!mixer.Open(&err)) GTEST_SKIP() << err;
    eng::AudioDevice::Install(&mixer);
    auto* go = eng::GameObject::Create("Music");
    src = go->AddComponent<eng::AudioSource>();
    src->clip = eng::Resources::LoadClip("sounds/music");
    ASSERT_TRUE(src->clip);
    src->loop = true;
  }
  void TearDown() override {
    eng::AudioDevice::Install(nullptr);
    WorldTest::TearDown();  // sources go away while the device still answers
    mixer.Close();
    unsetenv("SDL_AUDIODRIVER");
  }
  // Each round steps the world and then ticks the mixer. At the default dt, five rounds make half
  // a second.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) {
      Step(1, dt);
      mixer.Tick();
    }
  }
  MixerAudio mixer;
  eng::AudioSource* src = nullptr;
};

TEST_F(DesktopAudio, PlayDelayPauseStopFollowTheSource) {
  src->Play();
  EXPECT_EQ(mixer.PlayingChannels(), 1);
  src->Pause();
  Frames(2);
  EXPECT_EQ(mixer.PlayingChannels(), 1);  // paused channels still count as allocated
  src->UnPause();
  src->Stop();
  EXPECT_EQ(mixer.PlayingChannels(), 0);

  // Two frames use 0.2 s of the 0.5 s, the ten paused ones use none, and four more bring the total
  // to 0.6 s, past the delay.
  src->PlayDelayed(0.5f);
  EXPECT_EQ(mixer.PlayingChannels(), 0);
  Frames(2);
  EXPECT_EQ(mixer.PlayingChannels(), 0);
  src->Pause();  // a paused delay does not run down
  Frames(10);
  EXPECT_EQ(mixer.PlayingChannels(), 0);
  src->UnPause();
  Frames(4);
  EXPECT_EQ(mixer.PlayingChannels(), 1);
}

TEST_F(DesktopAudio, MuteVolumeAndListenerReachTheChannel) {
  src->SetVolume(0.5f);
  src->Play();
  // Full volume is 128 here: the source's 0.5 gives 64, and the listener's 0.5 on top gives 32.
  // Source volume and mute show at once, while the listener change is looked at after a frame.
  EXPECT_EQ(mixer.ChannelVolume(*src), 64);
  src->SetMute(true);
  EXPECT_EQ(mixer.ChannelVolume(*src), 0);
  src->SetMute(false);
  eng::AudioListener::SetVolume(0.5f);
  Frames(1);
  EXPECT_EQ(mixer.ChannelVolume(*src), 32);
  eng::AudioListener::Reset();
  // A destroyed source stops its sound.
  eng::GameObject::DestroyImmediate(src->GetGameObject());
  EXPECT_EQ(mixer.PlayingChannels(), 0);
}
