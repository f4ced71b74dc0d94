#pragma once
// Copies, lookups and pools of scene objects as the game code uses them.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "app/game_log.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace kelvo {

class SceneObjects {
 public:
  /// A copy under the same parent with the source's local scale and world position.
  static eng::GameObject* Clone(eng::GameObject* source);
  /// A copy under `parent` (the source's parent when null), keeping the
  /// template's local placement.
  static eng::GameObject* Clone(eng::GameObject* source, eng::GameObject* parent);
  /// As Clone(source, parent), also copying the source's local scale and local
  /// position; gives the copy's component of kind T.
  template <class T>
  static T* Clone(eng::GameObject* source, eng::GameObject* parent) {
    if (!source) return nullptr;
    eng::GameObject* copy = Clone(source, parent);
    if (!copy) return nullptr;
    copy->SetLocalScale(source->LocalScale());
    copy->SetLocalPosition(source->LocalPosition());
    return ComponentOf<T>(copy);
  }
  template <class T>
  static T* Clone(const eng::Component* source, eng::GameObject* parent) {
    return source ? Clone<T>(source->GetGameObject(), parent) : nullptr;
  }

  /// A copy of the template at `path` at the scene root, as its component of
  /// kind T; null (logged) when the template is missing or lacks a T.
  template <class T>
  static T* Load(const std::string& path, eng::GameObject* parent = nullptr) {
    eng::GameObject* copy = Instantiate(path, parent);
    if (!copy) return nullptr;
    T* c = ComponentOf<T>(copy);
    if (!c) {
      GameLog::LogError("Template [" + path + "] has no component " + typeid(T).name());
      eng::GameObject::Destroy(copy);
    }
    return c;
  }
  /// A copy of the template at `path` under `parent` (the scene root when null).
  static eng::GameObject* Instantiate(const std::string& path, eng::GameObject* parent = nullptr);

  /// The first component of kind T among the active descendants of `root`
  /// (itself included) whose object is named exactly `name`.
  template <class T>
  static T* GetChild(eng::GameObject* root, std::string_view name) {
    if (!root || !root->ActiveSelf()) return nullptr;
    if (root->Name() == name)
      if (T* c = ComponentOf<T>(root)) return c;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
      if (T* c = GetChild<T>(root->Child(i), name)) return c;
    return nullptr;
  }
  template <class T>
  static T* GetChild(const eng::Component* owner, std::string_view name) {
    return owner ? GetChild<T>(owner->GetGameObject(), name) : nullptr;
  }

  /// The first root object of the active scene named exactly `name`.
  static eng::GameObject* GetRootObject(std::string_view name) {
    return eng::World::FindRoot(name);
  }
  /// The first root object's component of kind T.
  template <class T>
  static T* GetRootObject() {
    for (std::size_t i = 0; i < eng::World::RootCount(); ++i)
      if (T* c = ComponentOf<T>(eng::World::RootAt(i))) return c;
    return nullptr;
  }
  /// The same among root objects whose name starts with `prefix`.
  template <class T>
  static T* GetRootObject(std::string_view prefix) {
    for (std::size_t i = 0; i < eng::World::RootCount(); ++i) {
      eng::GameObject* o = eng::World::RootAt(i);
      if (o->Name().starts_with(prefix))
        if (T* c = ComponentOf<T>(o)) return c;
    }
    return nullptr;
  }

  /// Shows the first `count` entries of `pool` (a vector of T* or
  /// eng::Ref<T>), creating the missing ones as copies of `sample` (appended,
  /// then handed to `onCreate`), and hides `sample` and every entry from
  /// `count` on. The pool never shrinks; an entry whose object was destroyed
  /// is replaced by a fresh copy.
  template <class T, class Pool, class OnCreate = std::nullptr_t>
  static void ResizePool(Pool& pool, T* sample, int count, OnCreate onCreate = nullptr) {
    if (count < 0) count = 0;
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) {
      T* item = i < pool.size() ? Deref(pool[i]) : nullptr;
      if (!item) {
        if (!sample) {
          GameLog::LogError("ResizePool: no sample to create pool entries from");
          break;
        }
        item = sample->template Clone<T>();  // shows a hidden sample for the copy
        if (!item) {
          GameLog::LogError("ResizePool: copying the sample failed");
          break;
        }
        if (i < pool.size())
          pool[i] = item;
        else
          pool.push_back(item);
        if constexpr (std::is_same_v<OnCreate, std::nullptr_t>) {
        } else if constexpr (std::is_constructible_v<bool, const OnCreate&>) {
          if (onCreate) onCreate(item);  // an empty function or no callback at all
        } else {
          onCreate(item);
        }
      }
      item->SetVisible(true);
    }
    if (sample) sample->SetVisible(false);
    for (std::size_t i = n; i < pool.size(); ++i)
      if (T* item = Deref(pool[i])) item->SetVisible(false);
  }

 private:
  template <class T>
  static T* ComponentOf(eng::GameObject* o) {
    if constexpr (std::is_same_v<T, eng::GameObject>)
      return o;
    else
      return o ? o->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Deref(T* p) {
    return p;
  }
  template <class T>
  static T* Deref(const eng::Ref<T>& r) {
    return r.Get();
  }
};

}  // namespace kelvo
