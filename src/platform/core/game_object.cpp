/*
 * Keeps the tree of game objects: ownership, activation, placement, lookup and teardown. A parent
 * owns its children through unique_ptr and a child points back with a plain pointer, while objects
 * without a parent are handed to WorldInternal. Activation rests on three flags: the object's own
 * switch activeSelf_, inScene_ passed down the tree, and activeInHierarchy_ worked out from both
 * and the parent. Creating, reparenting and switching all end in ActivateTree or DeactivateTree,
 * which send the component callbacks. Those callbacks may change the tree, so flags are set before
 * each call and checked again after it.
 */
#include "platform/core/game_object.hpp"

#include <algorithm>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/core/world_internal.hpp"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then own components, so no component outlives its object.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(std::move(obj));
    BumpStructure();
    // The scene mark has to come first, because ActivateTree returns at once while inScene_ is
    // false.
    if (parent->inScene_) raw->MarkInScene(true);
    if (parent->activeInHierarchy_) raw->ActivateTree();
  } else {
    WorldInternal::AddRoot(std::move(obj), false);
    raw->MarkInScene(true);
    raw->ActivateTree();
  }
  return raw;
}

// Persistence belongs to the root, so a descendant gives the same answer as the top of its tree.
bool GameObject::IsPersistent() const {
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return WorldInternal::IsPersistentRoot(r);
}

// Under an inactive parent only activeSelf_ changes; the callbacks wait until the parent's own
// ActivateTree reaches this object.
void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : inScene_;
  if (on && parentActive)
    ActivateTree();
  else if (!on && activeInHierarchy_)
    DeactivateTree();
}

void GameObject::ActivateTree() {
  if (!activeSelf_ || !inScene_ || destroyPending_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  if (!parentActive || activeInHierarchy_) return;
  // Set before any callback, so a nested ActivateTree on this object stops at the check above
  // instead of running the callbacks twice.
  activeInHierarchy_ = true;
  for (auto& c : components_) WorldInternal::RefreshReady(c.get());
  // Callbacks may deactivate this object or add components: index loops and re-checks.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (!activeInHierarchy_) return;
    Component* c = components_[i].get();
    // Awake runs once in a component's life; later activations skip to OnEnable.
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!activeInHierarchy_) return;
    }
    // enableNotified_ pairs the calls: DeactivateTree sends OnDisable only where OnEnable was sent
    // and not yet answered.
    if (c->enabled_ && !c->enableNotified_) {
      c->enableNotified_ = true;
      c->OnEnable();
      if (!c->started_) WorldInternal::QueueStart(c);
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!activeInHierarchy_) return;
    GameObject* ch = children_[i].get();
    if (ch->activeSelf_ && !ch->activeInHierarchy_) ch->ActivateTree();
  }
}

// Leaves activeSelf_ alone throughout the subtree, so a later ActivateTree brings back just the
// children that were switched on themselves.
void GameObject::DeactivateTree() {
  if (!activeInHierarchy_) return;
  activeInHierarchy_ = false;
  for (auto& c : components_) WorldInternal::RefreshReady(c.get());
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    WorldInternal::StopRoutines(c);
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->DeactivateTree();
}

void GameObject::MarkInScene(bool on) {
  if (inScene_ == on) return;
  inScene_ = on;
  if (on)
    for (auto& c : components_) WorldInternal::RegisterComponent(c.get());
  for (auto& ch : children_) ch->MarkInScene(on);
}

// --- transform ---------------------------------------------------------------

namespace {
// While this is null, objects with a rect are placed through the ordinary transform path.
RectPlacer gRectPlacer = nullptr;
}  // namespace

void GameObject::SetRectPlacer(RectPlacer placer) { gRectPlacer = placer; }

// Each descendant's world matrix has this object's matrix multiplied into it, so a change here
// makes theirs stale too.
void GameObject::MarkSubtreeDirty() {
  worldDirty_ = true;
  for (auto& ch : children_) ch->MarkWorldDirty();
}

void GameObject::RebuildWorld() const {
  world_ = parent_ ? parent_->LocalToWorld() * Mat4::TRS(localPos_, localRot_, localScale_)
                   : Mat4::TRS(localPos_, localRot_, localScale_);
  worldDirty_ = false;
}

Vec3 GameObject::Position() const {
  if (rect_ && gRectPlacer) {
    // Interface objects: the pivot's place on the canvas.
    const RectPlacement x = gRectPlacer(*this);
    return {x.origin.x, x.origin.y, localPos_.z};
  }
  if (!parent_) return localPos_;
  // The parent's matrix is enough: an object's own rotation and scale do not move its own origin.
  return parent_->LocalToWorld().MultiplyPoint3x4(localPos_);
}

void GameObject::SetPosition(Vec3 world) {
  if (rect_ && parent_ && parent_->HasRect() && gRectPlacer) {
    const RectPlacement x = gRectPlacer(*this);
    const RectPlacement p = gRectPlacer(*parent_);
    // The canvas offset is divided by the parent's scale to get anchor units: with scale 2, a
    // pivot at x 100 sent to 130 adds 30 / 2 = 15. An axis with scale 0 is left as it is, and
    // world.z is not used.
    Vec2 d{world.x - x.origin.x, world.y - x.origin.y};
    if (p.scale.x != 0) rect_->anchoredPosition.x += d.x / p.scale.x;
    if (p.scale.y != 0) rect_->anchoredPosition.y += d.y / p.scale.y;
    return;
  }
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  SetLocalPosition(parent_->LocalToWorld().InverseAffine().MultiplyPoint3x4(world));
}

Quat GameObject::Rotation() const {
  Quat q = localRot_;
  for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRot_ * q;
  return q;
}

void GameObject::SetRotation(Quat world) {
  // Rotation() multiplies the parent's rotation back on the left, which cancels this inverse and
  // leaves `world`.
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * world : world);
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when an
// unevenly scaled ancestor has rotated descendants.
Vec3 GameObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void GameObject::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

// Asking creates the rect, and from then on Position() takes the interface path when a placer is
// set.
RectTransform& GameObject::Rect() {
  if (!rect_) rect_ = std::make_unique<RectTransform>();
  return *rect_;
}

// --- hierarchy -----------------------------------------------------------------

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  // The caller receives ownership: letting the result go destroys the whole subtree.
  if (!parent_) return WorldInternal::TakeRoot(this);
  auto& v = parent_->children_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == this) {
      std::unique_ptr<GameObject> mine = std::move(*it);
      v.erase(it);
      parent_ = nullptr;
      BumpStructure();
      MarkWorldDirty();
      return mine;
    }
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so making an object its own parent is refused as
  // well.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  // Both are read before detaching, since they depend on the old chain of parents.
  Vec3 wp = Position();
  Quat wr = Rotation();
  bool wasPersistent = !parent_ && WorldInternal::IsPersistentRoot(this);
  std::unique_ptr<GameObject> mine = DetachFromParent();
  if (!mine) return;
  MarkWorldDirty();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(mine));
    BumpStructure();
    MarkInScene(parent->inScene_);
  } else {
    WorldInternal::AddRoot(std::move(mine), wasPersistent);
    MarkInScene(true);
  }
  // Only position and rotation are restored; the local scale is kept, so the size in the world can
  // change.
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
  // Compared after the move and the pose are settled, so callbacks see the final place, and none
  // are sent if the active state is unchanged.
  bool shouldBeActive = activeSelf_ && inScene_ && (parent_ ? parent_->activeInHierarchy_ : true);
  if (shouldBeActive && !activeInHierarchy_)
    ActivateTree();
  else if (!shouldBeActive && activeInHierarchy_)
    DeactivateTree();
}

// Matches one path segment per level among direct children, inactive ones included; with duplicate
// names the first child wins. An empty path gives null.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

// Searches depth first, starting with this object. Without includeInactive, a switched-off object
// hides its whole subtree; ancestors above the starting point are not checked.
GameObject* GameObject::FindDeep(std::string_view name, bool includeInactive) {
  if (!includeInactive && !activeSelf_) return nullptr;
  if (name_ == name) return this;
  for (auto& ch : children_)
    if (auto* f = ch->FindDeep(name, includeInactive)) return f;
  return nullptr;
}

int GameObject::SiblingIndex() const {
  if (!parent_) {
    for (std::size_t i = 0; i < World::RootCount(); ++i)
      if (World::RootAt(i) == this) return static_cast<int>(i);
    return 0;
  }
  auto& v = parent_->children_;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order is the scene's file order
  auto& v = parent_->children_;
  int cur = SiblingIndex();
  if (index < 0) index = 0;
  if (index >= static_cast<int>(v.size())) index = static_cast<int>(v.size()) - 1;
  if (cur == index) return;
  // `index` is the final position: moving A to 2 in A B C D leaves B C D after the erase, then B C
  // A D.
  auto mine = std::move(v[static_cast<std::size_t>(cur)]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(mine));
  BumpStructure();
}

void GameObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// An object counts as a child of itself; a null ancestor gives false.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

GameObject* GameObject::Root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (inScene_) WorldInternal::RegisterComponent(raw);
  // On an inactive object these calls are left to ActivateTree. Awake may deactivate the owner,
  // hence the second check before OnEnable.
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled_ && !raw->enableNotified_) {
      raw->enableNotified_ = true;
      raw->OnEnable();
      WorldInternal::QueueStart(raw);
    }
  }
  return raw;
}

// --- lifetime ------------------------------------------------------------------

void GameObject::Destroy(GameObject* obj) {
  if (!obj || obj->destroyPending_) return;
  struct Mark {
    static void Run(GameObject* g) {
      // The mark covers the subtree, so ActivateTree refuses all of it and a repeated Destroy does
      // nothing.
      g->destroyPending_ = true;
      for (auto& ch : g->children_) Run(ch.get());
    }
  };
  Mark::Run(obj);
  WorldInternal::QueueDestroy(obj);
}

void GameObject::DestroyImmediate(GameObject* obj) {
  if (!obj) return;
  // Deactivating first means OnDisable comes before OnDestroy.
  if (obj->activeInHierarchy_) obj->DeactivateTree();
  struct Notify {
    static void Run(GameObject* g) {
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        // Components that never awoke get no OnDestroy. The flag is set before the call so a
        // nested pass cannot notify twice.
        if (c->awoken_ && !c->destroyed_) {
          c->destroyed_ = true;
          c->OnDestroy();
        }
      }
      for (std::size_t i = 0; i < g->children_.size(); ++i) Run(g->children_[i].get());
    }
  };
  Notify::Run(obj);
  std::unique_ptr<GameObject> mine = obj->DetachFromParent();
  // mine goes out of scope: the subtree is freed here.
}

void GameObject::KeepAcrossScenes(GameObject* obj) {
  if (!obj) return;
  // Only roots are made persistent, so the object first leaves its parent, keeping its world
  // position and rotation.
  if (obj->parent_) obj->SetParent(nullptr, true);
  WorldInternal::MakePersistent(obj);
}

}  // namespace eng
