#pragma once
// The HUD's four-way stick indicator of arcade runs: one arrow lit per
// direction the shared steering axes point to.
#include "app/game_component.hpp"
#include "platform/core/object.hpp"

namespace eng {
class Image;
}

namespace kelvo {

class ArcadeJoystickView : public eng::ComponentT<ArcadeJoystickView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ArcadeJoystickView";

  /// Lights the arrows for the axes x and y (-1..1).
  void Refresh(float x, float y);
  bool LeftOn() const;
  bool RightOn() const;
  bool TopOn() const;
  bool DownOn() const;

  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Image> left_, right_, top_, down_;
};

void RegisterArcadeJoystickComponents();

}  // namespace kelvo
