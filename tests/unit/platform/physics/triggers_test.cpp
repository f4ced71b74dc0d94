// [Physics][BoxTrigger] world bounds, contact events and the sweep.
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/physics/triggers.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::BoxTrigger;
using eng::GameObject;
using eng::Vec3;

// self and other are object names, so one contact shows up as two mirrored records, one from each
// side. The defaulted comparison lets EXPECT_EQ check whole logs, order included.
struct Contact {
  std::string self, other;
  bool enter;
  bool operator==(const Contact&) const = default;
  // GoogleTest finds this by argument-dependent lookup, so a failed comparison prints "player
  // enters car" and not raw bytes.
  friend void PrintTo(const Contact& c, std::ostream* os) {
    *os << c.self << (c.enter ? " enters " : " leaves ") << c.other;
  }
};

// The static outlasts a single test, so SetUp has to empty it before the next one counts events.
std::vector<Contact>& Log() {
  static std::vector<Contact> log;
  return log;
}

// Records every contact event its object receives.
class Recorder : public eng::ComponentT<Recorder> {
 public:
  static constexpr const char* kTypeName = "TestRecorder";
  void OnTriggerEnter(BoxTrigger& other) override { Log().push_back({Name(), other.Name(), true}); }
  void OnTriggerExit(BoxTrigger& other) override { Log().push_back({Name(), other.Name(), false}); }
};

// Hides the object it touches, as a taken pickup is hidden.
class Taker : public eng::ComponentT<Taker> {
 public:
  static constexpr const char* kTypeName = "TestTaker";
  // When true, the touched object is destroyed inside the handler, while the step that reported
  // the contact is still running.
  bool destroy = false;
  void OnTriggerEnter(BoxTrigger& other) override {
    if (destroy)
      GameObject::DestroyImmediate(other.GetGameObject());
    else
      other.Go().SetActive(false);
  }
};

class TriggersTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Triggers::Install();
    Log().clear();
  }
  // pos is local to parent, so a scaled parent also moves and stretches the box. Each object made
  // here carries a Recorder, so its events land in Log().
  static BoxTrigger* Box(const char* name, Vec3 pos, Vec3 size = {1, 1, 1}, bool detector = false,
                         GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLocalPosition(pos);
    g->AddComponent<Recorder>();
    auto* t = g->AddComponent<BoxTrigger>();
    t->size = size;
    t->detector = detector;
    return t;
  }
};

TEST_F(TriggersTest, WorldBoundsFollowOffsetScaleAndRotation) {
  GameObject* parent = GameObject::Create("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 2, 2});
  BoxTrigger* t = Box("box", {1, 0, 0}, {1, 2, 4}, false, parent);
  t->center = {0, 0.5f, 0};
  t->Go().SetLocalScale({1, 1, 0.5f});
  // World x is 10 + 2 * 1 = 12, and the centre offset of 0.5 in y doubles to 1. Extents are half
  // the size times both scales: x 0.5 * 2 = 1, y 1 * 2 = 2, z 2 * 0.5 * 2 = 2.
  eng::Bounds b = t->WorldBounds();
  EXPECT_NEAR(b.center.x, 12, 1e-5);
  EXPECT_NEAR(b.center.y, 1, 1e-5);
  EXPECT_NEAR(b.extents.x, 1, 1e-5);
  EXPECT_NEAR(b.extents.y, 2, 1e-5);
  EXPECT_NEAR(b.extents.z, 2, 1e-5);

  // A quarter turn about y swaps the x and z extents.
  t->Go().SetLocalEulerAngles({0, 90, 0});
  b = t->WorldBounds();
  EXPECT_NEAR(b.extents.x, 2, 1e-4);
  EXPECT_NEAR(b.extents.z, 1, 1e-4);
  EXPECT_NEAR(t->Extents().x, b.extents.x, 1e-6);
}

TEST_F(TriggersTest, OneEnterPerContactToBothObjectsThenOneExit) {
  BoxTrigger* player = Box("player", {0, 0, 0}, {1, 1, 1}, true);
  BoxTrigger* car = Box("car", {0, 0, 5});
  Step();
  EXPECT_TRUE(Log().empty());

  car->Go().SetLocalPosition({0, 0, 1});  // faces touch: a contact
  Step();
  // Order is part of the check: the record of the detecting player comes before that of the car.
  EXPECT_EQ(Log(), (std::vector<Contact>{{"player", "car", true}, {"car", "player", true}}));
  Log().clear();
  car->Go().SetLocalPosition({0.2f, 0, 0.5f});
  Step(3);
  EXPECT_TRUE(Log().empty()) << "a lasting contact enters only once";

  // The two half sizes add up to 1, so a distance of 1.1 leaves a gap of 0.1 and ends the contact.
  car->Go().SetLocalPosition({0, 0, -1.1f});
  Step();
  EXPECT_EQ(Log(), (std::vector<Contact>{{"player", "car", false}, {"car", "player", false}}));
  EXPECT_EQ(eng::Triggers::ContactCount(), 0u);
  (void)player;
}

TEST_F(TriggersTest, OnlyPairsWithADetectorOnDifferentObjectsAreTested) {
  Box("a", {0, 0, 0});
  Box("b", {0.5f, 0, 0});  // plain against plain: never reported
  BoxTrigger* d1 = Box("d1", {0, 5, 0}, {1, 1, 1}, true);
  Box("d2", {0, 5.5f, 0}, {1, 1, 1}, true);  // detector against detector: reported
  // A second box on the same object as d1 overlaps it but is not a pair.
  auto* same = d1->Go().AddComponent<BoxTrigger>();
  // Reaching from y 3.5 to 6.5, this box also overlaps the detector d2, so the names d1 and d2 may
  // be logged more than once. Collecting them in a set makes the check independent of that.
  same->size = {3, 3, 3};
  Step();
  std::set<std::pair<std::string, std::string>> seen;
  for (auto& c : Log()) seen.insert({c.self, c.other});
  EXPECT_EQ(seen, (std::set<std::pair<std::string, std::string>>{{"d1", "d2"}, {"d2", "d1"}}));
}

TEST_F(TriggersTest, HiddenBoxEndsContactSilentlyAndEntersAgainWhenShown) {
  Box("player", {0, 0, 0}, {1, 1, 1}, true);
  BoxTrigger* coin = Box("coin", {0, 0, 0.5f});
  Step();
  ASSERT_EQ(Log().size(), 2u);
  Log().clear();

  coin->Go().SetActive(false);
  Step();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(eng::Triggers::ContactCount(), 0u);
  EXPECT_EQ(eng::Triggers::LiveCount(), 1u);

  coin->Go().SetActive(true);
  Step();
  EXPECT_EQ(Log().size(), 2u);
}

TEST_F(TriggersTest, HandlerThatHidesOrDestroysTheOtherIsSafe) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "hide");
    // SetUp also clears the log, so the exact list expected below cannot hold events from the
    // round before.
    SetUp();
    BoxTrigger* player = Box("player", {0, 0, 0}, {1, 1, 1}, true);
    player->Go().AddComponent<Taker>()->destroy = destroy;
    // A Ref can still be asked after the step whether its object is gone, which a plain pointer
    // could not tell.
    eng::Ref<GameObject> coin = &Box("coin", {0, 0, 0.5f})->Go();
    Step();
    // The detecting player hears first; the coin, taken, hears nothing.
    EXPECT_EQ(Log(), (std::vector<Contact>{{"player", "coin", true}}));
    EXPECT_EQ(destroy, !coin);
    Step();
    EXPECT_EQ(eng::Triggers::ContactCount(), 0u);
    TearDown();
  }
}

TEST_F(TriggersTest, SweepFindsExactlyTheOverlappingPairs) {
  // A road of many boxes and detectors moving through it: the entered pairs
  // of each step must match a brute-force test of every pair, both with a few
  // detectors (each box tested against each) and with many (sort and sweep).
  for (int stride : {60, 10}) {
    SCOPED_TRACE("a detector every " + std::to_string(stride) + " boxes");
    SetUp();
    // Seeding again in each round gives both strides the same 300 boxes; stride 60 makes 5 of them
    // detectors, stride 10 makes 30.
    eng::Random::Seed(7);
    std::vector<BoxTrigger*> boxes;
    for (int i = 0; i < 300; ++i) {
      Vec3 pos{eng::Random::Range(-6.f, 6.f), eng::Random::Range(0.f, 2.f),
               eng::Random::Range(0.f, 600.f)};
      Vec3 size{eng::Random::Range(0.5f, 3.f), eng::Random::Range(0.5f, 3.f),
                eng::Random::Range(0.5f, 12.f)};
      boxes.push_back(Box(("b" + std::to_string(i)).c_str(), pos, size, i % stride == 0));
    }
    std::set<std::pair<std::string, std::string>> inContact;
    for (int frame = 0; frame < 40; ++frame) {
      // The index advances by stride, so just the detectors move: 3 units a frame, 120 along z
      // over the 40 frames.
      for (std::size_t i = 0; i < boxes.size(); i += static_cast<std::size_t>(stride)) {
        Vec3 p = boxes[i]->Go().LocalPosition();
        boxes[i]->Go().SetLocalPosition({p.x + eng::Random::Range(-0.5f, 0.5f), p.y, p.z + 3});
      }
      Log().clear();
      Step();
      std::set<std::pair<std::string, std::string>> expected;
      // The loops visit a pair in both orders, matching the two records that a contact leaves in
      // the log.
      for (auto* a : boxes)
        for (auto* b : boxes)
          if (a != b && (a->detector || b->detector) &&
              a->WorldBounds().Intersects(b->WorldBounds()))
            expected.insert({a->Name(), b->Name()});
      // Events report changes, not standing contacts, so inContact carries over from frame to
      // frame. A missed exit would stay in the set and fail the comparison.
      for (auto& c : Log()) {
        if (c.enter)
          inContact.insert({c.self, c.other});
        else
          inContact.erase({c.self, c.other});
      }
      ASSERT_EQ(inContact, expected) << "frame " << frame;
    }
    TearDown();
  }
}

}  // namespace
