#pragma once
// The small screens every other screen opens by command: the message box
// "message <text key>", the reward message "message_reward <coins>,<jems>"
// and the not-enough screen "not_enough <coin|jem> <missing amount>".
#include <functional>
#include <string>
#include <string_view>

#include "app/screens.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// The message box. The tag is a text key; it also decides which buttons
/// show and how they are labelled. A tag the box does not know keeps the old
/// text and shows no button (logged); the dimmed backdrop then closes it.
class MsgWnd : public eng::ComponentT<MsgWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "MsgWnd";
  using Callback = std::function<void()>;

  /// Callers switch to the message first and set the callbacks after:
  /// showing the box clears them. Either may be empty.
  void SetCallbacks(Callback onOk, Callback onCancel);
  /// The title shows the localised text of `key`.
  void SetTitle(std::string_view key);
  /// The message shows `text` (after switching to the box: showing sets the tag's text).
  void SetMessage(std::string text);

  /// The message box of the current scene's manager, when it exists.
  static MsgWnd* Current();

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  enum class Buttons { None, Ok, YesNo, Yes };
  void ShowButtons(Buttons which, std::string_view yesKey, std::string_view noKey);
  void RunCallback(Callback& cb);

  eng::Ref<eng::Text> title_;
  eng::Ref<eng::Text> msg_;
  eng::Ref<eng::Text> txtYes_;
  eng::Ref<eng::Text> txtNo_;
  eng::Ref<eng::Text> txtOk_;
  eng::Ref<eng::GameObject> btnYes_;
  eng::Ref<eng::GameObject> btnNo_;
  eng::Ref<eng::GameObject> btnOk_;
  Callback onOk_;
  Callback onCancel_;
  bool anyButton_ = false;
};

/// The reward message: coins and jems, each shown only when above 0.
class MsgRewardWnd : public eng::ComponentT<MsgRewardWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "MsgRewardWnd";
  void OnStart() override;
  void OnShow() override;

 private:
  eng::Ref<eng::GameObject> itemGold_;
  eng::Ref<eng::GameObject> itemJem_;
  eng::Ref<eng::Text> ribbon_;
  eng::Ref<eng::Text> textGold_;
  eng::Ref<eng::Text> textJem_;
};

/// Not enough coins or jems: the missing amount, and "ok" leads to the bank
/// of that currency ("bank_coin" or "bank_jem").
class NotEnoughtWnd : public eng::ComponentT<NotEnoughtWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "NotEnoughtWnd";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::Text> value_;
  eng::Ref<eng::Text> ribbon_;
};

/// Registers this family's component types with the component registry.
void RegisterMessageComponents();
/// Opens the message box saying the game cannot be saved in `folder`; false
/// when no box can be shown now (loading, or the run's HUD in play).
bool ShowSaveFailedMessage(const std::string& folder);

}  // namespace kelvo
