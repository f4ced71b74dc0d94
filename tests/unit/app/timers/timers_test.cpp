/*
 * Runs timers and tweens frame by frame and checks exactly when they fire, what values they leave
 * and when they drop out of the list. Items are first held as pending, join the active list at the
 * manager's next update, and leave it when done or removed. Some tests call the manager's Tick
 * directly; others go through Step, which advances the whole world and so also carries out scene
 * loads and destruction. Items living on a test's own stack must leave the manager before their
 * scope ends, while created waits and tweens are freed by the manager, which empties the
 * references to them.
 */
#include <string>
#include <vector>

#include "app/timers.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui.hpp"
#include "support/world_fixture.hpp"

namespace {

using kelvo::EasyTimer;
using kelvo::TimersManager;
using kelvo::TweenWait;

class TimersTest : public kelvo_test::WorldTest {
 protected:
  // Instance makes the manager when there is none, so the result can be used without a check.
  static TimersManager& M() { return *TimersManager::Instance(); }
};

// A counting item whose type is known exactly (for the type filter).
class Counter : public kelvo::IHaveUpdate {
 public:
  int updates = 0;
  bool done = false;
  // Runs inside the manager's walk, which lets a test add or remove items at the very moment the
  // list is being gone through.
  std::function<void()> onUpdate;
  void DoUpdate(float) override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  // Nothing ends a Counter by itself while done is false, so a test has to remove it.
  bool IsDone() const override { return done; }
};
// Adds nothing but a type of its own, so a filter for EasyTimer can be shown to pass it over.
class DerivedTimer : public EasyTimer {
 public:
  using EasyTimer::EasyTimer;
};

// Slack for blends made of several 0.1 s steps, which binary floats cannot add up exactly. End
// values are compared without it.
constexpr float kEps = 1e-4f;

TEST_F(TimersTest, ManagerIsOnePersistentObjectThatSurvivesSceneLoads) {
  TimersManager* m = TimersManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Name(), "TimersManager");
  EXPECT_TRUE(m->Go().IsPersistent());
  EXPECT_EQ(TimersManager::Instance(), m);

  int fired = 0;
  TweenWait::Create(0.5f, [&] { ++fired; });
  eng::World::SetSceneBuilder([](const std::string&) {
    eng::GameObject::Create("scene_root");
    return true;
  });
  // The load is carried out by the following Step; the builder stands in for a scene file.
  eng::World::LoadScene("next");
  Step(1);
  ASSERT_NE(eng::World::FindRoot("scene_root"), nullptr);
  EXPECT_EQ(TimersManager::Instance(), m);
  // 40 frames are about 0.67 s, past the 0.5 s wait begun in the old scene.
  Step(40);
  EXPECT_EQ(fired, 1);  // a scene load by itself does not drop the list
}

TEST_F(TimersTest, AddingTwiceListsOnceAndNewItemsWaitForTheNextUpdate) {
  Counter c;
  TimersManager::Add(&c);
  TimersManager::Add(&c);
  EXPECT_EQ(M().PendingCount(), 1u);
  // One Tick moves the item from pending to active and also updates it, so the wait for the next
  // update costs no extra frame.
  M().Tick(0.1f);
  EXPECT_EQ(c.updates, 1);
  TimersManager::Add(&c);  // already active
  EXPECT_EQ(M().PendingCount(), 0u);
  EXPECT_EQ(M().ActiveCount(), 1u);

  // Added during the walk: first update in the next manager update.
  Counter late;
  c.onUpdate = [&] { TimersManager::Add(&late); };
  M().Tick(0.1f);
  EXPECT_EQ(late.updates, 0);
  // Without this the next Tick would try to add late once more.
  c.onUpdate = nullptr;
  M().Tick(0.1f);
  EXPECT_EQ(late.updates, 1);
  TimersManager::Remove(&c);
  TimersManager::Remove(&late);
  // Lets the removals be worked off while both counters still exist.
  M().Tick(0.1f);
}

// The walk goes in the order of adding, so a removes b before b's turn. The removal only takes
// hold after the walk: b gets this one update, although Contains already denies it. Code that
// removes an item must be ready for one more call in the same frame.
TEST_F(TimersTest, RemovedDuringTheWalkStillUpdatesThisFrameIfLater) {
  Counter a, b;
  TimersManager::Add(&a);
  TimersManager::Add(&b);
  a.onUpdate = [&] { TimersManager::Remove(&b); };
  M().Tick(0.1f);
  EXPECT_EQ(b.updates, 1);
  EXPECT_FALSE(TimersManager::Contains(&b));
  EXPECT_TRUE(TimersManager::Contains(&a));
  M().Tick(0.1f);
  EXPECT_EQ(b.updates, 1);
  EXPECT_EQ(a.updates, 2);
  TimersManager::Remove(&a);
  M().Tick(0.1f);
}

TEST_F(TimersTest, WaitOfZeroFiresInTheFirstFrameAndOnlyOnce) {
  int fired = 0;
  eng::GameObject* seen = nullptr;
  eng::GameObject* arg = eng::GameObject::Create("arg");
  // This form hands the object to the callback, which is checked through seen.
  TweenWait::Create(
      0,
      [&](eng::GameObject* o) {
        ++fired;
        seen = o;
      },
      arg);
  Step(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(seen, arg);
  Step(3);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(M().ActiveCount(), 0u);
}

TEST_F(TimersTest, WaitFiresOnTheUpdateItsTimeRunsOut) {
  // 0.25 s at 10 frames per second: 0.15, 0.05, then below 0.001 on the third.
  int fired = 0;
  TweenWait::Create(0.25f, [&] { ++fired; });
  Step(2, 0.1);
  EXPECT_EQ(fired, 0);
  Step(1, 0.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimersTest, TimeScaleSlowsTimers) {
  int fired = 0;
  TweenWait::Create(0.5f, [&] { ++fired; });
  // Ten frames of 0.1 s count as only 0.5 s of game time, so the wait ends on the tenth and not on
  // the fifth.
  eng::Time::SetTimeScale(0.5f);
  Step(9, 0.1);  // 0.45 s of game time
  EXPECT_EQ(fired, 0);
  Step(1, 0.1);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimersTest, TweensBlendLinearlyAndEndExactly) {
  eng::GameObject* o = eng::GameObject::Create("o");
  o->SetLocalScale({1, 1, 1});
  o->SetPosition({0, 0, 0});
  auto* img = o->AddComponent<eng::Image>();
  img->color = {0, 0, 0, 0};
  auto* grp = o->AddComponent<eng::CanvasGroup>();
  grp->alpha = 1;

  kelvo::TweenScale::Create(1, o, 3);
  kelvo::TweenMoveTo::Create(1, o, eng::Vec3{10, -4, 2});
  kelvo::TweenColor::Create(1, img, eng::Color{1, 0.5f, 0.25f, 1});
  kelvo::TweenFade::Create(1, grp, 0);

  // Halfway through, each value stands in the middle: scale 1 to 3 gives 2, y from 0 to -4 gives
  // -2, green from 0 to 0.5 gives 0.25.
  Step(5, 0.1);
  EXPECT_NEAR(o->LocalScale().x, 2, kEps);
  EXPECT_NEAR(o->Position().x, 5, kEps);
  EXPECT_NEAR(o->Position().y, -2, kEps);
  EXPECT_NEAR(img->color.g, 0.25f, kEps);
  EXPECT_NEAR(img->color.a, 0.5f, kEps);
  EXPECT_NEAR(grp->alpha, 0.5f, kEps);

  Step(5, 0.1);
  // These comparisons are exact: at the end the target value itself must be in place, not a blend
  // that rounding left just beside it.
  EXPECT_EQ(o->LocalScale(), (eng::Vec3{3, 3, 3}));
  EXPECT_EQ(o->Position(), (eng::Vec3{10, -4, 2}));
  EXPECT_EQ(img->color, (eng::Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(grp->alpha, 0);
  EXPECT_EQ(M().ActiveCount(), 0u);
}

// The lazy tween reads its start of 4 at the first update and is at 2 halfway to 0. The eager one
// took its start of 1 in DoAlive, so it is at 0.5 and overwrites the 4 set in between.
TEST_F(TimersTest, StartValuesAreTakenAtTheFirstUpdateOrAtDoAlive) {
  eng::GameObject* lazy = eng::GameObject::Create("lazy");
  eng::GameObject* eager = eng::GameObject::Create("eager");
  kelvo::TweenScale::Create(1, lazy, 0);
  kelvo::TweenScale::Create(1, eager, 0)->DoAlive();
  // Changed before the first update: only the lazy tween sees it.
  lazy->SetLocalScale({4, 4, 4});
  eager->SetLocalScale({4, 4, 4});
  Step(5, 0.1);
  EXPECT_NEAR(lazy->LocalScale().x, 2, kEps);
  EXPECT_NEAR(eager->LocalScale().x, 0.5f, kEps);
}

TEST_F(TimersTest, ZeroDurationJumpsToTheEndInItsFirstUpdate) {
  eng::GameObject* o = eng::GameObject::Create("o");
  kelvo::TweenScale::Create(0, o, 5);
  kelvo::TweenMoveTo::Create(0, o, eng::Vec3{1, 2, 3});
  // Started at once by its sequence, and with a time already below zero.
  eng::GameObject* p = eng::GameObject::Create("p");
  kelvo::TweenSequence::Create()->Add(kelvo::TweenScale::Create(-1, p, 4));
  Step(1);
  EXPECT_EQ(o->LocalScale(), (eng::Vec3{5, 5, 5}));
  EXPECT_EQ(o->Position(), (eng::Vec3{1, 2, 3}));
  EXPECT_EQ(p->LocalScale(), (eng::Vec3{4, 4, 4}));
}

TEST_F(TimersTest, MoveToAMovingObjectEndsOnItsLastPosition) {
  eng::GameObject* o = eng::GameObject::Create("o");
  eng::GameObject* dest = eng::GameObject::Create("dest");
  dest->SetPosition({10, 0, 0});
  kelvo::TweenMoveTo::Create(1, o, dest);
  // The destination moves before every frame and is read afresh in each update. The tenth and last
  // update sees y = 9, so that is where the object stops.
  for (int i = 0; i < 10; ++i) {
    dest->SetPosition({10, static_cast<float>(i), 0});
    Step(1, 0.1);
  }
  EXPECT_EQ(o->Position(), (eng::Vec3{10, 9, 0}));
  dest->SetPosition({50, 50, 50});
  Step(1, 0.1);
  EXPECT_EQ(o->Position(), (eng::Vec3{10, 9, 0}));  // done: no longer follows
}

TEST_F(TimersTest, RotateTurnsAboutZAndKeepsTheOtherAngles) {
  eng::GameObject* o = eng::GameObject::Create("o");
  o->SetLocalEulerAngles({0, 0, 30});
  // The 90 is an amount to turn by, not an angle to reach: from 30 the object passes 75 halfway
  // and ends at 120.
  kelvo::TweenRotate::Create(1, o, 90);
  Step(5, 0.1);
  EXPECT_NEAR(o->LocalEulerAngles().z, 75, 0.01f);
  // Someone else turns it about x during the tween: that stays.
  o->SetLocalEulerAngles({20, 0, o->LocalEulerAngles().z});
  Step(5, 0.1);
  eng::Vec3 e = o->LocalEulerAngles();
  EXPECT_NEAR(e.z, 120, 0.01f);
  EXPECT_NEAR(e.x, 20, 0.01f);
  EXPECT_NEAR(e.y, 0, 0.01f);
}

TEST_F(TimersTest, GraphicFadeUsesTheGraphicsOwnCrossFade) {
  eng::GameObject* o = eng::GameObject::Create("o");
  auto* img = o->AddComponent<eng::Image>();
  kelvo::TweenFade::Create(0.5f, img, 0)->DoAlive();
  Step(60);
  // The fade shows in the graphic's cross-fade value, so that is read here and not the alpha of
  // its color.
  EXPECT_NEAR(img->CrossFade(), 0, kEps);
}

TEST_F(TimersTest, SequenceRunsTweensOneAfterAnother) {
  // Two 1 s tweens at 10 fps: the first ends on its 10th update, the second
  // starts in the following frame.
  eng::GameObject* a = eng::GameObject::Create("a");
  eng::GameObject* b = eng::GameObject::Create("b");
  auto* seq = kelvo::TweenSequence::Create();
  seq->Add(kelvo::TweenScale::Create(1, a, 2)).Add(kelvo::TweenScale::Create(1, b, 2));
  // The reference turns empty when the sequence is freed, so it shows the end without touching a
  // dead object.
  eng::Ref<kelvo::TweenSequence> ref = seq;

  Step(9, 0.1);
  EXPECT_LT(a->LocalScale().x, 2);
  EXPECT_EQ(b->LocalScale().x, 1);
  Step(1, 0.1);
  EXPECT_EQ(a->LocalScale().x, 2);
  EXPECT_EQ(b->LocalScale().x, 1);  // no left-over time carried
  Step(1, 0.1);
  // The first update of b moves it by a tenth of the way from 1 to 2. It needs ten updates of its
  // own, so the sequence takes 20 frames.
  EXPECT_NEAR(b->LocalScale().x, 1.1f, kEps);
  EXPECT_TRUE(ref);
  Step(9, 0.1);
  EXPECT_EQ(b->LocalScale().x, 2);
  EXPECT_FALSE(ref);  // finished and freed
  EXPECT_EQ(M().ActiveCount(), 0u);
}

TEST_F(TimersTest, SequenceTweensAreNotUpdatedTwice) {
  eng::GameObject* a = eng::GameObject::Create("a");
  auto* t = kelvo::TweenScale::Create(1, a, 2);
  kelvo::TweenSequence::Create()->Add(t);
  TimersManager::Add(t);  // ignored: the sequence runs it
  Step(5, 0.1);
  // If the list updated the tween as well, it would have run its full second by now and stand at
  // 2.
  EXPECT_NEAR(a->LocalScale().x, 1.5f, kEps);
}

TEST_F(TimersTest, EmptySequenceIsDroppedAfterItsFirstUpdate) {
  eng::Ref<kelvo::TweenSequence> seq = kelvo::TweenSequence::Create();
  Step(1);
  EXPECT_FALSE(seq);
  EXPECT_EQ(M().ActiveCount(), 0u);
}

TEST_F(TimersTest, DestroyedTargetsEndTweensQuietly) {
  eng::GameObject* o = eng::GameObject::Create("o");
  eng::GameObject* keep = eng::GameObject::Create("keep");
  auto* img = o->AddComponent<eng::Image>();
  auto* grp = o->AddComponent<eng::CanvasGroup>();
  int fired = 0;
  kelvo::TweenScale::Create(1, o, 2);
  kelvo::TweenRotate::Create(1, o, 2);
  kelvo::TweenMoveTo::Create(1, o, keep);
  kelvo::TweenColor::Create(1, img, eng::Color::Black());
  kelvo::TweenFade::Create(1, grp, 0);
  kelvo::TweenFade::Create(1, img, 0);
  TweenWait::Create(
      0.5f, [&](eng::GameObject*) { ++fired; }, o);
  // A sequence moves on past a tween whose target is gone.
  kelvo::TweenSequence::Create()
      ->Add(kelvo::TweenScale::Create(1, o, 3))
      .Add(kelvo::TweenScale::Create(0.2f, keep, 3));
  // Two frames let the tweens start and read their targets before the object goes.
  Step(2, 0.1);
  eng::GameObject::Destroy(o);
  Step(1, 0.1);
  EXPECT_EQ(eng::World::FindRoot("o"), nullptr);
  Step(10, 0.1);
  // The wait's own object is gone, so its callback is dropped and not called with an empty
  // argument.
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(keep->LocalScale().x, 3);
  EXPECT_EQ(M().ActiveCount(), 0u);
}

TEST_F(TimersTest, DestinationDestroyedOnTheWayLeavesItsLastPosition) {
  eng::GameObject* o = eng::GameObject::Create("o");
  eng::GameObject* dest = eng::GameObject::Create("dest");
  dest->SetPosition({4, 0, 0});
  kelvo::TweenMoveTo::Create(1, o, dest);
  Step(5, 0.1);
  // Halfway through, the destination goes at once. The tween keeps the last position it read and
  // still finishes at x = 4, unlike a tween whose moved object is gone.
  eng::GameObject::DestroyImmediate(dest);
  Step(5, 0.1);
  EXPECT_EQ(o->Position(), (eng::Vec3{4, 0, 0}));
}

TEST_F(TimersTest, RemoveAllDropsEverythingPendingOrActive) {
  int fired = 0;
  EasyTimer timer(0.05f, [&] { ++fired; });
  TimersManager::Add(&timer);
  TweenWait::Create(0.3f, [&] { ++fired; });
  Step(1, 0.1);                            // both active now
  TweenWait::Create(0, [&] { ++fired; });  // still pending
  // Has to clear both lists. The wait of 0 is not active yet, and would fire in the next frame if
  // only active items were dropped.
  TimersManager::RemoveAll();
  // What starts after the clearing (the next scene's first waits) runs.
  int next = 0;
  TweenWait::Create(0.1f, [&] { ++next; });
  Step(10, 0.1);
  EXPECT_EQ(fired, 1);  // only the timer's first firing, before the clearing
  EXPECT_EQ(next, 1);
  EXPECT_EQ(M().ActiveCount() + M().PendingCount(), 0u);
}

TEST_F(TimersTest, RemoveAllByTypeMatchesTheExactTypeOnly) {
  eng::GameObject* o = eng::GameObject::Create("o");
  int waits = 0, timers = 0;
  TweenWait::Create(0.2f, [&] { ++waits; });
  kelvo::TweenScale::Create(0.2f, o, 2);
  EasyTimer plain(0.2f, [&] { ++timers; });
  // Adds 10 where the plain timer adds 1, so the total tells which of them fired: 10 for this one
  // alone, 11 for both.
  DerivedTimer derived(0.2f, [&] { timers += 10; });
  TimersManager::Add(&plain);
  TimersManager::Add(&derived);
  TimersManager::RemoveAllByType<TweenWait>();
  TimersManager::RemoveAllByType<EasyTimer>();
  Step(5, 0.1);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(o->LocalScale().x, 2);
  EXPECT_EQ(timers, 10);  // the derived timer was left running
}

TEST_F(TimersTest, EasyTimerRestartsAndLeavesTheListWhenDestroyed) {
  int fired = 0;
  EasyTimer t(0.15f, [&] { ++fired; });
  TimersManager::Add(&t);
  Step(1, 0.1);
  EXPECT_EQ(fired, 0);
  Step(1, 0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(t.IsDone());
  EXPECT_FALSE(TimersManager::Contains(&t));
  // Sets a new time but does not put the timer back in the list, which it left when it finished;
  // the Add after it is needed.
  t.Restart(0.05f);
  TimersManager::Add(&t);
  Step(1, 0.1);
  EXPECT_EQ(fired, 2);

  {
    EasyTimer gone(0.1f, [&] { fired += 100; });
    TimersManager::Add(&gone);
    // A short frame makes the timer active without letting it run out.
    Step(1, 0.01);
    TimersManager::Remove(&gone);  // even a queued removal must not name it later
  }
  Step(20, 0.1);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimersTest, ResetFreesTheListAndANewManagerStartsEmpty) {
  eng::Ref<TweenWait> w = TweenWait::Create(1, [] {});
  eng::Ref<TimersManager> old = TimersManager::Instance();
  TimersManager::ResetForTests();
  EXPECT_FALSE(w);
  EXPECT_FALSE(old);
  // The manager comes back on demand, as a new object that has none of the old items.
  TimersManager* fresh = TimersManager::Instance();
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->ActiveCount() + fresh->PendingCount(), 0u);
}

TEST_F(TimersTest, RemovingAKeptWaitByItsRefIsSafeAfterItFinished) {
  int fired = 0;
  eng::Ref<TweenWait> w = TweenWait::Create(0.1f, [&] { ++fired; });
  Step(2, 0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(w);
  TimersManager::Remove(w);  // no-op on an empty reference
  eng::Ref<TweenWait> w2 = TweenWait::Create(0.1f, [&] { ++fired; });
  // Removed while still pending, so it never gets an update and the count stays at 1.
  TimersManager::Remove(w2);
  Step(3, 0.1);
  EXPECT_EQ(fired, 1);
}

}  // namespace
