#pragma once
// The first run's two questions: which hand steers (the controls screen,
// also reached from the options) and the stick hint, whose "next" button
// shows only after a few seconds.
#include "app/screens.hpp"

namespace kelvo {

class ExToggle;

/// The screen "controls": the stick on the left or on the right.
class ControlsWnd : public eng::ComponentT<ControlsWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ControlsWnd";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Ref<ExToggle> left_;
  eng::Ref<ExToggle> right_;
};

/// The screen "joystick": how to steer with the stick.
class TapJoystickWnd : public eng::ComponentT<TapJoystickWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "TapJoystickWnd";
  /// Seconds before "next" shows.
  static constexpr float kHideTime = 3.5f;
  float HideTimer() const { return hideTimer_; }
  void OnStart() override;
  void OnShow() override;
  void Update() override;

 private:
  eng::Ref<eng::GameObject> btnNext_;
  eng::Ref<eng::GameObject> hand_;
  float hideTimer_ = kHideTime;
  float handTime_ = 0;
  eng::Vec2 handRest_;
};

void RegisterControlHintComponents();

}  // namespace kelvo
