// Screen manager and screens: the command grammar, the stack, delayed
// switches, nodes and the sound pool, on small fixture templates
// (res/screens) built to show each rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/screens.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"
#include "platform/headless/driver.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/ui/layout.hpp"
#include "support/world_fixture.hpp"

namespace {

using kelvo::GuiScreen;
using kelvo::ScreenManager;

// A screen that counts its hooks.
class ProbeWnd : public eng::ComponentT<ProbeWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ProbeWnd";
  int starts = 0, shows = 0, hides = 0;
  // Names in the order they arrived. A click the screen ignores during a switch never reaches
  // OnBtnClick, so the size tells accepted clicks from dropped ones.
  std::vector<std::string> clicks;
  void OnStart() override { ++starts; }
  // Counts, then hands over to GuiScreen, so the probed screen still behaves like a real one.
  // OnHide works the same way; without the base calls the fades and nodes tested below would not
  // follow the normal path.
  void OnShow() override {
    ++shows;
    GuiScreen::OnShow();
  }
  void OnHide() override {
    ++hides;
    GuiScreen::OnHide();
  }
  // Records the name before the base call, because that call may carry out the button's command
  // and switch screens. A node that is itself a ProbeWnd keeps its own list, which lets a test see
  // whether the host or the node got the click.
  void OnBtnClick(const std::string& btn, kelvo::ClickAction* action) override {
    clicks.push_back(btn);
    GuiScreen::OnBtnClick(btn, action);
  }
};

// A context that records its hooks and can have its sounds switched off.
class ProbeManager : public eng::ComponentT<ProbeManager, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "ProbeManager";
  std::vector<std::string> calls;
  bool soundOn = true;
  // The three recording hooks do not call ScreenManager's versions. The manager still opens its
  // start screen, as the lifecycle test shows, so that work does not hang on these overrides being
  // forwarded.
  void OnAwake() override { calls.push_back("awake"); }
  void OnStart() override { calls.push_back("start"); }
  void OnSwitchScreen() override { calls.push_back("switch"); }
  // Lets a test mute the manager by changing a plain field, without any saved setting.
  bool IsSoundOn() override { return soundOn; }
};

class ScreensTest : public kelvo_test::WorldTest {
 protected:
  // The base set-up runs first; after it the resource root is pointed at the fixture templates and
  // the component types are registered. Both must be in place before the first GetScreen or
  // SwitchScreen, since Probe() finds its type only if the template could build a ProbeWnd.
  void SetUp() override {
    WorldTest::SetUp();
    eng::Resources::SetRoot(SCREENS_FIXTURE_DIR);
    kelvo::RegisterScreenComponents();
    kelvo::RegisterWidgetComponents();
    kelvo::RegisterLangComponents();
    eng::ComponentRegistry::Register<ProbeWnd>();
    eng::ComponentRegistry::Register<ProbeManager>();
  }

  /// A canvas root holding a manager, as a scene file would make it.
  ProbeManager* MakeManager(const std::string& startScreen = "") {
    eng::GameObject* root = eng::GameObject::Create("Canvas");
    root->Rect();
    root->AddComponent<eng::Canvas>();
    auto* m = root->AddComponent<ProbeManager>();
    // Setting this after AddComponent is early enough: the start screen is opened in the first
    // Step, not while the component is being added.
    m->StartScreen = startScreen;
    return m;
  }

  // Gives null both when the screen cannot be loaded and when its component is not a ProbeWnd, as
  // dynamic_cast passes a null pointer through. Asking for a screen that has not been opened yet
  // loads it without making it current.
  static ProbeWnd* Probe(ScreenManager* m, const std::string& name) {
    return dynamic_cast<ProbeWnd*>(m->GetScreen(name));
  }
  // Searches the whole tree under the screen's object, so buttons inside nodes are found through
  // their host's name too.
  static eng::GameObject* Obj(ScreenManager* m, const std::string& screen,
                              const std::string& child) {
    GuiScreen* s = m->GetScreen(screen);
    return s ? s->GetGameObject()->FindDeep(child) : nullptr;
  }
  // Presses the Button component directly, with no pointer position or cover test. The ASSERT
  // leaves only this helper, which is why it returns void; the calling test goes on after the
  // failure.
  static void Click(ScreenManager* m, const std::string& screen, const std::string& button) {
    eng::GameObject* o = Obj(m, screen, button);
    ASSERT_NE(o, nullptr) << button;
    o->GetComponent<eng::Button>()->Click();
  }
  // Lists the stack from the bottom up. The current screen is not part of it: after opening a, b,
  // c and pop the result is a, b, c.
  static std::vector<std::string> StackNames(ScreenManager* m) {
    std::vector<std::string> out;
    for (GuiScreen* s : m->Stack()) out.push_back(s->Name());
    return out;
  }
  // The name must have a usable template, because the result of GetScreen is used without a null
  // check.
  static bool Shown(ScreenManager* m, const std::string& name) {
    return m->GetScreen(name)->Visible();
  }
  // Counts over the whole pool, so a sound left from an earlier step of a test counts as well.
  static int PlayingSources(ScreenManager* m) {
    int n = 0;
    for (const auto& s : m->Sounds())
      if (s && s->IsPlaying()) ++n;
    return n;
  }
};

// A command is a name, a tag and a number, parted by single spaces. Two spaces in a row hold the
// tag's place, so "end_win  3" still reads 3 as the number, and words after the third are dropped.
// In the last rows with a third word, digits count when they end it: x3 gives 3, 3x gives 0.
TEST(ScreenArgs, CommandGrammar) {
  struct Case {
    const char* args;
    const char* name;
    const char* tag;
    int param;
  };
  const Case cases[] = {
      {"end_win  3", "end_win", "", 3},
      {"message txt_video_no", "message", "txt_video_no", 0},
      {"not_enough coin -5", "not_enough", "coin", -5},
      {"task_reward arcade 2 ignored", "task_reward", "arcade", 2},
      {"map", "map", "", 0},
      {"_back_ menu", "_back_", "menu", 0},
      {"message_reward 80,0", "message_reward", "80,0", 0},
      {"a b x3", "a", "b", 3},
      {"a b 3x", "a", "b", 0},
      {"", "", "", 0},
  };
  // Each check prints the command text, since the table rows have no other label.
  for (const Case& c : cases) {
    kelvo::ScreenArgs a = kelvo::ParseScreenArgs(c.args);
    EXPECT_EQ(a.name, c.name) << c.args;
    EXPECT_EQ(a.tag, c.tag) << c.args;
    EXPECT_EQ(a.param, c.param) << c.args;
  }
}

TEST_F(ScreensTest, SwitchHandsTagAndParamToTheScreen) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  // The double space skips the tag, so 3 lands in ShowParam. The next switch then checks that a
  // tag and a negative number arrive together.
  m->SwitchScreen("pop  3");
  EXPECT_EQ(m->CurScreen()->ShowTag, "");
  EXPECT_EQ(m->CurScreen()->ShowParam, 3);
  m->SwitchScreen("b coin -5");
  EXPECT_EQ(m->CurScreen()->ShowTag, "coin");
  EXPECT_EQ(m->CurScreen()->ShowParam, -5);
}

// The manager is registered as the current one as soon as it is added, but no screen exists until
// the first Step. The hook list pins the order: awake, start, then one switch for the start
// screen.
TEST_F(ScreensTest, ManagerLifecycleShowsTheStartScreen) {
  auto* m = MakeManager("a");
  EXPECT_EQ(ScreenManager::CurManager(), m);
  EXPECT_EQ(m->CurScreen(), nullptr);
  Step();
  ASSERT_NE(m->CurScreen(), nullptr);
  EXPECT_EQ(m->CurScreen()->Name(), "a");
  EXPECT_TRUE(Shown(m, "a"));
  EXPECT_EQ(m->CurScreen()->Manager.Get(), m);
  EXPECT_EQ(m->calls, (std::vector<std::string>{"awake", "start", "switch"}));

  eng::GameObject::Destroy(m->GetGameObject());
  // Destroy is carried out by the next frame, so the current manager is checked only after a Step.
  Step();
  EXPECT_EQ(ScreenManager::CurManager(), nullptr);
}

TEST_F(ScreensTest, OverScreenKeepsTheScreenBelowAndBackDoesNotReplayItsAnimations) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  auto* a = Probe(m, "a");
  // The panel's alpha is the visible trace of the show animation: 1 when the fade has ended or was
  // not started, 0 when it has just begun.
  auto* group = a->GetGameObject()->FindDeep("panel")->GetComponent<eng::CanvasGroup>();
  Step(30);  // the show fade has ended
  ASSERT_FLOAT_EQ(group->alpha, 1);

  m->SwitchScreen("pop");
  EXPECT_EQ(m->CurScreen()->Name(), "pop");
  EXPECT_TRUE(Shown(m, "a"));
  EXPECT_EQ(a->hides, 0);
  EXPECT_EQ(StackNames(m), (std::vector<std::string>{"a"}));

  int showsBefore = a->shows;
  // Called on the manager, a switch takes effect at once. Waiting for hide fades belongs to button
  // clicks and to a screen's own SwitchScreen, which later tests use.
  m->SwitchScreen("_back_");
  EXPECT_EQ(m->CurScreen(), a);
  EXPECT_FALSE(Shown(m, "pop"));
  EXPECT_TRUE(Shown(m, "a"));
  // OnShow does run again on the way back, although the screen was never hidden. Code placed in
  // OnShow must therefore cope with being called for a screen that is already visible.
  EXPECT_EQ(a->shows, showsBefore + 1);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "show fade replayed after an over-screen";
  EXPECT_TRUE(m->IsStackEmpty());

  // Leaving a full screen does replay them: the fade starts from 0 again.
  m->SwitchScreen("b");
  EXPECT_FALSE(Shown(m, "a"));
  // No Step follows, so the alpha of 0 checked next must be written by the show itself and not by
  // the fade's first update.
  m->MoveScreenBack();
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(ScreensTest, BackToANameHidesEverythingAbove) {
  auto* m = MakeManager();
  for (const char* s : {"a", "b", "c", "pop"}) m->SwitchScreen(s);
  EXPECT_EQ(StackNames(m), (std::vector<std::string>{"a", "b", "c"}));
  // Forgets the hooks of the four opening switches. The jump back passes c and b on its way to a,
  // yet must report a single switch.
  m->calls.clear();

  m->MoveScreenBack("a");
  EXPECT_EQ(m->CurScreen()->Name(), "a");
  EXPECT_TRUE(Shown(m, "a"));
  for (const char* s : {"b", "c", "pop"}) EXPECT_FALSE(Shown(m, s)) << s;
  EXPECT_TRUE(m->IsStackEmpty());
  EXPECT_EQ(m->calls, (std::vector<std::string>{"switch"}));
}

// With only a open the stack is empty, so a is hidden and stays current. With a, b, c and an
// unknown name the search unwinds c and b, reaches the bottom at a and hides that too. In both
// cases CurScreen is not null afterwards, so callers cannot take a current screen to be a visible
// one.
TEST_F(ScreensTest, BackWithNothingToReturnToHidesTheCurrentScreen) {
  struct Case {
    std::vector<const char*> opened;
    const char* backTo;
    const char* current;  // stays current, hidden
  };
  const Case cases[] = {
      {{"a"}, "", "a"},
      {{"a", "b", "c"}, "nowhere", "a"},
  };
  for (const Case& c : cases) {
    auto* m = MakeManager();
    for (const char* s : c.opened) m->SwitchScreen(s);
    m->MoveScreenBack(c.backTo);
    ASSERT_NE(m->CurScreen(), nullptr);
    EXPECT_EQ(m->CurScreen()->Name(), c.current) << c.backTo;
    for (const char* s : c.opened) EXPECT_FALSE(Shown(m, s)) << c.backTo << " " << s;
    EXPECT_TRUE(m->IsStackEmpty());
    // Each case builds its own canvas and manager. The Step lets the destroyed one go before the
    // next case creates another.
    eng::GameObject::Destroy(m->GetGameObject());
    Step();
  }
}

// Each switch pushes the screen being left: b pushes a, the second a pushes b, the last a pushes a
// itself. The stack is then a, b, a with only two screen objects behind it, so one screen may
// stand in the stack several times.
TEST_F(ScreensTest, AScreenIsCreatedOncePerScene) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  m->SwitchScreen("b");
  m->SwitchScreen("a");
  m->SwitchScreen("a");  // switching to the current screen stacks it again
  EXPECT_EQ(m->Screens().size(), 2u);
  EXPECT_EQ(m->GetScreen("a"), Probe(m, "a"));
  EXPECT_EQ(Probe(m, "a")->starts, 1);
  EXPECT_EQ(StackNames(m), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_TRUE(Shown(m, "a"));
}

// A failed load has to be noticed before the old screen is hidden or stacked; otherwise a would
// vanish with nothing in its place.
TEST_F(ScreensTest, MissingOrBrokenTemplatesAreLoggedAndChangeNothing) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  m->SwitchScreen("nope");
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "screen not found: screens/nope"), 1);
  EXPECT_EQ(m->CurScreen()->Name(), "a");
  EXPECT_TRUE(Shown(m, "a"));

  // A template without a screen component is refused the same way.
  EXPECT_EQ(m->GetScreen("plain"), nullptr);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "plain"), 1);
  // Only a is kept. Neither the missing template nor the one without a screen component leaves an
  // entry behind.
  EXPECT_EQ(m->Screens().size(), 1u);
}

TEST_F(ScreensTest, SceneFolderComesFirstThenTheCommonOne) {
  auto* m = MakeManager();
  // The alt folder has its own version of a, marked as an over-screen so that it can be told from
  // the common one. It has no b, which makes the second lookup fall through to the common folder.
  m->PrefabFolder = "alt";
  GuiScreen* a = m->GetScreen("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsOver()) << "the scene's own template wins";
  EXPECT_EQ(a->Name(), "a") << "screen objects take the command's name";
  EXPECT_NE(m->GetScreen("b"), nullptr) << "falls back to screens/";
}

// The click starts a wait as long as the hide fade, and the screen refuses further clicks until it
// ends. The current screen changes only then, so for the whole wait CurScreen still returns a.
TEST_F(ScreensTest, FullScreenSwitchWaitsForHideAnimationsAndIgnoresClicks) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  auto* a = Probe(m, "a");
  Click(m, "a", "btn_next");  // goes to "b", a full screen
  EXPECT_TRUE(a->IsWaitingSwitch());
  EXPECT_EQ(a->clicks.size(), 1u);
  ASSERT_EQ(m->Sounds().size(), 1u);
  EXPECT_EQ(m->Sounds()[0]->clip->name, "click");
  EXPECT_FALSE(Shown(m, "b")) << "the target stays hidden until the switch";

  Click(m, "a", "btn_next");
  // This button would open an over-screen without delay if it were accepted, so a click slipping
  // through would show at once.
  Click(m, "a", "btn_pop");
  EXPECT_EQ(a->clicks.size(), 1u) << "clicks during the switch are ignored";
  EXPECT_EQ(m->Sounds().size(), 1u) << "and make no sound";

  Step(15);  // 0.25 s: the 0.3 s hide fade is still running
  EXPECT_EQ(m->CurScreen(), a);
  // 25 frames in all, about 0.42 s, which is past the 0.3 s fade.
  Step(10);
  EXPECT_EQ(m->CurScreen()->Name(), "b");
  EXPECT_FALSE(a->IsWaitingSwitch());
  EXPECT_FALSE(Shown(m, "a"));
}

TEST_F(ScreensTest, ARemovedSwitchWaitDoesNotBlockClicksForGood) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  auto* a = Probe(m, "a");
  Click(m, "a", "btn_next");
  ASSERT_TRUE(a->IsWaitingSwitch());
  // Drops the timer that would have finished the switch, so its callback never comes. The waiting
  // state must not depend on that callback alone, or the screen would refuse clicks from here on.
  kelvo::TimersManager::RemoveAll();  // as a scene change does
  Step(2);
  Click(m, "a", "btn_next");
  EXPECT_EQ(a->clicks.size(), 2u);
  EXPECT_TRUE(a->IsWaitingSwitch()) << "the second click starts its own switch";
  // Half a second is enough for the second click's fade to run out and its switch to complete.
  Step(30);
  EXPECT_EQ(m->CurScreen()->Name(), "b");
}

// An over-screen leaves the screen below visible, so there is no hide animation to wait for and
// the click switches in the same call. Closing it is different, because pop itself has to be
// hidden.
TEST_F(ScreensTest, SwitchToAnOverScreenFromAScreenIsImmediate) {
  auto* m = MakeManager();
  m->SwitchScreen("a");
  Click(m, "a", "btn_pop");
  EXPECT_EQ(m->CurScreen()->Name(), "pop");
  EXPECT_FALSE(Probe(m, "a")->IsWaitingSwitch());
  EXPECT_TRUE(Shown(m, "a"));

  Click(m, "pop", "btn_ok");  // "_back_" waits for the minimum delay
  EXPECT_EQ(m->CurScreen()->Name(), "pop");
  // Eight frames, about 0.13 s, cover the minimum delay.
  Step(8);
  EXPECT_EQ(m->CurScreen()->Name(), "a");
  EXPECT_FALSE(Shown(m, "pop"));
}

// Nodes are parts of a screen that commands show and hide without touching the stack. They can be
// looked up by name or by component type, and both lookups work while the node is still inactive.
TEST_F(ScreensTest, NodesShownAndHiddenByCommand) {
  auto* m = MakeManager();
  m->SwitchScreen("host");
  auto* host = Probe(m, "host");
  eng::GameObject* plain = host->GetNode("node_plain");
  auto* win = host->GetNode<ProbeWnd>();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(plain->ActiveSelf());
  EXPECT_FALSE(win->Visible());
  // The node's object exists from the start, but its OnStart waits until it is first made visible.
  EXPECT_EQ(win->starts, 0) << "a node is created at its first showing";

  Click(m, "host", "btn_show");  // "node_win  4"
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, ""), 0);
  EXPECT_TRUE(win->Visible());
  EXPECT_EQ(win->starts, 1);
  EXPECT_EQ(win->ShowTag, "");
  EXPECT_EQ(win->ShowParam, 4);
  // The link back to the host is what lets a node's command act on the screen around it.
  EXPECT_EQ(win->Parent.Get(), host);
  EXPECT_EQ(m->CurScreen(), host) << "a node is no screen switch";

  Click(m, "host", "btn_missing");  // names no node
  EXPECT_TRUE(win->Visible());

  // The node's buttons go to the node itself; "_back_" closes it.
  Click(m, "host", "btn_close");
  EXPECT_EQ(win->clicks, (std::vector<std::string>{"btn_close"}));
  EXPECT_EQ(std::count(host->clicks.begin(), host->clicks.end(), "btn_close"), 0);
  // 25 frames outlast the node's hide fade; until it ends the node is still visible although it
  // has been told to close.
  Step(25);
  EXPECT_FALSE(win->Visible());
  EXPECT_TRUE(Shown(m, "host"));

  // A plain node's buttons belong to the screen.
  plain->SetActive(true);
  Click(m, "host", "btn_in_plain");  // "node_win x 7"
  EXPECT_EQ(host->clicks.back(), "btn_in_plain");
  // The same node object is shown again after being closed, and the new command replaces its old
  // arguments: the param goes from 4 to 7.
  EXPECT_TRUE(win->Visible());
  EXPECT_EQ(win->ShowTag, "x");
  EXPECT_EQ(win->ShowParam, 7);
}

// Two ways lead back to host. Returning from the stack restores it as it was left, with its node
// open; opening it by name counts as a fresh show and resets its nodes.
TEST_F(ScreensTest, NodesSurviveGoingBackButNotANewShow) {
  auto* m = MakeManager();
  m->SwitchScreen("host");
  auto* host = Probe(m, "host");
  Click(m, "host", "btn_both");  // switches to "pop" and shows "node_win"
  EXPECT_EQ(m->CurScreen()->Name(), "pop");
  auto* win = host->GetNode<ProbeWnd>();
  EXPECT_TRUE(win->Visible());

  m->MoveScreenBack();
  EXPECT_EQ(m->CurScreen(), host);
  EXPECT_TRUE(win->Visible()) << "going back keeps the nodes";

  m->SwitchScreen("a");
  m->SwitchScreen("host");
  EXPECT_FALSE(win->Visible()) << "a new show hides them";
}

// One button closes the node and sends the host to another screen. Both go into the waiting state,
// and the host leaves only when the node's fade is over. The node itself is never stacked, so only
// host remains there.
TEST_F(ScreensTest, NodeBackWithActionClosesTheNodeAndSwitchesItsScreen) {
  auto* m = MakeManager();
  m->SwitchScreen("host");
  auto* host = Probe(m, "host");
  host->ShowNode("node_win");
  auto* win = host->GetNode<ProbeWnd>();
  Click(m, "host", "btn_go");  // action "b", node "_back_"
  EXPECT_TRUE(win->IsWaitingSwitch());
  EXPECT_TRUE(host->IsWaitingSwitch());
  Step(25);  // the node's 0.3 s hide fade counts for the screen too
  EXPECT_FALSE(win->Visible());
  EXPECT_EQ(m->CurScreen()->Name(), "b");
  EXPECT_EQ(StackNames(m), (std::vector<std::string>{"host"}));
}

TEST_F(ScreensTest, HostHideWaitsForItsShownNodes) {
  auto* m = MakeManager();
  m->SwitchScreen("host");
  auto* host = Probe(m, "host");
  host->ShowNode("node_win");
  // This goes through the screen, not the manager, so the switch is delayed. The shown node's fade
  // sets the length of the delay, not just the host's own minimum.
  host->SwitchScreen("a");
  Step(12);  // 0.2 s: the minimum delay is over, the node's fade is not
  EXPECT_EQ(m->CurScreen(), host);
  // 22 frames in all, about 0.37 s, so the node's fade is over as well.
  Step(10);
  EXPECT_EQ(m->CurScreen()->Name(), "a");
}

// btn_boom brings its own sound, while btn_plain falls back to the common click. The second click
// comes with no frame in between, so the first source is still busy and the pool holds two.
TEST_F(ScreensTest, ClickSoundsFollowTheButtonsClickAction) {
  auto* m = MakeManager();
  m->SwitchScreen("pop");
  Click(m, "pop", "btn_boom");
  Click(m, "pop", "btn_plain");
  ASSERT_EQ(m->Sounds().size(), 2u);
  EXPECT_EQ(m->Sounds()[0]->clip->name, "boom");
  EXPECT_EQ(m->Sounds()[1]->clip->name, "click");

  m->soundOn = false;
  // Lets the first two sounds run out; PlayingSources would otherwise count them and hide whether
  // the muted click made a sound.
  Step(30);
  Click(m, "pop", "btn_boom");
  EXPECT_EQ(PlayingSources(m), 0);
}

// Source 0 holds the loop throughout; sources 1 and 2 are made for the two overlapping clicks. The
// pool never shrinks, so a finished source is taken again before a new one is added, searching
// from the front.
TEST_F(ScreensTest, SoundPoolReusesSourcesAndNeverRestartsALoop) {
  auto* m = MakeManager();
  m->PlaySound("loop", true);
  // Six frames give about 0.1 s of playback, enough for a restart to show as a drop in the
  // playback time.
  Step(6);
  float played = m->Sounds()[0]->PlaybackTime();
  ASSERT_GT(played, 0.05f);
  m->PlaySound("loop", true);
  EXPECT_EQ(m->Sounds().size(), 1u);
  EXPECT_GE(m->Sounds()[0]->PlaybackTime(), played) << "a playing loop is not restarted";

  m->PlaySound("click");
  m->PlaySound("click");  // the first is still playing: the pool grows
  EXPECT_EQ(m->Sounds().size(), 3u);
  Step(10);  // both clicks have ended
  m->PlaySound("boom");
  EXPECT_EQ(m->Sounds().size(), 3u);
  EXPECT_EQ(m->Sounds()[1]->clip->name, "boom") << "the first free source is reused";

  m->StopSound("loop");
  EXPECT_FALSE(m->Sounds()[0]->IsPlaying());
  m->PlaySound("loop", true, 0.5f);  // a stopped loop plays again, after its delay
  EXPECT_EQ(m->Sounds().size(), 3u);
  // A source waiting for its delay already counts as playing, though its time stands at 0. It is
  // therefore not free for another sound.
  EXPECT_TRUE(m->Sounds()[0]->IsPlaying());
  EXPECT_FLOAT_EQ(m->Sounds()[0]->PlaybackTime(), 0);
}

// First the one-shot has ended and its source is free; then it is still playing. In the second
// case the loop request must not be skipped as already playing: it has to turn looping on for that
// source. The pool stays at one source in both.
TEST_F(ScreensTest, ALoopOnASourceThatPlayedTheClipOnceLoops) {
  auto* m = MakeManager();
  for (bool stillPlaying : {false, true}) {
    SCOPED_TRACE(stillPlaying);
    m->PlaySound("loop");  // a one-shot of the loop's clip
    if (!stillPlaying) Step(120);
    m->PlaySound("loop", true);
    ASSERT_EQ(m->Sounds().size(), 1u);
    EXPECT_TRUE(m->Sounds()[0]->loop);
    Step(120);  // well past the clip's length
    EXPECT_TRUE(m->Sounds()[0]->IsPlaying());
    // Frees the source, so the second pass starts from an idle pool of one.
    m->StopSound("loop");
  }
}

// Asking again for a missing sound stays silent in the log, so a button with a wrong sound name
// does not fill it with errors.
TEST_F(ScreensTest, MissingSoundIsReportedOnceAndPlaysNothing) {
  auto* m = MakeManager();
  m->PlaySound("nope");
  m->PlaySound("nope");
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "sounds/nope"), 1);
  EXPECT_EQ(PlayingSources(m), 0);
}

TEST_F(ScreensTest, ClickHandlerCanBeAddedToAnyObject) {
  eng::GameObject* o = eng::GameObject::Create("btn_x");
  std::vector<std::string> got;
  // The object has no Button beforehand; setting the handler adds one. The handler receives the
  // clicked object, so one function can serve several buttons.
  kelvo::UIExtensions::SetOnClick(o, [&](eng::GameObject* s) { got.push_back(s->Name()); });
  auto* b = o->GetComponent<eng::Button>();
  ASSERT_NE(b, nullptr);
  b->Click();
  EXPECT_EQ(got, (std::vector<std::string>{"btn_x"}));
}

// Clicks by name (the bot's and the input scripts'): the topmost shown
// button of that name on the current screen, and only where nothing covers
// it; the quiet form answers the same without the reason.
TEST_F(ScreensTest, ClicksByNameFindTheTopmostShownButtonOrSayWhyNot) {
  auto* m = MakeManager("a");
  Step(30);
  eng::GameObject* screen = m->CurScreen()->GetGameObject();
  // Puts an object on the screen at the given x. An Image alone is enough to cover what lies
  // beneath, as the cover case shows; a Button makes it a possible target.
  auto add = [&](const char* name, float x, bool button) {
    eng::GameObject* o = eng::GameObject::Create(name, screen);
    o->Rect().anchoredPosition = {x, 0};
    o->AddComponent<eng::Image>();
    if (button) o->AddComponent<eng::Button>();
    return o;
  };
  // Creation order is drawing order among siblings, so high beats low and cover lies above both.
  // Cover sits at the x of low, and hides only that one.
  eng::GameObject* low = add("btn_dup", -200, true);
  eng::GameObject* high = add("btn_dup", 200, true);
  eng::GameObject* cover = add("cover", -200, false);
  cover->SetActive(false);
  // Both centres are taken before any case runs, since the table needs them as expected values.
  const eng::Vec2 lowAt = eng::UILayout::WorldRect(*low).Center();
  const eng::Vec2 highAt = eng::UILayout::WorldRect(*high).Center();
  ASSERT_NE(lowAt.x, highAt.x);

  // The cases build on one another and must stay in this order: high, hidden in the second case,
  // stays hidden, so low is the only candidate from then on. The fourth case removes the cover
  // again before switching off the button, or the cover would be reported instead.
  struct Case {
    const char* what;
    void (*change)(eng::GameObject* low, eng::GameObject* high, eng::GameObject* cover);
    const char* name;
    std::optional<eng::Vec2> at;  // the click's spot, or none
    const char* reason;           // the start of the reason when none
  };
  const Case cases[] = {
      {"the later of two draws on top", [](auto*, auto*, auto*) {}, "btn_dup", highAt, ""},
      {"a hidden one does not count", [](auto*, eng::GameObject* h, auto*) { h->SetActive(false); },
       "btn_dup", lowAt, ""},
      {"a covered one is not clicked", [](auto*, auto*, eng::GameObject* c) { c->SetActive(true); },
       "btn_dup", std::nullopt, "the button is covered by \"cover\""},
      {"nor one that takes no clicks",
       [](eng::GameObject* l, auto*, eng::GameObject* c) {
         c->SetActive(false);
         l->GetComponent<eng::Button>()->interactable = false;
       },
       "btn_dup", std::nullopt, "the button is not interactable"},
      {"an unknown name", [](auto*, auto*, auto*) {}, "btn_none", std::nullopt,
       "no such button is shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(low, high, cover);
    eng::Vec2 at{-1, -1}, quietAt{-1, -1};
    std::string why;
    const bool found = kelvo::FindClickTarget(c.name, at, why);
    // The quiet form must agree on success or failure, and below on the exact spot.
    EXPECT_EQ(kelvo::FindClickSpot(c.name, quietAt), found);
    // An ASSERT, because the branch below reads the optional value and may do so only if there is
    // one.
    ASSERT_EQ(found, c.at.has_value()) << why;
    if (found) {
      EXPECT_EQ(at.x, c.at->x);
      EXPECT_EQ(at.y, c.at->y);
      EXPECT_EQ(quietAt.x, at.x);
      EXPECT_EQ(quietAt.y, at.y);
    } else {
      // rfind with start 0 can match only at the very beginning, so this is a prefix test. The
      // rest of the message lists what the screen does show.
      EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
      EXPECT_NE(why.find("screen \"a\" shows"), std::string::npos) << why;
    }
  }
}

// --- the game's own screen templates, clicked through the pointer path ----------

class ScreenTemplatesTest : public kelvo_test::WorldTest {
 protected:
  // Unlike ScreensTest this leaves the resource root where the base set-up put it, and registers
  // no probe types. The headless backend is installed last.
  void SetUp() override {
    WorldTest::SetUp();
    kelvo::RegisterScreenComponents();
    kelvo::RegisterWidgetComponents();
    kelvo::RegisterLangComponents();
    kelvo::RegisterContextComponents();
    kelvo::Lang::Create()->Load();
    eng::headless::HeadlessBackend::Install();
  }
  static void ClickOk(const char* name) {
    std::string why;
    ASSERT_TRUE(eng::headless::Driver::Click(name, &why)) << why;
  }
};

TEST_F(ScreenTemplatesTest, TemplatesLoadCleanly) {
  eng::GameObject* root = eng::GameObject::Create("Canvas");
  root->Rect();
  auto* m = root->AddComponent<ScreenManager>();
  // The message box, the options screen and the menu belong to the screens layer
  // (see the scenario tests of their families).
  for (const char* name : {"loading"}) {
    GuiScreen* s = m->GetScreen(name);
    ASSERT_NE(s, nullptr) << name;
  }
  EXPECT_FALSE(m->GetScreen("loading")->IsOver());
  m->PlaySound("music", true);
  m->PlaySound("click");
  ASSERT_EQ(m->Sounds().size(), 2u);
  // The music still plays when the click is requested, so the click gets a second source and the
  // order of the requests is the order in the pool.
  EXPECT_GT(m->Sounds()[0]->clip->length, 8.f);
  EXPECT_LT(m->Sounds()[1]->clip->length, 0.2f);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, ""), 0);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, ""), 0);
}

}  // namespace
