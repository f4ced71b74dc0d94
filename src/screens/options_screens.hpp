#pragma once
// The options screen (music, sounds, notifications, language, controls and
// the way to the about screen and the maker's other games) and the about
// screen. The controls screen "controls" belongs to the run's first-run
// family; the options screen opens it by that name.
#include <string>

#include "app/lang.hpp"
#include "app/screens.hpp"
#include "app/widgets.hpp"

namespace kelvo {

class OptionsWnd : public eng::ComponentT<OptionsWnd, GuiScreen>, public IUpdateStates {
 public:
  static constexpr const char* kTypeName = "OptionsWnd";

  /// Shows the switches as the options and the control choice stand.
  void UpdateStates() override;
  /// Changes of the notification switch counted while the publisher's
  /// "debug" setting is 1 (for the testers' gifts).
  int Count() const { return count_; }

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  void OnNotifsChange(bool on);
  void ShowMoreGames();

  eng::Ref<eng::GameObject> musicOn_, musicOff_, soundOn_, soundOff_;
  eng::Ref<ExToggle> notifs_;
  eng::Ref<eng::GameObject> hardcore_, buttons_;
  int count_ = 0;
};

/// A node of the options screen whose buttons without a command of their
/// own are the options screen's ("btn_moregame" in the more-games node).
class OptionsNodeWnd : public eng::ComponentT<OptionsNodeWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "OptionsNodeWnd";
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
};

/// The about screen "about": only the common screen behaviour.
class AboutWnd : public eng::ComponentT<AboutWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "AboutWnd";
};

/// Registers this family's component types with the component registry.
void RegisterOptionsScreenComponents();

}  // namespace kelvo
