/*
 * Shows the shared steering axes as lit arrows. Awake looks up the four images by name below its
 * own object, then Update hands the current axes to Refresh each frame. The lit state is the
 * active switch of each arrow's object, which LeftOn and its siblings read back.
 */
#include "run/arcade_joystick.hpp"

#include <cmath>

#include "platform/core/math.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/ui.hpp"
#include "run/flyer.hpp"

namespace kelvo {

namespace {

eng::Image* Arrow(eng::GameObject& root, const char* name) {
  eng::GameObject* o = root.FindDeep(name);
  return o ? o->GetComponent<eng::Image>() : nullptr;
}

void Light(const eng::Ref<eng::Image>& arrow, bool on) {
  // Skips a missing image, and leaves the switch alone when it already has the wanted state.
  if (eng::Image* img = arrow.Get(); img && img->Go().ActiveSelf() != on) img->Go().SetActive(on);
}

bool IsOn(const eng::Ref<eng::Image>& arrow) {
  const eng::Image* img = arrow.Get();
  return img && img->Go().ActiveSelf();
}

}  // namespace

void ArcadeJoystickView::Awake() {
  left_ = Arrow(Go(), "left_on");
  right_ = Arrow(Go(), "right_on");
  top_ = Arrow(Go(), "top_on");
  down_ = Arrow(Go(), "down_on");
}

void ArcadeJoystickView::Update() { Refresh(JoystickAxes::AxeX, JoystickAxes::AxeY); }

void ArcadeJoystickView::Refresh(float x, float y) {
  if (eng::math::Approx(x, 0) && eng::math::Approx(y, 0)) {
    Light(left_, false);
    Light(right_, false);
    Light(top_, false);
    Light(down_, false);
    return;
  }
  // Steep pushes light one vertical arrow: x 0.4, y 0.7 passes, as 0.7 > 0.6.
  if (std::fabs(y) > 1.5f * std::fabs(x)) {
    Light(left_, false);
    Light(right_, false);
    Light(top_, y > 0);
    Light(down_, y < 0);
    return;
  }
  Light(left_, x < 0);
  Light(right_, x > 0);
  // Neither axis dominates in the else branch, so x 0.5, y 0.4 lights right and top together.
  if (std::fabs(x) > 1.5f * std::fabs(y)) {
    Light(top_, false);
    Light(down_, false);
  } else {
    Light(top_, y > 0);
    Light(down_, y < 0);
  }
}

bool ArcadeJoystickView::LeftOn() const { return IsOn(left_); }
bool ArcadeJoystickView::RightOn() const { return IsOn(right_); }
bool ArcadeJoystickView::TopOn() const { return IsOn(top_); }
bool ArcadeJoystickView::DownOn() const { return IsOn(down_); }

void RegisterArcadeJoystickComponents() { eng::ComponentRegistry::Register<ArcadeJoystickView>(); }

}  // namespace kelvo
