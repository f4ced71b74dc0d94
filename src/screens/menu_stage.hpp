#pragma once
// What keeps the menu's stage alive behind the screens: the flyer hovering
// on its spot and the clouds drifting across the sky.
#include <tuple>

#include "app/screens.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace kelvo {

/// Hovers its object up and down and turns it gently to either side around
/// the place and pose the scene gives it (the flyer on the menu stage).
class MenuIdle : public eng::ComponentT<MenuIdle, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MenuIdle";
  float Hover = 0.12f;     ///< units up and down
  float HoverTime = 2.6f;  ///< seconds per rise and fall
  float Sway = 7;          ///< degrees to either side
  float SwayTime = 6.5f;   ///< seconds per swing there and back
  static auto Fields() {
    return std::tuple{
        eng::Field("Hover", &MenuIdle::Hover), eng::Field("HoverTime", &MenuIdle::HoverTime),
        eng::Field("Sway", &MenuIdle::Sway), eng::Field("SwayTime", &MenuIdle::SwayTime)};
  }
  void Start() override;
  void Update() override;
  eng::Vec3 BasePosition() const { return basePos_; }

 private:
  eng::Vec3 basePos_;
  eng::Quat baseRot_;
  float time_ = 0;
};

/// An interface picture drifting sideways across its parent, wrapping from
/// one side to the other as soon as it is out of sight; the parent's width
/// follows the window, so the whole width of any window is crossed.
class SkyDrift : public eng::ComponentT<SkyDrift, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "SkyDrift";
  float Speed = 14;  ///< canvas units per second; negative drifts to the left
  static auto Fields() { return std::tuple{eng::Field("Speed", &SkyDrift::Speed)}; }
  void Update() override;
};

void RegisterMenuStageComponents();

}  // namespace kelvo
