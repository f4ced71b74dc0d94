/*
 * Drives the choice of steering hand and the stick hint, both of which keep their answers in the
 * player model and save them through Saver. The controls screen sets its toggles from the model
 * when shown and writes a change back at once. The stick hint runs on timers that OnShow() resets
 * and Update() advances.
 */
#include "screens/control_hint.hpp"

#include <cmath>

#include "app/helper.hpp"
#include "app/saver.hpp"
#include "app/widgets.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {

// --- ControlsWnd ------------------------------------------------------------------

void ControlsWnd::OnStart() {
  // A missing toggle is logged and returned as null, so each later use checks its reference first.
  auto find = [this](std::string_view name) -> ExToggle* {
    eng::GameObject* o = GetGameObject()->FindDeep(name, true);
    ExToggle* t = o ? o->GetComponent<ExToggle>() : nullptr;
    if (!t) Helper::LogError("screen " + Name() + ": no toggle \"" + std::string(name) + "\"");
    return t;
  };
  left_ = find("btn_control_left");
  right_ = find("btn_control_right");
  // Only the left toggle is read: the two are exclusive in the layout.
  if (ExToggle* l = left_.Get())
    l->OnChange = [](ExToggle* t) {
      if (DataStorage::Player) DataStorage::Player->IsLeft = t->IsOn();
    };
}

void ControlsWnd::OnShow() {
  GuiScreen::OnShow();
  const bool left = DataStorage::Player && DataStorage::Player->IsLeft;
  if (ExToggle* l = left_.Get()) l->SetIsOn(left);
  if (ExToggle* r = right_.Get()) r->SetIsOn(!left);
}

void ControlsWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  // Whichever button arrives here counts as an answer, so the question is cleared and saved before
  // the base class handles the click.
  if (DataStorage::Player) DataStorage::Player->AskControll = false;
  Saver::DoSave();
  GuiScreen::OnBtnClick(btn, action);
}

// --- TapJoystickWnd ---------------------------------------------------------------

void TapJoystickWnd::OnStart() {
  btnNext_ = GetGameObject()->FindDeep("btn_next", true);
  if (!btnNext_) Helper::LogError("screen " + Name() + ": no button \"btn_next\"");
  hand_ = GetGameObject()->FindDeep("hand", true);
  // The rest position is read once, before any swaying, so showing the screen again cannot shift
  // the point the hand moves around.
  if (eng::GameObject* h = hand_.Get(); h && h->HasRect()) handRest_ = h->Rect().anchoredPosition;
}

void TapJoystickWnd::OnShow() {
  GuiScreen::OnShow();
  hideTimer_ = kHideTime;
  handTime_ = 0;
  if (eng::GameObject* b = btnNext_.Get()) b->SetActive(false);
  // Seen as soon as it opens: leaving the game now does not bring it back.
  if (DataStorage::Player) DataStorage::Player->ShowTapJoy = false;
  Saver::DoSave();
  AdSDK::HideBanner("");
}

void TapJoystickWnd::Update() {
  const float dt = eng::Time::DeltaTime();
  hideTimer_ -= dt;
  // The timer runs on below zero, so the button is switched only when its state differs from the
  // wanted one, not every frame.
  if (eng::GameObject* b = btnNext_.Get(); b && b->ActiveSelf() != (hideTimer_ < 0))
    b->SetActive(hideTimer_ < 0);
  // The hand on the stick sways left and right.
  handTime_ += dt;
  // The offset is taken from the rest position rather than added to the last one, so it cannot
  // drift. It reaches 70 units to each side, and at 2.4 radians a second a full sway takes about
  // 2.6 seconds.
  if (eng::GameObject* h = hand_.Get(); h && h->HasRect())
    h->Rect().anchoredPosition = {handRest_.x + 70 * std::sin(handTime_ * 2.4f), handRest_.y};
}

void RegisterControlHintComponents() {
  eng::ComponentRegistry::Register<ControlsWnd>();
  eng::ComponentRegistry::Register<TapJoystickWnd>();
}

}  // namespace kelvo
