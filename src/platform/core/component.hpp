#pragma once
// Components: behaviour attached to a scene object. Each component type
// lists its serialised fields once (Fields()); that list serves template
// loading, cloning with reference remapping and debug dumps.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "platform/core/game_object.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace eng {

struct LoadContext;
struct CloneContext;
struct FieldIn;
struct FieldOut;
class BoxTrigger;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* GetGameObject() const { return owner_; }
  GameObject& Go() const { return *owner_; }
  const std::string& Name() const { return owner_->Name(); }

  bool Enabled() const { return enabled_; }
  /// Switching a component off stops its Update and runs OnDisable.
  void SetEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }

  /// Starts a routine owned by this component; it runs until its first wait now.
  void StartRoutine(Routine r);
  void StopAllRoutines();

  // Lifecycle hooks (all optional).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Application focus lost (true) or regained (false).
  virtual void OnApplicationPause(bool paused) {}
  /// A message from the platform to this object (see World::SendMessage).
  virtual void OnMessage(std::string_view method, std::string_view arg) {}
  virtual void OnTriggerEnter(BoxTrigger& other) {}
  virtual void OnTriggerExit(BoxTrigger& other) {}

  /// Whether this component is of the concrete type whose name hashes to
  /// `kind` and whose type is `type`, or derives from it (see ComponentCast).
  virtual bool IsKind(std::uint64_t kind, const std::type_info& type) const { return false; }

  /// Which of Update (1) and LateUpdate (2) the type overrides: the world
  /// calls only those, so objects without per-frame behaviour cost nothing.
  virtual unsigned UpdateKinds() const { return 3; }

  // Serialisation (implemented by ComponentT).
  virtual const char* TypeName() const = 0;
  virtual std::unique_ptr<Component> NewOfSameType() const = 0;
  virtual void LoadFields(const FieldIn& j, LoadContext& ctx) {}
  virtual void CopyFieldsFrom(const Component& src, CloneContext& ctx) {}
  virtual void DumpFields(FieldOut& out) const {}

  static auto Fields() { return std::tuple<>{}; }

  bool IsAwake() const { return awoken_; }
  bool IsStarted() const { return started_; }

 private:
  friend class GameObject;
  friend class World;
  friend struct WorldInternal;
  friend struct WorldImpl;
  friend struct PhaseList;
  friend class Prefabs;
  friend struct PrefabBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  bool startQueued_ = false;
  // Places in the world's lists (creation order, then the Update and the
  // LateUpdate phase); kUnlisted when not listed.
  static constexpr std::uint32_t kUnlisted = ~std::uint32_t{0};
  std::uint32_t updateIndex_ = kUnlisted;
  std::uint32_t updateSlot_ = kUnlisted;
  std::uint32_t lateSlot_ = kUnlisted;
  int routineCount_ = 0;
};

}  // namespace eng

#include "platform/core/fields.hpp"

namespace eng {

namespace detail {
constexpr std::uint64_t KindHash(const char* name) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 1099511628211ull;
  return h;
}
}  // namespace detail

/// Base for concrete components: `class Foo : public ComponentT<Foo> {...}`,
/// with `static constexpr const char* kTypeName = "Foo";` and optionally
/// `static auto Fields() { return std::tuple{Field("speed", &Foo::Speed)}; }`.
template <class D, class Base = Component>
class ComponentT : public Base {
 public:
  /// The class this ComponentT stands for; a class derived further without
  /// a ComponentT of its own inherits its base's.
  using KindSelf = D;
  static constexpr std::uint64_t SelfKindHash() { return detail::KindHash(D::kTypeName); }
  bool IsKind(std::uint64_t kind, const std::type_info& type) const override {
    // The name's hash rejects cheaply; the type confirms (two test types may share a name).
    constexpr std::uint64_t mine = SelfKindHash();
    if (kind == mine && type == typeid(D)) return true;
    return Base::IsKind(kind, type);
  }
  const char* TypeName() const override { return D::kTypeName; }
  std::unique_ptr<Component> NewOfSameType() const override { return std::make_unique<D>(); }
  void LoadFields(const FieldIn& j, LoadContext& ctx) override {
    Base::LoadFields(j, ctx);
    if constexpr (HasOwnFields()) fields::LoadAll(static_cast<D&>(*this), D::Fields(), j, ctx);
  }
  void CopyFieldsFrom(const Component& src, CloneContext& ctx) override {
    Base::CopyFieldsFrom(src, ctx);
    if constexpr (HasOwnFields())
      fields::CopyAll(static_cast<const D&>(src), static_cast<D&>(*this), D::Fields(), ctx);
  }
  void DumpFields(FieldOut& out) const override {
    Base::DumpFields(out);
    if constexpr (HasOwnFields()) fields::DumpAll(static_cast<const D&>(*this), D::Fields(), out);
  }
  unsigned UpdateKinds() const override {
    // A class derived further than D may add its own hooks.
    if (typeid(*this) != typeid(D)) return 3;
    // A hook named from here resolves to the class that declared it last; one
    // that cannot be named here (private) counts as overridden.
    constexpr bool plainUpdate = requires {
      requires std::is_same_v<decltype(&D::Update), void (Component::*)()>;
    };
    constexpr bool plainLate = requires {
      requires std::is_same_v<decltype(&D::LateUpdate), void (Component::*)()>;
    };
    return (plainUpdate ? 0u : 1u) | (plainLate ? 0u : 2u);
  }

 private:
  static constexpr bool HasOwnFields() {
    return !std::is_same_v<decltype(D::Fields()), decltype(Base::Fields())>;
  }
};

/// GetComponent's test: a virtual walk up the component's own ComponentT
/// chain for types that have one, the language's cast for any other
/// (interfaces, bases without a ComponentT of their own).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (requires { typename T::KindSelf; }) {
    if constexpr (std::is_same_v<typename T::KindSelf, T>) {
      constexpr std::uint64_t kind = T::SelfKindHash();
      return c->IsKind(kind, typeid(T)) ? static_cast<T*>(c) : nullptr;
    } else
      return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace eng
