/*
 * Makes a sibling copy of a component's object; the source's active flag is saved first and put
 * back last, even when instantiation yields null.
 */
#include "app/game_component.hpp"

#include "platform/res/prefab.hpp"

namespace kelvo {

eng::GameObject* ExtMonoBeh::Clone() {
  eng::GameObject* src = GetGameObject();
  if (!src) return nullptr;
  bool wasHidden = !src->ActiveSelf();
  if (wasHidden) src->SetActive(true);
  eng::GameObject* copy = eng::Prefabs::Instantiate(*src, src->Parent());
  if (copy) {
    copy->SetLocalScale(src->LocalScale());
    copy->SetPosition(src->Position());
  }
  if (wasHidden) src->SetActive(false);
  return copy;
}

}  // namespace kelvo
