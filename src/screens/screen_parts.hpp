#pragma once
// Finding the named parts of a screen layout. A layout that lacks a part the
// code needs is a content fault: it is logged with the screen's and the
// part's names, and the screen goes on without it. The quiet finders below
// serve parts a layout may leave out (optional badges, texts, markers).
#include <string>
#include <string_view>
#include <utility>

#include "app/helper.hpp"
#include "app/screens.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui.hpp"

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

/// The descendant of `root` (hidden ones included) named `name`; null, quietly,
/// when there is none or no root.
inline eng::GameObject* Find(eng::GameObject* root, std::string_view name) {
  return root ? root->FindDeep(name) : nullptr;
}

/// The component T of the descendant `name` of `root`; null, quietly, when missing.
template <class T>
T* FindComp(eng::GameObject* root, std::string_view name) {
  eng::GameObject* o = Find(root, name);
  return o ? o->GetComponent<T>() : nullptr;
}

/// Shows or hides the descendant `name` of `root`, when there is one.
inline void SetShown(eng::GameObject* root, std::string_view name, bool on) {
  if (eng::GameObject* o = Find(root, name); o && o->ActiveSelf() != on) o->SetActive(on);
}

/// Sets the text of the descendant `name` of `root`, when it has one.
inline void SetText(eng::GameObject* root, std::string_view name, std::string text) {
  if (auto* t = FindComp<eng::Text>(root, name)) t->SetText(std::move(text));
}

}  // namespace kelvo
