/*
 * Fills the component table with the engine's built-in types and gives GameObject the layout
 * function that places rects. It has to run before a template or scene using these types is built,
 * because the prefab builder reports a type missing from the table and leaves that component out.
 */
#include "platform/core/audio.hpp"
#include "platform/core/render.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/ui.hpp"

namespace eng {

// Running it twice leaves the same table, since a name added again replaces its own entry.
void RegisterEngineComponents() {
  GameObject::SetRectPlacer(&UILayout::Placement);
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<RectMask>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<AnimationPlayer>();
  ComponentRegistry::Register<AudioSource>();
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<Light>();
  ComponentRegistry::Register<ParticleEmitter>();
  ComponentRegistry::Register<PointLight>();
  ComponentRegistry::Register<WorldBend>();
  ComponentRegistry::Register<BoxTrigger>();
}

}  // namespace eng
