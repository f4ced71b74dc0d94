#include "platform/physics/triggers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/state_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/res/registry.hpp"

namespace eng {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// Up to this many detectors, testing each box against every detector beats
// sorting all boxes along z.
constexpr std::size_t kFewDetectors = 16;
// Room for this many contacts is kept from the first step on: a run's
// contacts come and go in small numbers, and each new high would otherwise
// grow a list in the middle of a run.
constexpr std::size_t kPairRoom = 64;

struct Entry {
  BoxTrigger* trigger;
  Handle handle;
  const GameObject* owner;
  Bounds bounds;
  float minZ, maxZ;
  bool detector;
};

struct Pair {
  Handle a, b;  // a sorts before b
};

bool HandleLess(Handle x, Handle y) {
  return x.index != y.index ? x.index < y.index : x.gen < y.gen;
}
bool PairLess(const Pair& x, const Pair& y) {
  if (x.a != y.a) return HandleLess(x.a, y.a);
  return HandleLess(x.b, y.b);
}

struct Event {
  Handle a, b;
  bool enter;
};

struct TriggerState {
  std::vector<BoxTrigger*> live;
  std::vector<Entry> entries;
  std::vector<std::uint32_t> openDetectors, openOthers;  // sweep windows (indices into entries)
  std::vector<Pair> contacts, next;
  std::vector<Event> events;
};

TriggerState& TriggerData() {
  static TriggerState s;
  return s;
}

Pair MakePair(Handle x, Handle y) { return HandleLess(x, y) ? Pair{x, y} : Pair{y, x}; }

// Drops the boxes whose far end lies behind the sweep line.
void Prune(std::vector<std::uint32_t>& open, const std::vector<Entry>& entries, float minZ) {
  for (std::size_t i = 0; i < open.size();) {
    if (entries[open[i]].maxZ < minZ) {
      open[i] = open.back();
      open.pop_back();
    } else {
      ++i;
    }
  }
}

void TestAgainst(const Entry& e, const std::vector<std::uint32_t>& open,
                 const std::vector<Entry>& entries, std::vector<Pair>& out) {
  for (std::uint32_t k : open) {
    const Entry& o = entries[k];
    if (o.owner == e.owner) continue;
    if (e.bounds.Intersects(o.bounds)) out.push_back(MakePair(e.handle, o.handle));
  }
}

void Deliver(GameObject& to, BoxTrigger& other, bool enter) {
  Ref<GameObject> keep = &to;
  Ref<BoxTrigger> otherRef = &other;
  // Handlers may add components or destroy things: index loop, re-checked.
  for (std::size_t i = 0; keep && otherRef && i < to.ComponentCount(); ++i) {
    Component* c = to.ComponentAt(i);
    if (enter)
      c->OnTriggerEnter(other);
    else
      c->OnTriggerExit(other);
  }
}

}  // namespace

// --- BoxTrigger -------------------------------------------------------------------

BoxTrigger::~BoxTrigger() {
  if (slot_ != kNoSlot) OnDisable();
}

Bounds BoxTrigger::WorldBounds() const {
  const GameObject* g = GetGameObject();
  Vec3 half = size * 0.5f;
  if (!g) return {center, {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}};
  Mat4 m = g->LocalToWorld();
  Bounds b;
  b.center = m.MultiplyPoint3x4(center);
  // The box's axes in world space are the matrix columns (rotation times
  // scale); the enclosing axis-aligned box sums their absolute projections.
  const float* c = m.m;
  for (int i = 0; i < 3; ++i) {
    float e = std::fabs(c[0 + i]) * std::fabs(half.x) + std::fabs(c[4 + i]) * std::fabs(half.y) +
              std::fabs(c[8 + i]) * std::fabs(half.z);
    (i == 0 ? b.extents.x : i == 1 ? b.extents.y : b.extents.z) = e;
  }
  return b;
}

void BoxTrigger::OnEnable() {
  if (slot_ != kNoSlot) return;
  auto& live = TriggerData().live;
  slot_ = live.size();
  live.push_back(this);
}

void BoxTrigger::OnDisable() {
  if (slot_ == kNoSlot) return;
  auto& live = TriggerData().live;
  std::size_t i = slot_;
  if (i < live.size() && live[i] == this) {
    live[i] = live.back();
    live[i]->slot_ = i;
    live.pop_back();
  }
  slot_ = kNoSlot;
}

// --- the overlap step -----------------------------------------------------------------

void Triggers::Install() {
  ComponentRegistry::Register<BoxTrigger>();
  World::Hooks().triggerStep = [] { Step(); };
}

bool Triggers::IsLive(const BoxTrigger* t) { return t && t->slot_ != kNoSlot; }

std::size_t Triggers::LiveCount() { return TriggerData().live.size(); }
std::size_t Triggers::ContactCount() { return TriggerData().contacts.size(); }

void Triggers::ResetForTests() {
  auto& s = TriggerData();
  for (BoxTrigger* t : s.live) t->slot_ = kNoSlot;
  s = TriggerState{};
}

void Triggers::Step() {
  auto& s = TriggerData();

  // 1. The detectors' world bounds. With only a few detectors (the usual
  // case: one player), every other box is tested against each of them as its
  // bounds are made: no list of all boxes and no sort. Many detectors take
  // the sort and sweep along z instead. Both find the same pairs.
  s.entries.clear();
  s.next.clear();
  // The two pair lists trade buffers every step: both keep the same room,
  // and the events have room for every pair of both.
  const std::size_t room = std::max({kPairRoom, s.contacts.capacity(), s.next.capacity()});
  if (s.next.capacity() < room) s.next.reserve(room);
  if (s.contacts.capacity() < room) s.contacts.reserve(room);
  if (s.events.capacity() < 2 * room) s.events.reserve(2 * room);
  for (BoxTrigger* t : s.live) {
    if (!t->detector) continue;
    const GameObject* g = t->GetGameObject();
    if (!g || g->IsDestroyPending()) continue;
    Bounds b = t->WorldBounds();
    s.entries.push_back(
        {t, t->GetHandle(), g, b, b.center.z - b.extents.z, b.center.z + b.extents.z, true});
  }
  const std::size_t detectors = s.entries.size();
  if (detectors > 0 && detectors <= kFewDetectors) {
    for (std::size_t i = 0; i < detectors; ++i)
      for (std::size_t j = i + 1; j < detectors; ++j) {
        const Entry& x = s.entries[i];
        const Entry& y = s.entries[j];
        if (x.owner != y.owner && x.bounds.Intersects(y.bounds))
          s.next.push_back(MakePair(x.handle, y.handle));
      }
    for (BoxTrigger* t : s.live) {
      if (t->detector || t->dormant_) continue;
      const GameObject* g = t->GetGameObject();
      if (!g || g->IsDestroyPending()) continue;
      const Bounds b = t->WorldBounds();
      for (std::size_t i = 0; i < detectors; ++i) {
        const Entry& d = s.entries[i];
        if (d.owner != g && d.bounds.Intersects(b))
          s.next.push_back(MakePair(d.handle, t->GetHandle()));
      }
    }
    std::sort(s.next.begin(), s.next.end(), PairLess);
  } else if (detectors > 0) {
    // 2. Sweep along z over every live box sorted by its near end. Each box
    // meets only the open boxes whose z range still reaches it, and a plain
    // box only meets open detectors.
    for (BoxTrigger* t : s.live) {
      if (t->detector || t->dormant_) continue;
      const GameObject* g = t->GetGameObject();
      if (!g || g->IsDestroyPending()) continue;
      Bounds b = t->WorldBounds();
      s.entries.push_back(
          {t, t->GetHandle(), g, b, b.center.z - b.extents.z, b.center.z + b.extents.z, false});
    }
    std::sort(s.entries.begin(), s.entries.end(), [](const Entry& x, const Entry& y) {
      if (x.minZ != y.minZ) return x.minZ < y.minZ;
      return HandleLess(x.handle, y.handle);  // stable order for equal ends
    });
    s.openDetectors.clear();
    s.openOthers.clear();
    for (std::uint32_t i = 0; i < s.entries.size(); ++i) {
      const Entry& e = s.entries[i];
      Prune(s.openDetectors, s.entries, e.minZ);
      Prune(s.openOthers, s.entries, e.minZ);
      TestAgainst(e, s.openDetectors, s.entries, s.next);
      if (e.detector) {
        TestAgainst(e, s.openOthers, s.entries, s.next);
        s.openDetectors.push_back(i);
      } else {
        s.openOthers.push_back(i);
      }
    }
    std::sort(s.next.begin(), s.next.end(), PairLess);
  }

  // 3. Compare with the last step's contacts (both sorted). A pair that ended
  // because a box went away is dropped without an exit.
  s.events.clear();
  std::size_t i = 0, j = 0;
  while (i < s.contacts.size() || j < s.next.size()) {
    bool takeOld =
        j == s.next.size() || (i < s.contacts.size() && PairLess(s.contacts[i], s.next[j]));
    bool takeNew =
        i == s.contacts.size() || (j < s.next.size() && PairLess(s.next[j], s.contacts[i]));
    if (takeOld) {
      const Pair& p = s.contacts[i++];
      auto* a = Ref<BoxTrigger>::FromHandle(p.a).Get();
      auto* b = Ref<BoxTrigger>::FromHandle(p.b).Get();
      if (IsLive(a) && IsLive(b)) s.events.push_back({p.a, p.b, false});
    } else if (takeNew) {
      const Pair& p = s.next[j++];
      s.events.push_back({p.a, p.b, true});
    } else {
      ++i;
      ++j;
    }
  }
  s.contacts.swap(s.next);

  // 4. Deliver: exits first, then enters, each in pair order. Handlers may
  // hide or destroy boxes; an event whose box has gone by then is skipped.
  for (int pass = 0; pass < 2; ++pass) {
    bool enter = pass == 1;
    for (const Event& ev : s.events) {
      if (ev.enter != enter) continue;
      auto* a = Ref<BoxTrigger>::FromHandle(ev.a).Get();
      auto* b = Ref<BoxTrigger>::FromHandle(ev.b).Get();
      if (!a || !b) continue;
      if (enter && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) continue;
      // The detecting side hears first: it decides what the contact means
      // (a taken pickup is hidden before it would hear of it).
      Handle first = ev.a, second = ev.b;
      if (b->detector && !a->detector) {
        std::swap(first, second);
        std::swap(a, b);
      }
      Deliver(a->Go(), *b, enter);
      a = Ref<BoxTrigger>::FromHandle(first).Get();
      b = Ref<BoxTrigger>::FromHandle(second).Get();
      if (!a || !b) continue;
      if (enter && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) continue;
      Deliver(b->Go(), *a, enter);
    }
  }
}

const ResetEntry kTriggersReset{"engine.triggers", reset_layer::kEngine, &Triggers::ResetForTests};

}  // namespace eng
