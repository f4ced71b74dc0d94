// Component lifecycle order across activation, cloning and destruction,
// routines, and weak handles.
#include <string>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "support/world_fixture.hpp"

namespace {

std::vector<std::string> g_events;

class Probe : public eng::ComponentT<Probe> {
 public:
  static constexpr const char* kTypeName = "Probe";
  std::string tag = "p";
  static auto Fields() { return std::tuple{eng::Field("tag", &Probe::tag)}; }
  void Awake() override { g_events.push_back(tag + ".Awake"); }
  void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
  void Start() override { g_events.push_back(tag + ".Start"); }
  void Update() override { g_events.push_back(tag + ".Update"); }
  void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

struct Spawner : eng::ComponentT<Spawner> {
  static constexpr const char* kTypeName = "Spawner";
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    auto* p = eng::GameObject::Create("late")->AddComponent<Probe>();
    p->tag = "late";
  }
};

struct Killer : eng::ComponentT<Killer> {
  static constexpr const char* kTypeName = "Killer";
  eng::Ref<eng::GameObject> target;
  void Update() override {
    if (auto* t = target.Get()) eng::GameObject::Destroy(t);
  }
};

// Per-frame hooks declared out of the usual places: private, in a base, or
// in a class derived from a finished component type.
class PrivateHook : public eng::ComponentT<PrivateHook> {
 public:
  static constexpr const char* kTypeName = "PrivateHook";

 private:
  void Update() override { g_events.push_back("private.Update"); }
};
struct Quiet : eng::ComponentT<Quiet> {
  static constexpr const char* kTypeName = "Quiet";
};
struct LoudQuiet : Quiet {
  void LateUpdate() override { g_events.push_back("derived.LateUpdate"); }
};
struct HookBase : eng::Component {
  void Update() override { g_events.push_back("base.Update"); }
};
struct FromBase : eng::ComponentT<FromBase, HookBase> {
  static constexpr const char* kTypeName = "FromBase";
};

class Lifecycle : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_events.clear();
  }
  static Probe* Make(const std::string& tag, bool active = true,
                     eng::GameObject* parent = nullptr) {
    auto* go = eng::GameObject::Create(tag, parent);
    go->SetActive(active);
    auto* p = go->AddComponent<Probe>();
    p->tag = tag;
    return p;
  }
  static std::vector<std::string> Take() { return std::exchange(g_events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, ActiveObjectAwakesAtOnceAndStartsNextFrame) {
  auto* go = eng::GameObject::Create("a");
  auto* p = go->AddComponent<Probe>();
  // Awake ran with the default tag, at once.
  EXPECT_EQ(Take(), (Events{"p.Awake", "p.OnEnable"}));
  p->tag = "a";
  Step();
  EXPECT_EQ(Take(), (Events{"a.Start", "a.Update", "a.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesAtFirstActivationOnly) {
  Make("a", false);
  Take();  // the component was added while active; re-make on an inactive object
  auto* go = eng::GameObject::Create("b");
  go->SetActive(false);
  go->AddComponent<Probe>()->tag = "b";
  EXPECT_TRUE(Take().empty());
  Step();
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Events{"b.Awake", "b.OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Events{"b.OnDisable", "b.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectHiddenBeforeItsFirstFrameStartsOnceWhenShownAgain) {
  // Hidden by its creator in the frame it was made (as road pickups are):
  // no Start while hidden, then exactly one, a frame after it is shown.
  Probe* p = Make("a");
  p->GetGameObject()->SetActive(false);
  Take();
  Step(3);
  EXPECT_TRUE(Take().empty());
  p->GetGameObject()->SetActive(true);
  EXPECT_EQ(Take(), (Events{"a.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"a.Start", "a.Update", "a.LateUpdate"}));
  p->SetEnabled(false);
  p->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, EveryWayOfDeclaringAPerFrameHookIsCalled) {
  eng::GameObject* go = eng::GameObject::Create("hooks");
  go->AddComponent<Quiet>();
  go->AddComponent<PrivateHook>();
  go->AddComponent<LoudQuiet>();
  go->AddComponent<FromBase>();
  Step(2);
  EXPECT_EQ(Take(), (Events{"private.Update", "base.Update", "derived.LateUpdate", "private.Update",
                            "base.Update", "derived.LateUpdate"}));
}

TEST_F(Lifecycle, ParentActivationReachesChildrenAndUpdatesKeepCreationOrder) {
  Probe* a = Make("a");
  Probe* b = Make("b", true, a->GetGameObject());
  Probe* c = Make("c");
  (void)b;
  (void)c;
  Step();
  Take();
  a->GetGameObject()->SetActive(false);
  EXPECT_EQ(Take(), (Events{"a.OnDisable", "b.OnDisable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"c.Update", "c.LateUpdate"}));
  a->GetGameObject()->SetActive(true);
  Take();
  Step();
  EXPECT_EQ(Take(), (Events{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                            "c.LateUpdate"}));
}

// The frame walks one list per hook; the lists close their gaps once many
// components are gone and must keep creation order and their bookkeeping.
TEST_F(Lifecycle, HookListsKeepCreationOrderAcrossDestroysAndCompaction) {
  std::vector<Probe*> probes;
  for (int i = 0; i < 8; ++i) {
    probes.push_back(Make("p" + std::to_string(i)));
    // Components with one hook, or none, sit between them in creation order.
    probes.back()->GetGameObject()->AddComponent<LoudQuiet>();
    probes.back()->GetGameObject()->AddComponent<Quiet>();
  }
  Step();
  Take();
  // Six of eight probes go: more than a quarter of each list.
  for (int i : {0, 1, 3, 4, 5, 6}) eng::GameObject::DestroyImmediate(probes[i]->GetGameObject());
  Make("new");
  Step();
  Take();
  Step();
  EXPECT_EQ(Take(),
            (Events{"p2.Update", "p7.Update", "new.Update", "p2.LateUpdate", "derived.LateUpdate",
                    "p7.LateUpdate", "derived.LateUpdate", "new.LateUpdate"}));
  // A survivor moved in the lists is still the one taken out of them.
  eng::GameObject::DestroyImmediate(probes[7]->GetGameObject());
  Take();
  Step();
  EXPECT_EQ(Take(), (Events{"p2.Update", "new.Update", "p2.LateUpdate", "derived.LateUpdate",
                            "new.LateUpdate"}));
}

struct Counter : eng::ComponentT<Counter> {
  static constexpr const char* kTypeName = "Counter";
  int updates = 0;
  void Update() override { ++updates; }
};

// Switches other components on and off from its Update, once armed.
struct Switcher : eng::ComponentT<Switcher> {
  static constexpr const char* kTypeName = "Switcher";
  std::vector<Counter*> off, on;
  std::vector<eng::GameObject*> show;
  void Update() override {
    for (Counter* c : off) c->SetEnabled(false);
    for (Counter* c : on) c->SetEnabled(true);
    for (eng::GameObject* g : show) g->SetActive(true);
    off.clear();
    on.clear();
    show.clear();
  }
};

// The frame skips components that cannot run without looking at them; every
// way of switching one on or off must reach that, also from inside the walk.
TEST_F(Lifecycle, SwitchesReachTheUpdateWalkAtOnceAcrossLongLists) {
  auto* sw = eng::GameObject::Create("switcher")->AddComponent<Switcher>();
  std::vector<Counter*> c;
  for (int i = 0; i < 140; ++i) c.push_back(eng::GameObject::Create("c")->AddComponent<Counter>());
  Step();  // all started
  c[3]->SetEnabled(false);
  c[3]->GetGameObject()->SetActive(false);
  c[3]->GetGameObject()->SetActive(true);
  c[3]->SetEnabled(true);  // back on, by the last of four switches
  c[68]->SetEnabled(false);
  c[129]->GetGameObject()->SetActive(false);
  Step();
  for (Counter* x : c) x->updates = 0;
  // Later in this very frame's walk: one goes off, two come back (a word apart).
  sw->off = {c[66]};
  sw->on = {c[68]};
  sw->show = {c[129]->GetGameObject()};
  Step();
  for (int i = 0; i < 140; ++i) EXPECT_EQ(c[i]->updates, i == 66 ? 0 : 1) << "counter " << i;
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateWaitsForTheNextFrame) {
  eng::GameObject::Create("s")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(Take(), (Events{"p.Awake", "p.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Events{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndHandlesReadEmpty) {
  Probe* a = Make("a");
  eng::Ref<Probe> ref = a;
  eng::Ref<eng::GameObject> goRef = a->GetGameObject();
  Step();
  Take();
  eng::GameObject::Destroy(a->GetGameObject());
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step();
  EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(ref.Get(), nullptr);
  // A new object reusing the slot is not reached through the old handle.
  Probe* b = Make("b");
  EXPECT_FALSE(ref);
  EXPECT_NE(ref.Get(), b);
}

TEST_F(Lifecycle, DestroyInsideAFrameIsAppliedAfterLateUpdate) {
  Probe* a = Make("a");
  Step();
  Take();
  // Created before `a` would update: created after it, so it updates later.
  auto* k = eng::GameObject::Create("k")->AddComponent<Killer>();
  k->target = a->GetGameObject();
  Step();  // k starts and kills in the same frame; a doomed object gets no LateUpdate
  EXPECT_EQ(Take(), (Events{"a.Update", "a.OnDisable", "a.OnDestroy"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyImmediateRunsAtOnce) {
  Probe* a = Make("a");
  Take();
  eng::GameObject::DestroyImmediate(a->GetGameObject());
  EXPECT_EQ(Take(), (Events{"a.OnDisable", "a.OnDestroy"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

// --- routines ---------------------------------------------------------------

class Waiter : public eng::ComponentT<Waiter> {
 public:
  static constexpr const char* kTypeName = "Waiter";
  std::vector<std::string> log;
  eng::Routine Run() {
    log.push_back("begin");
    co_await eng::WaitForSeconds(0.5f);
    log.push_back("half");
    co_await eng::WaitForNextFrame();
    log.push_back("next");
    co_await eng::WaitUntil([this] { return ready; });
    log.push_back("ready");
  }
  bool ready = false;
};

TEST_F(Lifecycle, RoutinesWaitForScaledSecondsFramesAndConditions) {
  auto* w = eng::GameObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
  Step(29);  // 29/60 s: not yet
  EXPECT_EQ(w->log.size(), 1u);
  Step();  // 30/60 s
  EXPECT_EQ(w->log.size(), 2u);
  Step();
  EXPECT_EQ(w->log.size(), 3u);
  Step(5);
  EXPECT_EQ(w->log.size(), 3u);
  w->ready = true;
  Step();
  EXPECT_EQ(w->log.back(), "ready");
}

TEST_F(Lifecycle, TimeScaleZeroFreezesSecondsAndDeactivationStopsRoutines) {
  auto* w = eng::GameObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  eng::Time::SetTimeScale(0);
  Step(120);
  EXPECT_EQ(w->log.size(), 1u);
  eng::Time::SetTimeScale(1);
  w->GetGameObject()->SetActive(false);
  Step(120);
  w->GetGameObject()->SetActive(true);
  Step(120);
  EXPECT_EQ(w->log.size(), 1u);  // stopped with its object, not resumed
  eng::Time::SetTimeScale(1);
}

TEST_F(Lifecycle, RandomIsSeedableWithExclusiveIntsAndInclusiveFloats) {
  eng::Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(eng::Random::Range(0, 3));
  eng::Random::Seed(42);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(eng::Random::Range(0, 3), first[static_cast<std::size_t>(i)]);
  bool sawTwo = false;
  for (int i = 0; i < 2000; ++i) {
    int v = eng::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawTwo |= v == 2;
    float f = eng::Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawTwo);
  EXPECT_EQ(eng::Random::Range(5, 5), 5);  // an empty range gives its lower bound
}

}  // namespace
