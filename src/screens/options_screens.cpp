/*
 * Shows and changes the stored options. A click or a toggle change flips one flag of the shared
 * Options object, saves it through Saver and calls UpdateStates, which redraws the switches from
 * the stored values, so the screen keeps no copy of its own. The node screen passes clicks that
 * carry no action to its parent, which keeps their handling in one place.
 */
#include "screens/options_screens.hpp"

#include <charconv>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/options.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/res/registry.hpp"
#include "platform/store/prefs.hpp"
#include "screens/leaderboard_screens.hpp"
#include "screens/screen_parts.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo {

namespace {

// Gifts of the testers' builds, by the count of notification switches.
constexpr int kJemGiftAt = 5;
constexpr int kJemGift = 10000;
constexpr int kVideoGiftAt = 10;
constexpr int kVideoGift = 30;

// Can still be null when neither source is set, so callers test the result.
Options* TheOptions() { return DataStorage::Options ? DataStorage::Options : Options::Instance; }

}  // namespace

// --- OptionsWnd ----------------------------------------------------------------------

void OptionsWnd::OnStart() {
  musicOn_ = FindPart(*this, "music_on");
  musicOff_ = FindPart(*this, "music_off");
  soundOn_ = FindPart(*this, "sound_on");
  soundOff_ = FindPart(*this, "sound_off");
  notifs_ = FindPart<ExToggle>(*this, "notification");
  hardcore_ = FindPart(*this, "control_free");
  buttons_ = FindPart(*this, "control_button");
  // The handler keeps a reference instead of this and tests it on each change, as the toggle's
  // callback may run when the screen is no longer there.
  eng::Ref<OptionsWnd> self = this;
  if (ExToggle* t = notifs_.Get())
    t->OnChange = [self](ExToggle* toggle) {
      if (OptionsWnd* s = self.Get()) s->OnNotifsChange(toggle->IsOn());
    };
}

void OptionsWnd::OnShow() {
  GuiScreen::OnShow();
  UpdateStates();
}

void OptionsWnd::UpdateStates() {
  const Options* o = TheOptions();
  // Without options both switches read as on.
  const bool music = o ? o->MusicOn : true;
  const bool sound = o ? o->SoundsOn : true;
  SetShown(musicOn_.Get(), music);
  SetShown(musicOff_.Get(), !music);
  SetShown(soundOn_.Get(), sound);
  SetShown(soundOff_.Get(), !sound);
  // Matching the option, so the change handler leaves it alone.
  if (ExToggle* t = notifs_.Get(); t && o && t->IsOn() != o->NotifsOn) t->SetIsOn(o->NotifsOn);
  const bool left = DataStorage::Player && DataStorage::Player->IsLeft;
  SetShown(hardcore_.Get(), left);
  SetShown(buttons_.Get(), !left);
}

void OptionsWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  Helper::Log("OnBtnClick:" + btn);
  Options* o = TheOptions();
  if (o && (btn == "music_on" || btn == "music_off")) {
    // One branch serves both buttons of the pair: only the one matching the current state is
    // shown, so a click on either means a flip.
    o->MusicOn = !o->MusicOn;
    Saver::DoSave();
    UpdateStates();
    // The cast gives null when the manager is not a MenuContext; then only the stored flag changes
    // here.
    if (auto* menu = dynamic_cast<MenuContext*>(Manager.Get())) menu->SwitchMusic(true);
    return;
  }
  if (o && (btn == "sound_on" || btn == "sound_off")) {
    o->SoundsOn = !o->SoundsOn;
    Saver::DoSave();
    UpdateStates();
    return;
  }
  if (btn == "btn_moregame") {
    ShowMoreGames();
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

void OptionsWnd::ShowMoreGames() {
  const std::string& text = AdSDK::buildSetting.gameId;
  int gameId = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), gameId);
  // The whole text must be a number: "12a" parses as 12 but stops before the end, so it is refused
  // like an empty or overflowing text.
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
    Helper::LogError("more games: the build setting's game id \"" + text +
                     "\" is not a number, 0 is sent");
    // Needed because a partly read text such as "12a" has already left 12 here.
    gameId = 0;
  }
  MoreGameWebView::ShowMoreView(gameId, OrvSDK::GetUnicode());
}

void OptionsWnd::OnNotifsChange(bool on) {
  Options* o = TheOptions();
  // Equal values mean the toggle was only brought in line with the option, so nothing is flipped,
  // saved or counted.
  if (!o || on == o->NotifsOn) return;
  o->NotifsOn = !o->NotifsOn;
  Saver::DoSave();
  UpdateStates();
  if (OrvSDK::getConfigJsonGane("debug", "0") != "1") return;
  // Compared by equality below, so each gift comes at one exact count: the 5th change adds 10000
  // jems, the 10th adds 30 to the video count.
  ++count_;
  if (count_ == kJemGiftAt && DataStorage::Player) {
    Helper::Log("options: testers' gift of " + std::to_string(kJemGift) + " jems");
    DataStorage::Player->AddJems(kJemGift);
  } else if (count_ == kVideoGiftAt) {
    Helper::Log("options: testers' gift of " + std::to_string(kVideoGift) + " videos");
    eng::Prefs::SetInt(OrvData::kVideoCount,
                       eng::Prefs::GetInt(OrvData::kVideoCount, 0) + kVideoGift);
  }
}

// --- OptionsNodeWnd ------------------------------------------------------------------

void OptionsNodeWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  GuiScreen* parent = Parent.Get();
  // Only clicks without an action go up to the parent; the node then closes itself.
  if (!action && parent) {
    parent->OnBtnClick(btn, action);
    DelayedHideNode();
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

void RegisterOptionsScreenComponents() {
  eng::ComponentRegistry::Register<OptionsWnd>();
  eng::ComponentRegistry::Register<OptionsNodeWnd>();
  eng::ComponentRegistry::Register<AboutWnd>();
}

}  // namespace kelvo
