/*
 * Makes copies of scene objects and templates through eng::Prefabs; a null source or a missing
 * template gives null instead of an error.
 */
#include "app/scene_objects.hpp"

#include "app/res_storage.hpp"
#include "platform/res/prefab.hpp"

namespace kelvo {

eng::GameObject* SceneObjects::Clone(eng::GameObject* source) {
  if (!source) return nullptr;
  eng::GameObject* copy = eng::Prefabs::Instantiate(*source, source->Parent());
  if (copy) {
    copy->SetLocalScale(source->LocalScale());
    copy->SetPosition(source->Position());
  }
  return copy;
}

eng::GameObject* SceneObjects::Clone(eng::GameObject* source, eng::GameObject* parent) {
  if (!source) return nullptr;
  // A null `parent` means the source's own parent here, whereas Instantiate passes null on, which
  // puts the copy at the scene root.
  return eng::Prefabs::Instantiate(*source, parent ? parent : source->Parent());
}

eng::GameObject* SceneObjects::Instantiate(const std::string& path, eng::GameObject* parent) {
  auto prefab = ResStorage::GetPrefab(path);
  if (!prefab || !prefab->root) return nullptr;
  return eng::Prefabs::Instantiate(*prefab->root, parent);
}

}  // namespace kelvo
