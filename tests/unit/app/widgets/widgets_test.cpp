/*
 * Drives the UI widgets through a test world and checks what they leave behind in the scene:
 * current clip, group alpha, sprite, text and active flags. Most tests build an inactive object,
 * attach and configure its components, and only then activate it, so that Awake sees finished
 * fields. After that, Step moves time on by a number of frames, 1/60 s each unless a test passes a
 * frame length of its own. Frame counts are therefore chosen to land just before or just after a
 * deadline. The toggles and one Animatroller come from prefab text instead, which also covers how
 * their object references are resolved.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"
#include "platform/core/input.hpp"
#include "platform/ui/animation.hpp"
#include "support/world_fixture.hpp"

namespace {

using namespace kelvo;

// Shared set-up and small factories for the tests below. The factories are static because they
// hold no state: what they create lives in the world or in shared pointers.
class WidgetsTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The prefab texts below name Animatroller, ExToggle and ExToggleGroup as strings, so the
    // component types are registered before any template is parsed.
    RegisterWidgetComponents();
    RegisterLangComponents();
  }
  /// An inactive object, so components can be set up before their Awake.
  static eng::GameObject* Make(const char* name, eng::GameObject* parent = nullptr) {
    eng::GameObject* o = eng::GameObject::Create(name, parent);
    // The returned rect is dropped; the call is made for its effect on the object.
    o->Rect();
    o->SetActive(false);
    return o;
  }
  // Makes a clip that scales from 1 to 2 over its whole length, so a scale of 2 proves that it ran
  // to its last key. The length is written twice, as the clip's length and as the time of the last
  // key; 0.5 becomes "0.500000" in both places. The path gets an "anims/" prefix, yet the player
  // knows the clip by the bare name.
  static std::shared_ptr<eng::AnimClip> Clip(const char* name, float length) {
    return eng::AnimClip::Parse(R"({"length": )" + std::to_string(length) +
                                    R"(, "tracks": [{"prop": "scale", "keys": [[0, 1], [)" +
                                    std::to_string(length) + ", 2]]}]}",
                                std::string("anims/") + name);
  }
  // Makes a new sprite on each call, with nothing but its path set. The tests compare pointers, so
  // two calls with the same path would not count as equal.
  static std::shared_ptr<eng::Sprite> Pic(const char* path) {
    auto s = std::make_shared<eng::Sprite>();
    s->path = path;
    return s;
  }
};

// --- Animatroller -------------------------------------------------------------

TEST_F(WidgetsTest, AnimatrollerWithoutPlayerOrGroupTakesNoTime) {
  eng::GameObject* o = Make("plain");
  auto* a = o->AddComponent<Animatroller>();
  o->SetActive(true);
  EXPECT_EQ(a->OnShow(), 0);
  EXPECT_EQ(a->OnHide(), 0);
  EXPECT_TRUE(a->IsHidden());
}

TEST_F(WidgetsTest, ShowClipReportsItsScaledLengthPlusDelayAndStartsAfterTheDelay) {
  eng::GameObject* o = Make("panel");
  auto* player = o->AddComponent<eng::AnimationPlayer>();
  auto* a = o->AddComponent<Animatroller>();
  AnimData show;
  // With a clip, Duration acts as a speed factor and not as a time in seconds: the 0.5 s clip at 2
  // takes 0.25 s.
  show.Clip = Clip("show", 0.5f);
  show.Duration = 2;
  show.Delay = 0.1f;
  show.Hide = true;
  a->SetAnim(Animatroller::Kind::Show, show);
  a->SetTargets(player, nullptr, nullptr);
  o->SetActive(true);
  EXPECT_TRUE(player->HasClip("show"));
  EXPECT_EQ(player->CurrentClip(), "");

  // 0.1 s delay plus 0.5 / 2 s of playing. The tolerance absorbs float rounding in that sum.
  EXPECT_NEAR(a->OnShow(), 0.35f, 1e-5f);
  EXPECT_FALSE(o->ActiveSelf());  // hidden until the clip starts
  EXPECT_FALSE(player->IsPlaying());
  Step(6);  // 0.1 s
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->CurrentClip(), "show");
  Step(16);  // 0.25 s at double speed
  EXPECT_FALSE(player->IsPlaying());
  // The scale rests on the clip's last key after the player has stopped. Sixteen frames are about
  // 0.267 s, a little more than the 0.25 s that the clip needs.
  EXPECT_FLOAT_EQ(o->LocalScale().x, 2);
}

TEST_F(WidgetsTest, WithoutClipsTheGroupFades) {
  eng::GameObject* o = Make("panel");
  auto* grp = o->AddComponent<eng::CanvasGroup>();
  auto* a = o->AddComponent<Animatroller>();
  AnimData fade;
  // Without a clip Duration is the length of the fade in seconds, so 0.5 takes 30 frames each way.
  fade.Duration = 0.5f;
  a->SetAnim(Animatroller::Kind::Show, fade);
  a->SetAnim(Animatroller::Kind::Hide, fade);
  a->SetTargets(nullptr, grp, nullptr);
  o->SetActive(true);

  EXPECT_FLOAT_EQ(a->OnShow(), 0.5f);
  // The show starts from transparent in the same call, before any frame has passed; otherwise the
  // panel would flash at full alpha first.
  EXPECT_EQ(grp->alpha, 0);
  Step(15);
  // One frame changes alpha by 1/30, about 0.033. That is more than the tolerance, so a fade
  // running a whole frame early or late fails here.
  EXPECT_NEAR(grp->alpha, 0.5f, 0.02f);
  Step(15);
  EXPECT_EQ(grp->alpha, 1);
  EXPECT_FLOAT_EQ(a->OnHide(), 0.5f);
  Step(30);
  EXPECT_EQ(grp->alpha, 0);
}

TEST_F(WidgetsTest, ANewerShowOrHideSupersedesTheOlderOne) {
  // A long hide fade interrupted by a short show must not end transparent.
  eng::GameObject* o = Make("panel");
  auto* grp = o->AddComponent<eng::CanvasGroup>();
  auto* a = o->AddComponent<Animatroller>();
  AnimData show, hide;
  show.Duration = 0.2f;
  hide.Duration = 1;
  a->SetAnim(Animatroller::Kind::Show, show);
  a->SetAnim(Animatroller::Kind::Hide, hide);
  a->SetTargets(nullptr, grp, nullptr);
  o->SetActive(true);
  a->OnHide();
  // Six frames are 0.1 s, so the one-second hide is still near its start when the show comes in.
  Step(6);
  a->OnShow();
  // Ninety frames outlast both fades. The show needs 12 of them, and a hide still running would
  // reach its end after 54, so it would have written the last alpha and left 0.
  Step(90);
  EXPECT_EQ(grp->alpha, 1);

  // A delayed show clip does not start after a hide came in between.
  eng::GameObject* p = Make("clips");
  auto* player = p->AddComponent<eng::AnimationPlayer>();
  auto* b = p->AddComponent<Animatroller>();
  AnimData delayed, out;
  delayed.Clip = Clip("in", 0.2f);
  delayed.Delay = 0.5f;
  out.Clip = Clip("out", 0.1f);
  b->SetAnim(Animatroller::Kind::Show, delayed);
  b->SetAnim(Animatroller::Kind::Hide, out);
  b->SetTargets(player, nullptr, nullptr);
  p->SetActive(true);
  b->OnShow();
  // Three frames are 0.05 s, well inside the 0.5 s delay, so the show clip is still waiting when
  // the hide arrives.
  Step(3);
  b->OnHide();
  // One second passes the moment when "in" would have started. CurrentClip keeps the name of a
  // clip that has ended, so it still reads "out" unless another one was started later.
  Step(60);
  EXPECT_EQ(player->CurrentClip(), "out");
}

TEST_F(WidgetsTest, PressPlaysItsClipAndPictureUnlessTheButtonIsOff) {
  eng::GameObject* o = Make("btn");
  auto* btn = o->AddComponent<eng::Button>();
  auto* img = o->AddComponent<eng::Image>();
  auto* player = o->AddComponent<eng::AnimationPlayer>();
  auto* a = o->AddComponent<Animatroller>();
  AnimData down;
  down.Clip = Clip("down", 0.2f);
  down.Sprite = Pic("icons/pressed");
  a->SetAnim(Animatroller::Kind::Down, down);
  a->SetTargets(player, nullptr, img);
  o->SetActive(true);

  // The handlers are called directly with a default event, so the outcome depends on the button's
  // state and the stored records, not on pointer position.
  eng::PointerEventData e;
  // A button that is not interactable must swallow the press whole: neither the clip nor the
  // picture may change.
  btn->interactable = false;
  a->OnPointerDown(e);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(img->sprite, nullptr);

  btn->interactable = true;
  a->OnPointerDown(e);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->CurrentClip(), "down");
  EXPECT_EQ(img->sprite, down.Sprite);
  a->OnPointerUp(e);  // no release record: nothing changes
  EXPECT_EQ(player->CurrentClip(), "down");
}

TEST_F(WidgetsTest, IdleClipPlaysWhenNothingElseDoes) {
  eng::GameObject* o = Make("idle");
  auto* player = o->AddComponent<eng::AnimationPlayer>();
  auto* a = o->AddComponent<Animatroller>();
  AnimData idle, show;
  idle.Clip = Clip("idle", 1);
  show.Clip = Clip("pop", 0.1f);
  a->SetAnim(Animatroller::Kind::Idle, idle);
  a->SetAnim(Animatroller::Kind::Show, show);
  a->SetTargets(player, nullptr, nullptr);
  o->SetActive(true);
  EXPECT_EQ(player->CurrentClip(), "idle");  // on activation

  a->OnShow();
  EXPECT_EQ(player->CurrentClip(), "pop");
  Step(10);  // pop ends, idle comes back
  EXPECT_EQ(player->CurrentClip(), "idle");
  EXPECT_TRUE(player->IsPlaying());

  // Hidden: no idle after the hide clip.
  a->OnHide();
  // No hide clip is set, so the test puts the player by hand into the state that a finished clip
  // leaves: stopped, with a name other than "idle". If the idle clip came back within the five
  // frames, the name would change.
  player->Stop();
  player->SetCurrentClip("pop");
  Step(5);
  EXPECT_EQ(player->CurrentClip(), "pop");
}

TEST_F(WidgetsTest, AnimatrollerFromATemplateFileFindsItsTargets) {
  // "@" stands for the root of the template, here the object that carries the CanvasGroup. The
  // toggle templates further down use the same sign followed by a path, as in "@t0/on".
  auto proto = eng::Prefabs::Parse(R"({
    "name": "w", "transform": {"rect": {}},
    "components": [
      {"type": "CanvasGroup"},
      {"type": "Animatroller", "group": "@", "onShow": {"duration": 0.25}}
    ]})",
                                   "test.prefab");
  ASSERT_NE(proto, nullptr);
  eng::GameObject* o = eng::Prefabs::Instantiate(*proto);
  auto* a = o->GetComponent<Animatroller>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->Anim(Animatroller::Kind::Show).Duration, 0.25f);
  // A non-zero time also proves that the group reference was resolved, because an Animatroller
  // with neither player nor group reports 0.
  EXPECT_FLOAT_EQ(a->OnShow(), 0.25f);
}

// --- AnimSprite ---------------------------------------------------------------

TEST_F(WidgetsTest, AnimSpriteStepsFramesAndTheLinkedOneFollows) {
  eng::GameObject* o = Make("flip");
  auto* img = o->AddComponent<eng::Image>();
  auto* s = o->AddComponent<AnimSprite>();
  s->Sprites = {Pic("a"), Pic("b"), Pic("c")};
  // Speed is the time one picture stays up, in seconds, not a rate.
  s->Speed = 0.1f;
  eng::GameObject* shadowObj = Make("shadow");
  shadowObj->AddComponent<eng::Image>();
  auto* shadow = shadowObj->AddComponent<AnimSprite>();
  shadow->Sprites = s->Sprites;
  // With its own start switched off, the linked sprite can only change frame because the leading
  // one drives it.
  shadow->SetAutoStart(false);
  shadowObj->SetActive(true);
  s->SetLink(shadow);
  o->SetActive(true);
  EXPECT_EQ(img->sprite, s->Sprites[0]);
  EXPECT_FALSE(s->Paused());

  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    // Each step is 0.11 s, just over the 0.1 s per picture, so it moves on exactly one frame. The
    // surplus adds up to only 0.04 s over the four steps, too little for an extra one.
    Step(1, 0.11);
    frames.push_back(s->CurrentFrame());
  }
  // Three pictures wrap after index 2, and the fourth step lands on 1 again.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(shadow->CurrentFrame(), 1);
  EXPECT_EQ(img->sprite, s->Sprites[1]);

  // Visibility is passed along the link as well, so hiding the leader switches off the other
  // object.
  s->SetVisible(false);
  EXPECT_FALSE(shadowObj->ActiveSelf());
}

TEST_F(WidgetsTest, PlayOnceStopsOnTheFirstFrameAndCallsBackOnce) {
  eng::GameObject* o = Make("once");
  o->AddComponent<eng::Image>();
  auto* s = o->AddComponent<AnimSprite>();
  s->Sprites = {Pic("a"), Pic("b")};
  s->Speed = 0.1f;
  s->SetAutoStart(false);
  o->SetActive(true);
  EXPECT_TRUE(s->Paused());
  int done = 0;
  s->PlayOnce([&] { ++done; });
  // With two pictures, the first step shows frame 1 and the second returns to frame 0, where
  // playing stops and the callback runs. The three remaining steps must do nothing, or the count
  // would exceed one.
  Step(5, 0.11);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(s->Paused());
  EXPECT_EQ(s->CurrentFrame(), 0);
  s->Play();  // loops now, and the old callback is gone
  // Five steps wrap past frame 0 twice, so a callback left over from PlayOnce would have raised
  // the count.
  Step(5, 0.11);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s->Paused());
}

TEST_F(WidgetsTest, AnimSpriteWithoutPicturesDrawsNothingAndPlaysSafely) {
  eng::GameObject* o = Make("empty");
  auto* img = o->AddComponent<eng::Image>();
  auto* s = o->AddComponent<AnimSprite>();
  o->SetActive(true);
  // With no picture to show, the Image is switched off rather than left drawing an empty
  // rectangle.
  EXPECT_FALSE(img->Enabled());
  // An empty list gives no frame count to wrap by, so playing has to leave the frame at 0.
  s->Play();
  Step(3);
  EXPECT_EQ(s->CurrentFrame(), 0);
}

// --- ExToggle and ExToggleGroup -------------------------------------------------

struct Radio {
  eng::GameObject* root;
  // The three vectors run in parallel: index i in each belongs to the child named "t" plus i. The
  // pointers refer to objects in the instantiated tree and do not own them.
  std::vector<ExToggle*> toggles;
  std::vector<eng::GameObject*> on, off;
};

/// n toggles (the first one on) under a root, from a template as the screens have them.
Radio MakeRadio(int n, bool grouped) {
  std::string children;
  for (int i = 0; i < n; ++i) {
    std::string t = "t" + std::to_string(i);
    // The comma goes before every entry but the first, which keeps the array valid JSON for any n.
    // The paths in "active" and "notActive" start at the template root, hence "@t0/on" and not
    // "@/on".
    children += std::string(i ? "," : "") + R"({"name": ")" + t +
                R"(", "components": [{"type": "Button"},
        {"type": "ExToggle", "isOn": )" +
                (i == 0 ? "true" : "false") + R"(, "active": "@)" + t + R"(/on", "notActive": "@)" +
                t + R"(/off"}], "children": [{"name": "on"}, {"name": "off"}]})";
  }
  // Without grouping the root's component list stays empty, and each toggle acts on its own.
  std::string text = R"({"name": "group", "components": [)" +
                     std::string(grouped ? R"({"type": "ExToggleGroup"})" : "") +
                     R"(], "children": [)" + children + "]}";
  // The template is destroyed when this function returns while the instance lives on, so the
  // instance must not lean on it.
  std::unique_ptr<eng::GameObject> proto = eng::Prefabs::Parse(text, "radio.prefab");
  Radio r;
  r.root = eng::Prefabs::Instantiate(*proto);
  for (int i = 0; i < n; ++i) {
    eng::GameObject* t = r.root->Find("t" + std::to_string(i));
    r.toggles.push_back(t->GetComponent<ExToggle>());
    r.on.push_back(t->Find("on"));
    r.off.push_back(t->Find("off"));
  }
  return r;
}

TEST_F(WidgetsTest, RadioGroupKeepsOneOnAndIgnoresClicksOnTheActiveOne) {
  Radio r = MakeRadio(3, true);
  // The test never registers the toggles with the group; the count shows that they joined while
  // the template was being instantiated.
  ASSERT_EQ(r.root->GetComponent<ExToggleGroup>()->Count(), 3u);
  std::vector<std::string> calls;
  for (auto* t : r.toggles)
    t->OnChange = [&](ExToggle* x) { calls.push_back(x->Name() + (x->IsOn() ? "+" : "-")); };

  // A click on the toggle that is already on may neither flip it, which would leave the group with
  // none on, nor report a change.
  r.toggles[0]->GetComponent<eng::Button>()->Click();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(r.toggles[0]->IsOn());

  r.toggles[2]->GetComponent<eng::Button>()->Click();
  // The order matters to listeners: the old toggle reports off before the new one reports on. t1
  // was off before and after, so it stays silent.
  EXPECT_EQ(calls, (std::vector<std::string>{"t0-", "t2+"}));
  EXPECT_FALSE(r.toggles[0]->IsOn());
  EXPECT_TRUE(r.toggles[2]->IsOn());
  EXPECT_TRUE(r.on[2]->ActiveSelf());
  EXPECT_FALSE(r.off[2]->ActiveSelf());
  EXPECT_FALSE(r.on[0]->ActiveSelf());
  EXPECT_TRUE(r.off[0]->ActiveSelf());
}

TEST_F(WidgetsTest, LoneToggleFlipsAndItsObjectsFollowEveryFrame) {
  Radio r = MakeRadio(1, false);
  ExToggle* t = r.toggles[0];
  EXPECT_TRUE(t->IsOn());  // from the serialised field
  EXPECT_TRUE(r.on[0]->ActiveSelf());
  int calls = 0;
  t->OnChange = [&](ExToggle*) { ++calls; };
  // Without a group the same click may switch the only toggle off.
  t->GetComponent<eng::Button>()->Click();
  EXPECT_FALSE(t->IsOn());
  EXPECT_EQ(calls, 1);
  r.on[0]->SetActive(true);  // someone else shows it: the toggle's rule wins
  Step(2);
  EXPECT_FALSE(r.on[0]->ActiveSelf());
  EXPECT_TRUE(r.off[0]->ActiveSelf());
}

// --- Pager --------------------------------------------------------------------

struct PagerRig {
  Pager* pager;
  eng::ScrollRect* scroll;
  eng::GameObject* content;
};

// Builds a pager over a scroll view 400 wide, so contentWidth / 400 is the number of pages.
PagerRig MakePager(float contentWidth) {
  eng::GameObject* canvas = eng::GameObject::Create("canvas");
  canvas->AddComponent<eng::Canvas>();
  canvas->Rect().sizeDelta = {1280, 720};
  eng::GameObject* view = eng::GameObject::Create("view", canvas);
  view->Rect().sizeDelta = {400, 200};
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  eng::GameObject* content = eng::GameObject::Create("content", view);
  auto& cr = content->Rect();
  cr.sizeDelta = {contentWidth, 200};
  cr.pivot = {0, 0.5f};
  // Half the view's width to the left: with the pivot on the content's left edge, the content
  // starts flush with the view and the rig begins on page 0.
  cr.anchoredPosition = {-200, 0};
  scroll->content = content;
  eng::GameObject* pagerObj = eng::GameObject::Create("pager", canvas);
  pagerObj->Rect();
  // Kept inactive until Scroller is set below, so that the pager does not wake up without it.
  pagerObj->SetActive(false);
  // The child that serves as the pattern for the dots. It must be there before the pager is
  // activated.
  eng::GameObject* spot = eng::GameObject::Create("spot", pagerObj);
  spot->Rect().sizeDelta = {20, 20};
  spot->AddComponent<eng::Image>();
  auto* pager = pagerObj->AddComponent<Pager>();
  pager->Scroller = scroll;
  pagerObj->SetActive(true);
  return {pager, scroll, content};
}

TEST_F(WidgetsTest, PagerCountsWholePagesWithAMargin) {
  struct Case {
    float pages;
    int dots;
  } cases[] = {{1, 1}, {2.05f, 2}, {2.2f, 3}, {3, 3}};
  for (const Case& c : cases) {
    PagerRig rig = MakePager(400 * c.pages);
    // The checks wait for one frame, which gives the pager an update before its dots are counted.
    Step(1);
    EXPECT_EQ(rig.pager->DotCount(), c.dots) << c.pages;
    EXPECT_EQ(rig.pager->Current(), 0) << c.pages;
    EXPECT_FALSE(rig.pager->Go().Find("spot")->ActiveSelf());  // the template stays hidden
    // Removes the canvas of this case before the next is built. The pointers in rig are dead from
    // here on.
    eng::World::Clear();
  }
}

TEST_F(WidgetsTest, PagerHighlightsTheCurrentPageAndCallsOncePerChange) {
  PagerRig rig = MakePager(1200);
  std::vector<int> pages;
  // Set before the first frame, so the initial page 0 is reported as a change too and heads the
  // expected list.
  rig.pager->OnChangeCurrent = [&](int p) { pages.push_back(p); };
  Step(1);
  ASSERT_EQ(rig.pager->DotCount(), 3);
  // Content of 1200 in a view of 400 leaves 800 to scroll. Halfway is 400 units in, the start of
  // the middle page.
  rig.scroll->SetNormalizedPosition({0.5f, 0});
  Step(1);
  EXPECT_EQ(rig.pager->Current(), 1);
  // The current dot has full size and the others are shrunk to 0.6.
  EXPECT_FLOAT_EQ(rig.pager->Dot(1)->Go().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(rig.pager->Dot(0)->Go().LocalScale().x, 0.6f);
  // The far end computes page 3, past the last dot: clamped, and no repeats.
  rig.scroll->SetNormalizedPosition({1, 0});
  Step(5);
  EXPECT_EQ(rig.pager->Current(), 2);
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
  // Dots stand in a row, not on top of each other.
  EXPECT_LT(rig.pager->Dot(0)->Go().Rect().anchoredPosition.x,
            rig.pager->Dot(1)->Go().Rect().anchoredPosition.x);
}

// --- ScoresText and TimerText ---------------------------------------------------

TEST_F(WidgetsTest, ScoresTextCountsUpAndSnapsWithinOne) {
  eng::GameObject* o = Make("score");
  auto* text = o->AddComponent<eng::Text>();
  auto* s = o->AddComponent<ScoresText>();
  s->SetSpeed(5);
  o->SetActive(true);
  s->Setup(0);
  EXPECT_EQ(text->GetText(), "0");
  s->SetValue(1000);
  // Value is the target and changes at once, while Shown trails behind it frame by frame.
  EXPECT_EQ(s->Value(), 1000);
  float last = 0;
  int frames = 0;
  // The cap of 600 frames, ten seconds, makes a count that never arrives fail the checks below
  // instead of hanging the run.
  while (s->Shown() < 1000 && frames < 600) {
    Step(1);
    ++frames;
    EXPECT_GE(s->Shown(), last);
    last = s->Shown();
    if (s->Shown() < 1000) {
      EXPECT_GE(1000 - s->Shown(), 1);  // jumps once within 1
    }
  }
  EXPECT_EQ(s->Shown(), 1000);
  EXPECT_GT(frames, 30);  // counts, not jumps
  EXPECT_EQ(text->GetText(), "1000");
}

TEST_F(WidgetsTest, LocalizedKeyIsTakenOverAndFormatted) {
  Lang::Create()->LoadFromText(
      R"([{"key": "txt_score", "cn": "得分 {0}"}, {"key": "txt_left", "cn": "剩余 {0}"}])");
  eng::GameObject* o = Make("score");
  auto* text = o->AddComponent<eng::Text>();
  auto* loc = o->AddComponent<Localized>();
  loc->Key = "txt_score";
  auto* s = o->AddComponent<ScoresText>();
  o->SetActive(true);
  // On activation ScoresText takes the key over and switches Localized off, since both would
  // otherwise write to the same Text.
  EXPECT_FALSE(loc->Enabled());
  s->Setup(42.5f);  // halfway rounds to even
  EXPECT_EQ(text->GetText(), "得分 42");

  eng::GameObject* t = Make("timer");
  auto* ttext = t->AddComponent<eng::Text>();
  t->AddComponent<Localized>()->Key = "txt_left";
  auto* tt = t->AddComponent<TimerText>();
  t->SetActive(true);
  // 3661 is 1 * 3600 + 1 * 60 + 1, so every field of the clock shows a one and a mix-up of units
  // would be seen.
  tt->Setup(3661);
  EXPECT_EQ(ttext->GetText(), "剩余 01:01:01");
  tt->SetType(TextTimerType::Readable);
  tt->Setup(3661);
  // The expected text comes from the helper itself, so this checks the choice of format and the
  // placeholder, not the helper's wording.
  EXPECT_EQ(ttext->GetText(), "剩余 " + Helper::GetReadableDeltaTime(3661, 2));
}

TEST_F(WidgetsTest, TimerTextHidesBelowZeroAndCutsLongValues) {
  eng::GameObject* o = Make("timer");
  auto* text = o->AddComponent<eng::Text>();
  auto* t = o->AddComponent<TimerText>();
  o->SetActive(true);
  t->Setup(-1);
  EXPECT_FALSE(o->ActiveSelf());
  // Setup has to work on an object that the negative value has just switched off, and bring it
  // back.
  t->Setup(75);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_EQ(text->GetText(), "00:01:15");
  // Only the low 32 bits survive: 2^32 + 5 becomes 5, and the long getter returns the cut value as
  // well.
  t->Setup(std::int64_t{0x100000000LL + 5});
  EXPECT_EQ(t->Value(), 5);
  EXPECT_EQ(t->ValueLong(), 5);
  // A marker that any rewrite would replace, which makes the skipped update visible.
  text->SetText("x");
  t->SetValue(5);  // same value: nothing to do
  EXPECT_EQ(text->GetText(), "x");
  t->SetValue(6);
  EXPECT_EQ(text->GetText(), "00:00:06");
}

// --- AutoHider ----------------------------------------------------------------

TEST_F(WidgetsTest, AutoHiderHidesItselfAndEachActivationRestartsTheDelay) {
  eng::GameObject* o = Make("popup");
  auto* h = o->AddComponent<AutoHider>();
  h->SetDelay(2);
  h->Activate();  // first activation: created, hidden by that, shown again
  EXPECT_TRUE(o->ActiveSelf());
  // One second in, half of the delay is used up when the second call restarts it. Without the
  // restart the object would vanish at frame 120 of the 179 that have run by the next check.
  Step(60);
  h->Activate();
  Step(119);  // 2.98 s after the first call
  EXPECT_TRUE(o->ActiveSelf());
  Step(2);
  EXPECT_FALSE(o->ActiveSelf());
  // The timer of the first call must be gone too, not only the one that fired.
  EXPECT_EQ(TimersManager::Instance()->ActiveCount(), 0u);
}

TEST_F(WidgetsTest, AutoHiderDestroyedBeforeItsDelayLeavesNothingBehind) {
  // Made active on purpose, unlike the objects from Make, so that the hiding seen below comes from
  // adding the component.
  eng::GameObject* o = eng::GameObject::Create("popup");
  o->AddComponent<AutoHider>()->SetDelay(0.5f);
  EXPECT_FALSE(o->ActiveSelf());  // hidden at creation
  o->GetComponent<AutoHider>()->Activate();
  eng::GameObject::DestroyImmediate(o);
  // One second runs past the 0.5 s delay, so a timer that outlived its object would come due here.
  Step(60);
  EXPECT_EQ(TimersManager::Instance()->ActiveCount(), 0u);
}

}  // namespace
