#pragma once
// Scene objects: a name, an active flag, a transform (with an optional
// interface rect), ordered children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace eng {

class Component;
/// The component as a `T`, or nullptr (defined with Component).
template <class T>
T* ComponentCast(Component* c);

/// Interface layout data of an object on a canvas (all in canvas units).
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

/// Where an interface object sits on the canvas: its pivot's place and the
/// accumulated scale of its rect. The interface layer (ui/) computes it.
struct RectPlacement {
  Vec2 origin;
  Vec2 scale{1, 1};
};
class GameObject;
using RectPlacer = RectPlacement (*)(const GameObject&);

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  /// A new object at the root of the active scene (or under `parent`).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  const std::string& Name() const { return name_; }
  void SetName(std::string n) {
    name_ = std::move(n);
    BumpStructure();
  }

  /// Counts changes that can change what a path lookup (Find) answers:
  /// children added, removed, reordered or renamed anywhere. Whoever keeps
  /// looked-up objects between frames looks again once it moved on.
  static std::uint64_t StructureVersion() { return structureVersion_; }

  // --- activation -------------------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Runs Awake/OnEnable (or OnDisable) on the affected subtree at once.
  void SetActive(bool on);
  bool IsDestroyPending() const { return destroyPending_; }
  /// In a live scene (not a template held in memory).
  bool InScene() const { return inScene_; }
  bool IsPersistent() const;

  // --- transform ---------------------------------------------------------
  Vec3 LocalPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p) {
    if (localPos_ == p) return;  // an unchanged value keeps the cached world matrix
    localPos_ = p;
    MarkWorldDirty();
  }
  Quat LocalRotation() const { return localRot_; }
  void SetLocalRotation(Quat q) {
    if (localRot_ == q) return;  // an unchanged value keeps the cached world matrix
    localRot_ = q;
    MarkWorldDirty();
  }
  Vec3 LocalEulerAngles() const { return localRot_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 d) { SetLocalRotation(Quat::Euler(d)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (localScale_ == s) return;  // an unchanged value keeps the cached world matrix
    localScale_ = s;
    MarkWorldDirty();
  }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  Vec3 LossyScale() const;
  /// The local-to-world matrix, kept between frames and rebuilt only after
  /// this object's or an ancestor's transform changed.
  const Mat4& LocalToWorld() const {
    if (worldDirty_) RebuildWorld();
    return world_;
  }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint3x4(local); }
  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }

  // --- interface rect -----------------------------------------------------
  bool HasRect() const { return rect_ != nullptr; }
  /// Installed by the interface layer; without it interface objects are
  /// placed by their transform like any other.
  static void SetRectPlacer(RectPlacer placer);
  RectTransform& Rect();  ///< creates the rect data on first use
  const RectTransform* RectOrNull() const { return rect_.get(); }

  // --- hierarchy --------------------------------------------------------
  GameObject* Parent() const { return parent_; }
  /// Moves the object under `parent` (nullptr: scene root). With
  /// worldPositionStays the world position and rotation are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = false);
  std::size_t ChildCount() const { return children_.size(); }
  GameObject* Child(std::size_t i) const { return children_[i].get(); }
  /// Direct child by name, or a path "a/b/c" of names.
  GameObject* Find(std::string_view path) const;
  /// First object with this name in the subtree (self included).
  GameObject* FindDeep(std::string_view name, bool includeInactive = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const GameObject* ancestor) const;
  GameObject* Root();

  // --- components -------------------------------------------------------
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Takes ownership; runs Awake/OnEnable at once when the object is active.
  Component* AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = ComponentCast<T>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* p = ComponentCast<T>(c.get())) out.push_back(p);
  }
  /// Self first, then descendants in depth-first order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* p = o->GetComponent<T>()) return p;
    return nullptr;
  }
  std::size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

  // --- lifetime ---------------------------------------------------------
  /// At the end of the frame: OnDisable, then OnDestroy, then freed.
  static void Destroy(GameObject* obj);
  /// At once (never from inside that object's own callbacks).
  static void DestroyImmediate(GameObject* obj);
  /// Marks a root object to survive scene loads (moves it to the root first).
  static void KeepAcrossScenes(GameObject* obj);

 private:
  friend class World;
  friend struct WorldInternal;
  friend struct WorldImpl;
  friend class Component;
  friend class Prefabs;
  friend struct PrefabBuilder;
  void SetActiveInHierarchy(bool on);
  void ActivateTree();
  void DeactivateTree();
  void MarkInScene(bool on);
  std::unique_ptr<GameObject> DetachFromParent();
  // A dirty object's descendants are all dirty too, so marking stops at the
  // first object that already is.
  void MarkWorldDirty() {
    if (!worldDirty_) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  void RebuildWorld() const;
  static void BumpStructure() { ++structureVersion_; }
  static constinit inline std::uint64_t structureVersion_ = 0;

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inScene_ = false;
  bool destroyPending_ = false;
  Vec3 localPos_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{};
  mutable bool worldDirty_ = true;
  std::unique_ptr<RectTransform> rect_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && inScene_) return nullptr;
  if (auto* p = GetComponent<T>()) return p;
  for (auto& ch : children_) {
    if (!includeInactive && !ch->activeSelf_) continue;
    if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeSelf_) return;
  GetComponents<T>(out);
  for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
