#pragma once
// The base of the game's own scene components: visibility as the object's
// active flag, and copies of the object.
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace kelvo {

class ExtMonoBeh : public eng::Component {
 public:
  /// The object's own active flag.
  virtual bool Visible() const { return GetGameObject() && GetGameObject()->ActiveSelf(); }
  virtual void SetVisible(bool v) {
    if (GetGameObject()) GetGameObject()->SetActive(v);
  }

  /// A copy of the object beside it (same parent, local scale and world
  /// position). A hidden source is shown for the copy, so the copy is active.
  eng::GameObject* Clone();
  template <class T>
  T* Clone() {
    eng::GameObject* c = GetComponent<T>() ? Clone() : nullptr;
    return c ? c->GetComponent<T>() : nullptr;
  }

  /// The first component of kind T on the object or its active descendants
  /// whose object is named exactly `name`.
  template <class T>
  T* GetChild(std::string_view name) const {
    return FindChild<T>(GetGameObject(), name);
  }

  template <class T>
  static T* FindChild(eng::GameObject* o, std::string_view name) {
    if (!o || !o->ActiveSelf()) return nullptr;
    if (o->Name() == name)
      if (auto* c = o->GetComponent<T>()) return c;
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
      if (auto* c = FindChild<T>(o->Child(i), name)) return c;
    return nullptr;
  }
};

}  // namespace kelvo
