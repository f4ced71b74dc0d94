#pragma once
// Finding the named parts of a screen layout. A layout that lacks a part the
// code needs is a content fault: it is logged with the screen's and the
// part's names, and the screen goes on without it.
#include <string>
#include <string_view>

#include "app/helper.hpp"
#include "app/screens.hpp"
#include "platform/core/game_object.hpp"

namespace kelvo {

/// The descendant of `screen` (hidden ones included) named `name`; null, with
/// a logged error naming the screen and the part, when the layout lacks it.
inline eng::GameObject* FindPart(const GuiScreen& screen, std::string_view name) {
  eng::GameObject* found = screen.GetGameObject()->FindDeep(name, true);
  if (!found)
    Helper::LogError("screen " + screen.Name() + ": the layout has no \"" + std::string(name) +
                     "\"");
  return found;
}

/// The component T of the part `name`; null (logged) when the part or its T is missing.
template <class T>
T* FindPart(const GuiScreen& screen, std::string_view name) {
  eng::GameObject* o = FindPart(screen, name);
  if (!o) return nullptr;
  T* c = o->GetComponent<T>();
  if (!c)
    Helper::LogError("screen " + screen.Name() + ": \"" + std::string(name) +
                     "\" lacks its component");
  return c;
}

/// Shows or hides a part that may be missing.
inline void SetShown(eng::GameObject* part, bool on) {
  if (part) part->SetActive(on);
}

}  // namespace kelvo
