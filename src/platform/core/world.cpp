#include "platform/core/world.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/remote_settings.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world_internal.hpp"

namespace eng {

// One phase's components (Update or LateUpdate), in creation order, with a
// bit per entry saying whether it may run (started, enabled, on an active
// object): a frame skips the many switched-off ones a word at a time.
struct PhaseList {
  bool late = false;
  std::vector<Component*> items;  // nullptr once gone
  std::vector<std::uint64_t> ready;
  std::size_t dead = 0;

  std::uint32_t& Slot(Component* c) const { return late ? c->lateSlot_ : c->updateSlot_; }
  void SetBit(std::size_t i, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if (on)
      ready[i >> 6] |= bit;
    else
      ready[i >> 6] &= ~bit;
  }
  void Add(Component* c, bool mayRun) {
    const std::size_t i = items.size();
    Slot(c) = static_cast<std::uint32_t>(i);
    items.push_back(c);
    if ((i & 63) == 0) ready.push_back(0);
    SetBit(i, mayRun);
  }
  void SetReady(Component* c, bool mayRun) {
    const std::uint32_t i = Slot(c);
    if (i < items.size() && items[i] == c) SetBit(i, mayRun);
  }
  void Remove(Component* c) {
    const std::uint32_t i = Slot(c);
    if (i < items.size() && items[i] == c) {
      items[i] = nullptr;
      SetBit(i, false);
      ++dead;
    }
    Slot(c) = Component::kUnlisted;
  }
  /// The first index from `i` on whose bit is set, or `n`.
  std::size_t NextReady(std::size_t i, std::size_t n) const {
    while (i < n) {
      const std::uint64_t bits = ready[i >> 6] >> (i & 63);
      if (bits) return std::min(n, i + static_cast<std::size_t>(std::countr_zero(bits)));
      i = (i | 63) + 1;
    }
    return n;
  }
  // Closes the gaps once a quarter of the list is gone, keeping the order.
  void Compact() {
    if (dead == 0 || dead * 4 < items.size()) return;
    std::size_t out = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
      Component* c = items[k];
      if (!c) continue;
      const bool on = (ready[k >> 6] >> (k & 63)) & 1u;
      Slot(c) = static_cast<std::uint32_t>(out);
      // Writes never pass the reads: out <= k.
      SetBit(out, on);
      items[out++] = c;
    }
    items.resize(out);
    ready.resize((out + 63) / 64);
    if (out & 63) ready.back() &= (std::uint64_t{1} << (out & 63)) - 1;
    dead = 0;
  }
};

namespace {

struct RoutineEntry {
  Component* owner;  // cleared by StopRoutines before the owner dies
  Routine::Handle h;
};

struct Message {
  std::string object, method, arg;
};

struct PendingScene {
  bool active = false;
  std::string name;
  long long notBefore = 0;  // frame count the load may happen in
  std::vector<AsyncOp> ops;
};

struct WorldState {
  std::vector<std::unique_ptr<GameObject>> sceneRoots;
  std::vector<std::unique_ptr<GameObject>> keptRoots;
  std::vector<Component*> comps;  // creation order; nullptr once gone
  std::size_t deadComps = 0;
  // Dense lists of the components whose type has the hook, in creation
  // order (nullptr once gone): a frame walks only these, not every component.
  PhaseList updates{false};
  PhaseList lates{true};
  std::vector<Component*> startQueue;
  std::vector<Handle> destroyQueue;
  std::vector<RoutineEntry> routines;
  std::size_t deadRoutines = 0;
  std::vector<Message> messages, deliver;
  std::string sceneName;
  PendingScene pending;
  std::vector<AsyncOp> unloadOps;
  std::function<bool(const std::string&)> builder;
  std::function<void()> releaser;
  FrameHooks hooks;
  bool inFrame = false;
};

WorldState& W() {
  static WorldState w;
  return w;
}

bool RoutineMayRun(const RoutineEntry& e) {
  if (!e.owner) return false;
  GameObject* g = e.owner->GetGameObject();
  return g && g->ActiveInHierarchy() && !g->IsDestroyPending();
}

bool WaitOver(const WaitState& w, bool endOfFrame) {
  switch (w.kind) {
    case WaitKind::None:
      return !endOfFrame;
    case WaitKind::EndOfFrame:
      return endOfFrame;
    case WaitKind::NextFrame:
      return !endOfFrame && Time::FrameCount() > w.frame;
    // A tiny tolerance: 0.1 s at 1/60 s per frame must not wait a seventh frame.
    case WaitKind::Seconds:
      return !endOfFrame && Time::TimeSinceStart() + 1e-6 >= w.until &&
             Time::FrameCount() > w.frame;
    case WaitKind::RealSeconds:
      return !endOfFrame && Time::UnscaledTime() + 1e-6 >= w.until && Time::FrameCount() > w.frame;
    case WaitKind::Until:
      return !endOfFrame && (!w.pred || w.pred());
    case WaitKind::Operation:
      return !endOfFrame && (!w.op || w.op->done);
  }
  return false;
}

}  // namespace

FrameHooks& World::Hooks() { return W().hooks; }
bool World::InFrame() { return W().inFrame; }

// --- registration ----------------------------------------------------------------

void WorldInternal::RegisterComponent(Component* c) {
  auto& w = W();
  if (c->updateIndex_ != Component::kUnlisted) return;
  c->updateIndex_ = static_cast<std::uint32_t>(w.comps.size());
  w.comps.push_back(c);
  const unsigned kinds = c->UpdateKinds();
  const bool mayRun = MayRun(c);
  if (kinds & 1u) w.updates.Add(c, mayRun);
  if (kinds & 2u) w.lates.Add(c, mayRun);
}

bool WorldInternal::MayRun(const Component* c) {
  return c->started_ && c->enabled_ && c->owner_ && c->owner_->activeInHierarchy_;
}

void WorldInternal::RefreshReady(Component* c) {
  if (c->updateIndex_ == Component::kUnlisted) return;
  auto& w = W();
  const bool mayRun = MayRun(c);
  w.updates.SetReady(c, mayRun);
  w.lates.SetReady(c, mayRun);
}

void WorldInternal::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  W().startQueue.push_back(c);
}

void WorldInternal::QueueDestroy(GameObject* obj) { W().destroyQueue.push_back(obj->GetHandle()); }

void WorldInternal::AddRoutine(Component* owner, Routine::Handle h) {
  // Run to the first wait at once, as a mobile engine does.
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  ++owner->routineCount_;
  W().routines.push_back({owner, h});
}

void WorldInternal::StopRoutines(Component* owner) {
  auto& w = W();
  if (owner->routineCount_ == 0) {
    // Also unregister from the update list when called from the destructor.
  } else {
    for (auto& e : w.routines) {
      if (e.owner == owner) {
        if (e.h) e.h.destroy();
        e.h = {};
        e.owner = nullptr;
        ++w.deadRoutines;
      }
    }
    owner->routineCount_ = 0;
  }
}

void WorldInternal::ResumeRoutine(Routine::Handle h) { h.resume(); }

std::size_t World::LiveComponentCount() { return W().comps.size() - W().deadComps; }
std::size_t World::RoutineCount() { return W().routines.size() - W().deadRoutines; }

// --- roots -------------------------------------------------------------------------

void WorldInternal::AddRoot(std::unique_ptr<GameObject> obj, bool persistent) {
  obj->parent_ = nullptr;
  (persistent ? W().keptRoots : W().sceneRoots).push_back(std::move(obj));
}

std::unique_ptr<GameObject> WorldInternal::TakeRoot(GameObject* obj) {
  for (auto* list : {&W().sceneRoots, &W().keptRoots}) {
    for (auto it = list->begin(); it != list->end(); ++it)
      if (it->get() == obj) {
        auto mine = std::move(*it);
        list->erase(it);
        return mine;
      }
  }
  return nullptr;
}

bool WorldInternal::IsPersistentRoot(const GameObject* obj) {
  for (auto& r : W().keptRoots)
    if (r.get() == obj) return true;
  return false;
}

void WorldInternal::MakePersistent(GameObject* obj) {
  auto& w = W();
  for (auto it = w.sceneRoots.begin(); it != w.sceneRoots.end(); ++it)
    if (it->get() == obj) {
      w.keptRoots.push_back(std::move(*it));
      w.sceneRoots.erase(it);
      return;
    }
}

std::size_t World::RootCount() { return W().sceneRoots.size() + W().keptRoots.size(); }

GameObject* World::RootAt(std::size_t i) {
  auto& w = W();
  if (i < w.sceneRoots.size()) return w.sceneRoots[i].get();
  return w.keptRoots[i - w.sceneRoots.size()].get();
}

GameObject* World::FindRoot(std::string_view name) {
  for (std::size_t i = 0; i < RootCount(); ++i)
    if (RootAt(i)->Name() == name && !RootAt(i)->IsDestroyPending()) return RootAt(i);
  return nullptr;
}

GameObject* World::FindRootByPrefix(std::string_view prefix) {
  for (std::size_t i = 0; i < RootCount(); ++i)
    if (RootAt(i)->Name().starts_with(prefix) && !RootAt(i)->IsDestroyPending()) return RootAt(i);
  return nullptr;
}

GameObject* World::FindObject(std::string_view name) {
  if (auto* r = FindRoot(name); r && r->ActiveInHierarchy()) return r;
  for (std::size_t i = 0; i < RootCount(); ++i)
    if (auto* f = RootAt(i)->FindDeep(name, false); f && f->ActiveInHierarchy()) return f;
  return nullptr;
}

void World::SendMessage(std::string objectName, std::string method, std::string arg) {
  W().messages.push_back({std::move(objectName), std::move(method), std::move(arg)});
}

// --- scenes --------------------------------------------------------------------------

const std::string& World::ActiveSceneName() { return W().sceneName; }

void World::SetSceneBuilder(std::function<bool(const std::string&)> builder) {
  W().builder = std::move(builder);
}
void World::SetUnusedAssetsReleaser(std::function<void()> fn) { W().releaser = std::move(fn); }

void World::LoadScene(std::string name) {
  auto& p = W().pending;
  p.active = true;
  p.name = std::move(name);
  p.notBefore = Time::FrameCount();
}

AsyncOp World::LoadSceneAsync(std::string name) {
  auto op = std::make_shared<AsyncOperation>();
  auto& p = W().pending;
  p.active = true;
  p.name = std::move(name);
  // At least one whole frame passes before the swap.
  p.notBefore = Time::FrameCount() + 1;
  p.ops.push_back(op);
  return op;
}

AsyncOp World::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  W().unloadOps.push_back(op);
  return op;
}

static void DestroyRootsNow(std::vector<std::unique_ptr<GameObject>>& roots) {
  // Take them out first so callbacks that look up roots do not see half-dead ones.
  std::vector<std::unique_ptr<GameObject>> dying = std::move(roots);
  roots.clear();
  for (auto& r : dying) {
    GameObject* raw = r.get();
    WorldInternal::AddRoot(std::move(r), false);
    GameObject::DestroyImmediate(raw);
  }
}

struct WorldImpl {
  static void Unregister(Component* c) {
    auto& w = W();
    if (c->updateIndex_ < w.comps.size() && w.comps[c->updateIndex_] == c) {
      w.comps[c->updateIndex_] = nullptr;
      ++w.deadComps;
    }
    c->updateIndex_ = Component::kUnlisted;
    w.updates.Remove(c);
    w.lates.Remove(c);
    // Only a queued component sits in the start queue.
    if (c->startQueued_)
      for (auto& q : w.startQueue)
        if (q == c) q = nullptr;
    c->startQueued_ = false;
  }

  static void Compact() {
    auto& w = W();
    if (w.deadComps > 0 && w.deadComps * 4 >= w.comps.size()) {
      std::size_t out = 0;
      for (std::size_t k = 0; k < w.comps.size(); ++k) {
        Component* c = w.comps[k];
        if (!c) continue;
        c->updateIndex_ = static_cast<std::uint32_t>(out);
        w.comps[out++] = c;
      }
      w.comps.resize(out);
      w.deadComps = 0;
    }
    w.updates.Compact();
    w.lates.Compact();
    if (w.deadRoutines > 0) {
      std::erase_if(w.routines, [](const RoutineEntry& e) { return !e.h; });
      w.deadRoutines = 0;
    }
    std::erase(w.startQueue, nullptr);
  }

  static void RunStarts() {
    auto& w = W();
    // Only those queued before this step: Start of objects made now waits a frame.
    std::size_t n = w.startQueue.size();
    for (std::size_t i = 0; i < n && i < w.startQueue.size(); ++i) {
      Component* c = w.startQueue[i];
      if (!c) continue;
      w.startQueue[i] = nullptr;
      if (!c->IsActiveAndEnabled() || c->owner_->IsDestroyPending()) {
        // Switched off before its first frame: OnEnable queues it again when
        // it comes back, so hidden pickups do not sit in the queue all run.
        c->startQueued_ = false;
        continue;
      }
      c->startQueued_ = false;
      c->started_ = true;
      WorldInternal::RefreshReady(c);
      c->Start();
    }
  }

  static void RunUpdates(bool late) {
    auto& w = W();
    // By index: an update may add components (they wait for the next frame).
    PhaseList& phase = late ? w.lates : w.updates;
    const std::size_t n = phase.items.size();
    for (std::size_t i = phase.NextReady(0, n); i < n; i = phase.NextReady(i + 1, n)) {
      Component* c = phase.items[i];
      if (!c || !c->started_ || !c->enabled_) continue;
      GameObject* g = c->owner_;
      if (!g->activeInHierarchy_ || g->destroyPending_) continue;
      if (late)
        c->LateUpdate();
      else
        c->Update();
    }
  }

  static void RunRoutines(bool endOfFrame) {
    auto& w = W();
    std::size_t n = w.routines.size();
    for (std::size_t i = 0; i < n; ++i) {
      RoutineEntry& e = w.routines[i];
      if (!e.h) continue;
      if (!RoutineMayRun(e)) {
        Component* owner = e.owner;
        if (owner) WorldInternal::StopRoutines(owner);
        continue;
      }
      if (!WaitOver(e.h.promise().wait, endOfFrame)) continue;
      Routine::Handle h = e.h;
      Component* owner = e.owner;
      h.resume();
      // The vector may have grown during resume: re-read the entry by index.
      RoutineEntry& again = w.routines[i];
      if (again.h == h && h.done()) {
        h.destroy();
        again.h = {};
        again.owner = nullptr;
        ++w.deadRoutines;
        if (owner && owner->routineCount_ > 0) --owner->routineCount_;
      }
    }
  }

  static void DeliverMessages() {
    auto& w = W();
    if (w.messages.empty()) return;
    w.deliver.swap(w.messages);
    for (auto& m : w.deliver) {
      GameObject* target = World::FindObject(m.object);
      if (!target) {
        Log::Warning("message '" + Log::Escaped(m.method) + "' for missing object '" +
                     Log::Escaped(m.object) + "'");
        continue;
      }
      Ref<GameObject> keep = target;
      for (std::size_t i = 0; keep && i < target->ComponentCount(); ++i)
        target->ComponentAt(i)->OnMessage(m.method, m.arg);
    }
    w.deliver.clear();
  }

  static void NotifyPause(bool paused) {
    auto& w = W();
    std::size_t n = w.comps.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = w.comps[i];
      if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    }
  }

  static void ApplyDestroys() {
    auto& w = W();
    // Index loop: OnDestroy may destroy more objects.
    for (std::size_t i = 0; i < w.destroyQueue.size(); ++i) {
      auto* obj = static_cast<GameObject*>(ObjectTable::Resolve(w.destroyQueue[i]));
      if (obj) GameObject::DestroyImmediate(obj);
    }
    w.destroyQueue.clear();
  }

  static void ApplySceneLoad() {
    auto& w = W();
    if (!w.pending.active || Time::FrameCount() < w.pending.notBefore) return;
    PendingScene p = std::move(w.pending);
    w.pending = {};
    Log::Milestone("load scene " + p.name);
    DestroyRootsNow(w.sceneRoots);
    ApplyDestroys();
    w.sceneName = p.name;
    if (!w.builder || !w.builder(p.name)) Log::Error("scene not found: " + p.name);
    for (auto& op : p.ops) op->Complete();
  }

  static void ApplyUnloads() {
    auto& w = W();
    if (w.unloadOps.empty()) return;
    if (w.releaser) w.releaser();
    auto ops = std::move(w.unloadOps);
    w.unloadOps.clear();
    for (auto& op : ops) op->Complete();
  }
};

void World::Step(double unscaledDelta) {
  Simulate(unscaledDelta);
  Render();
}

void World::Simulate(double unscaledDelta) {
  auto& w = W();
  w.inFrame = true;
  // 1. Time and platform events: everything below sees this frame's input.
  Time::Advance(unscaledDelta);
  Input::BeginFrame();
  if (w.hooks.pollEvents) w.hooks.pollEvents();
  if (w.hooks.playerInput) w.hooks.playerInput();
  if (w.hooks.recordInput) w.hooks.recordInput();
  if (Input::PausedThisFrame()) {
    // A paused phone app may be killed without another frame: store now.
    if (w.hooks.preferencesFlush) w.hooks.preferencesFlush();
    WorldImpl::NotifyPause(true);
  }
  if (Input::ResumedThisFrame()) WorldImpl::NotifyPause(false);
  // 2. Platform messages queued since the last frame, on the main thread.
  WorldImpl::DeliverMessages();
  RemoteSettings::Deliver();
  // 3. Start for components enabled since the last frame, before any Update.
  WorldImpl::RunStarts();
  // 4. Pointer events to the canvas (clicks run their listeners here).
  if (w.hooks.uiEvents) w.hooks.uiEvents();
  // 5. Finished web requests run their callbacks at this one fixed point.
  if (w.hooks.pollNetwork) w.hooks.pollNetwork();
  // 6. Per-frame behaviour in creation order.
  WorldImpl::RunUpdates(false);
  // 7. Routines whose waits are over.
  WorldImpl::RunRoutines(false);
  // 8. Late updates (cameras follow what Update moved).
  WorldImpl::RunUpdates(true);
  WorldImpl::RunRoutines(true);
  // 9. Structural changes queued during the frame, then a pending scene swap.
  WorldImpl::ApplyDestroys();
  WorldImpl::ApplyUnloads();
  WorldImpl::ApplySceneLoad();
  WorldImpl::Compact();
  // 10. Trigger contacts between the frame's final positions.
  if (w.hooks.triggerStep) w.hooks.triggerStep();
  if (w.hooks.preferencesTick) w.hooks.preferencesTick(Time::UnscaledTime());
  w.inFrame = false;
}

void World::Render() {
  // 11. Draw: once per shown frame, after however many steps ran before it.
  auto& w = W();
  if (w.hooks.render) w.hooks.render();
}

void WorldInternal::UnregisterComponent(Component* c) { WorldImpl::Unregister(c); }

void World::Clear() {
  auto& w = W();
  DestroyRootsNow(w.sceneRoots);
  DestroyRootsNow(w.keptRoots);
  WorldImpl::ApplyDestroys();
  WorldImpl::Compact();
}

void World::Reset() {
  Clear();
  auto& w = W();
  for (auto& e : w.routines)
    if (e.h) e.h.destroy();
  FrameHooks hooks = std::move(w.hooks);
  auto builder = std::move(w.builder);
  auto releaser = std::move(w.releaser);
  w.~WorldState();
  new (&w) WorldState();
  (void)hooks;
  w.builder = std::move(builder);
  w.releaser = std::move(releaser);
  Time::Reset();
  Input::Reset();
  RemoteSettings::Reset();
}

const ResetEntry kWorldReset{"engine.world", reset_layer::kSceneTree, &World::Reset};

}  // namespace eng
