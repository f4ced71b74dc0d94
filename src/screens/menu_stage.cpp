#include "screens/menu_stage.hpp"

#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/layout.hpp"

namespace kelvo {

void MenuIdle::Start() {
  basePos_ = Go().LocalPosition();
  baseRot_ = Go().LocalRotation();
  time_ = 0;
}

void MenuIdle::Update() {
  // Unscaled: a popup that pauses the game's time leaves the stage alive.
  time_ += eng::Time::UnscaledDeltaTime();
  const float tau = 2 * eng::kPi;
  const float rise = HoverTime > 0 ? std::sin(time_ * tau / HoverTime) : 0;
  const float swing = SwayTime > 0 ? std::sin(time_ * tau / SwayTime) : 0;
  // A little roll with the turn, as a flyer banks into it.
  Go().SetLocalPosition(basePos_ + eng::Vec3{0, Hover * rise, 0});
  Go().SetLocalRotation(baseRot_ * eng::Quat::Euler({0, Sway * swing, -Sway * 0.3f * swing}));
}

void SkyDrift::Update() {
  eng::GameObject* parent = Go().Parent();
  if (!Go().HasRect() || !parent || !parent->HasRect()) return;
  eng::RectTransform& r = Go().Rect();
  // Out of sight past either edge of the parent, measured from its middle.
  const float half = (eng::UILayout::Compute(*parent).size.x + r.sizeDelta.x) * 0.5f;
  float x = r.anchoredPosition.x + Speed * eng::Time::UnscaledDeltaTime();
  if (x > half)
    x = -half;
  else if (x < -half)
    x = half;
  r.anchoredPosition.x = x;
}

void RegisterMenuStageComponents() {
  eng::ComponentRegistry::Register<MenuIdle>();
  eng::ComponentRegistry::Register<SkyDrift>();
}

}  // namespace kelvo
