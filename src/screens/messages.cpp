#include "screens/messages.hpp"

#include <array>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "platform/core/world.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/registry.hpp"
#include "run/game_data.hpp"
#include "screens/screen_parts.hpp"

namespace kelvo {

namespace {

constexpr float kItemSpacing = 130;  // canvas units from the middle of the reward row

void SetText(const eng::Ref<eng::Text>& t, std::string text) {
  if (eng::Text* p = t.Get()) p->SetText(std::move(text));
}

// What each known tag of the message box shows: its own text and these
// buttons with these labels.
struct MsgRow {
  std::string_view tag;
  int buttons;  // 1: yes and no; 2: yes alone; 3: ok alone
  std::string_view yesKey;
  std::string_view noKey;
};

constexpr std::array<MsgRow, 13> kMsgRows{{
    {"txt_speedup", 1, "txt_yes", "txt_no"},
    {"txt_shop_askbuy", 1, "txt_yes", "txt_no"},
    {"txt_shop_askupgrade", 1, "txt_yes", "txt_no"},
    {"txt_rrr_msg1", 1, "txt_rrr_ok1", "txt_rrr_close1"},
    {"txt_rrr_msg2", 1, "txt_rrr_ok2", "txt_rrr_close2"},
    {"txt_rrr_msg3", 1, "txt_rrr_ok3", "txt_rrr_close3"},
    {"txt_rrr_menutext", 2, "txt_rrr_go", ""},
    {"txt_achieve_success", 2, "txt_yes", ""},
    {"txt_video_no", 2, "txt_yes", ""},
    {"txt_rrr_success", 2, "txt_yes", ""},
    {"txt_rrr_success2", 2, "txt_yes", ""},
    // A save that cannot reach the disk; its text names the folder (SetMessage).
    {"txt_save_failed", 3, "txt_ok", ""},
    // The stand-in of screens that are still to come.
    {"txt_coming_soon", 3, "txt_ok", ""},
}};

}  // namespace

// --- MsgWnd ----------------------------------------------------------------------

MsgWnd* MsgWnd::Current() {
  ScreenManager* m = ScreenManager::CurManager();
  if (!m) return nullptr;
  for (const auto& s : m->Screens())
    if (GuiScreen* g = s.Get(); g && g->Name() == "message")
      if (auto* box = g->GetComponent<MsgWnd>()) return box;
  return nullptr;
}

void MsgWnd::OnStart() {
  title_ = FindPart<eng::Text>(*this, "txt_ribbon");
  msg_ = FindPart<eng::Text>(*this, "txt_desc");
  txtYes_ = FindPart<eng::Text>(*this, "txt_yes");
  txtNo_ = FindPart<eng::Text>(*this, "txt_no");
  txtOk_ = FindPart<eng::Text>(*this, "txt_ok");
  btnYes_ = FindPart(*this, "btn_yes");
  btnNo_ = FindPart(*this, "btn_no");
  btnOk_ = FindPart(*this, "btn_ok");
}

void MsgWnd::SetCallbacks(Callback onOk, Callback onCancel) {
  onOk_ = std::move(onOk);
  onCancel_ = std::move(onCancel);
}

void MsgWnd::SetTitle(std::string_view key) { SetText(title_, Lang::Get(key)); }

void MsgWnd::SetMessage(std::string text) { SetText(msg_, std::move(text)); }

void MsgWnd::ShowButtons(Buttons which, std::string_view yesKey, std::string_view noKey) {
  SetShown(btnOk_.Get(), which == Buttons::Ok);
  SetShown(btnYes_.Get(), which == Buttons::YesNo || which == Buttons::Yes);
  SetShown(btnNo_.Get(), which == Buttons::YesNo);
  if (which == Buttons::Ok) SetText(txtOk_, Lang::Get(yesKey));
  if (which == Buttons::YesNo || which == Buttons::Yes) SetText(txtYes_, Lang::Get(yesKey));
  if (which == Buttons::YesNo) SetText(txtNo_, Lang::Get(noKey));
  anyButton_ = which != Buttons::None;
}

void MsgWnd::OnShow() {
  GuiScreen::OnShow();
  onOk_ = nullptr;
  onCancel_ = nullptr;
  // A title set by the last caller does not carry over to the next message.
  SetTitle("txt_msg_title");
  ShowButtons(Buttons::None, {}, {});
  if (ShowTag == "cur_achiev") {
    const LevelModel* level = GameData::LevelData();
    if (level) {
      SetText(msg_,
              Lang::Get("achiev_" + std::string(eng::EnumToName(level->Achiev)), level->AchievVal));
    } else {
      Helper::LogWarning("message cur_achiev: no level is chosen, the text stays as it was");
    }
    ShowButtons(Buttons::Ok, "_txt_ok", {});
    return;
  }
  for (const MsgRow& row : kMsgRows) {
    if (row.tag != ShowTag) continue;
    SetText(msg_, Lang::Get(ShowTag));
    const Buttons which = row.buttons == 1   ? Buttons::YesNo
                          : row.buttons == 2 ? Buttons::Yes
                                             : Buttons::Ok;
    ShowButtons(which, row.yesKey, row.noKey);
    return;
  }
  Helper::LogWarning("message: unknown tag \"" + ShowTag + "\", the text stays as it was");
}

void MsgWnd::RunCallback(Callback& cb) {
  // Taken first: the callback may show this box again, which sets new ones.
  Callback run = std::move(cb);
  cb = nullptr;
  if (run) run();
}

void MsgWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_ok" || btn == "btn_yes") {
    onCancel_ = nullptr;
    if (ScreenManager* m = Manager.Get()) m->MoveScreenBack();
    RunCallback(onOk_);
    return;
  }
  // The backdrop closes the box only when it offers no button of its own.
  if (btn == "shade" && anyButton_) return;
  if (btn == "btn_no" || btn == "shade") {
    // Back at once, before the callback: a callback that opens another
    // screen must not be undone by a pending step back.
    if (ScreenManager* m = Manager.Get()) m->MoveScreenBack();
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
  onOk_ = nullptr;
  RunCallback(onCancel_);
}

// --- MsgRewardWnd ----------------------------------------------------------------

void MsgRewardWnd::OnStart() {
  itemGold_ = FindPart(*this, "item_gold");
  itemJem_ = FindPart(*this, "item_jem");
  ribbon_ = FindPart<eng::Text>(*this, "txt_ribbon");
  textGold_ = FindPart<eng::Text>(*this, "txt_gold");
  textJem_ = FindPart<eng::Text>(*this, "txt_jem");
}

void MsgRewardWnd::OnShow() {
  GuiScreen::OnShow();
  const std::string_view tag = ShowTag;
  const auto comma = tag.find(',');
  const int coins = Helper::Parse(tag.substr(0, comma));
  const int jems = comma == std::string_view::npos ? 0 : Helper::Parse(tag.substr(comma + 1));
  SetText(textGold_, std::to_string(coins));
  SetText(textJem_, std::to_string(jems));
  SetShown(itemGold_.Get(), coins > 0);
  SetShown(itemJem_.Get(), jems > 0);
  // One currency stands in the middle, two share the row.
  const bool both = coins > 0 && jems > 0;
  if (eng::GameObject* g = itemGold_.Get()) g->Rect().anchoredPosition.x = both ? -kItemSpacing : 0;
  if (eng::GameObject* j = itemJem_.Get()) j->Rect().anchoredPosition.x = both ? kItemSpacing : 0;
}

// --- NotEnoughtWnd ---------------------------------------------------------------

void NotEnoughtWnd::OnStart() {
  icon_ = FindPart<eng::Image>(*this, "icon");
  value_ = FindPart<eng::Text>(*this, "txt_val");
  ribbon_ = FindPart<eng::Text>(*this, "txt_ribbon");
}

void NotEnoughtWnd::OnShow() {
  GuiScreen::OnShow();
  if (eng::Image* icon = icon_.Get())
    icon->sprite = ResStorage::GetSprite("icons/resource/icon_" + ShowTag);
  SetText(value_, std::to_string(ShowParam));
  SetText(ribbon_, Lang::Get("txt_not_" + ShowTag));
}

void NotEnoughtWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn != "btn_ok") {
    GuiScreen::OnBtnClick(btn, action);
    return;
  }
  ScreenManager* m = Manager.Get();
  if (!m) return;
  m->MoveScreenBack();
  std::string bank;
  if (ShowTag == "coin") bank = "bank_coin";
  if (ShowTag == "jem") bank = "bank_jem";
  if (bank.empty()) return;
  // From the screen returned to, so a full-screen bank waits for its hide animations.
  if (GuiScreen* below = m->CurScreen())
    below->SwitchScreen(bank);
  else
    m->SwitchScreen(bank);
}

bool ShowSaveFailedMessage(const std::string& folder) {
  // Not over the loading screens, and never into a run in play: the notice
  // waits for the next screen of the menu or of the run's end.
  const std::string& scene = eng::World::ActiveSceneName();
  if (scene == "loading" || scene == "interim") return false;
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (!cur || cur->Name() == "game" || cur->Name() == "message") return false;
  cur->SwitchScreen("message txt_save_failed");
  MsgWnd* box = MsgWnd::Current();
  if (!box) return false;
  box->SetMessage(Lang::Get("txt_save_failed", folder));
  return true;
}

void RegisterMessageComponents() {
  eng::ComponentRegistry::Register<MsgWnd>();
  eng::ComponentRegistry::Register<MsgRewardWnd>();
  eng::ComponentRegistry::Register<NotEnoughtWnd>();
  Saver::OnSaveFailed = &ShowSaveFailedMessage;
}

}  // namespace kelvo
