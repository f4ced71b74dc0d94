/*
 * Runs the two banks' video offer and the coin bank's exchange of jems for coins. Video() works
 * out from the offer and the stored count and time whether a video may be watched, and
 * ShowParams() paints that state and starts a one-second Tick() while a pause runs. A finished
 * video goes through PayVideo(), which pays and writes the count and time that the next Video()
 * reads. The banks differ through IsCoinBank(), which picks the offer and the keys, and through
 * OnBuy().
 */
#include "screens/bank_screens.hpp"

#include <algorithm>
#include <cstdio>

#include "app/helper.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "screens/screen_parts.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {

const char* BankWnd::TodayKey() const {
  return IsCoinBank() ? OrvData::kVideoCoinsToday : OrvData::kVideoJemsToday;
}

const char* BankWnd::TimesKey() const {
  return IsCoinBank() ? OrvData::kVideoCoinsTimes : OrvData::kVideoJemsTimes;
}

// Minutes are not padded and seconds take two digits: 299 gives "4 : 59" and 65 gives "1 : 05".
// Negative input is shown as "0 : 00".
std::string BankWnd::Countdown(int seconds) {
  seconds = std::max(0, seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d : %02d", seconds / 60, seconds % 60);
  return buf;
}

BankWnd::VideoState BankWnd::Video() const {
  VideoState v;
  const InappProduct* offer = DataStorage::FindInapp(Sku());
  // For a video offer BuyValue is the number of videos allowed a day and Value is the payout.
  // Without an offer nothing is allowed, so the button stays hidden.
  v.allowed = offer ? offer->BuyValue : 0;
  v.left = v.allowed - OrvData::Get(TodayKey());
  // With the day's videos used up, usable stays false and remaining 0, which ShowParams() shows as
  // the disabled button without a countdown.
  if (v.left <= 0) return v;
  const long long now = OrvData::GetTimestamp();
  long long last = OrvData::Get(TimesKey());
  if (last > now) {
    // The clock was set back: the pause runs from now, never longer than its length.
    Helper::LogWarning(std::string("bank: the last video's time of ") + Sku() +
                       " lies in the future; the pause starts again now");
    OrvData::Set(TimesKey(), static_cast<int>(now));
    last = now;
  }
  // The comparison is strict: when elapsed equals TIMER_VIDEO_BANK the offer is still pausing with
  // 0 seconds left, and it opens a second later.
  const long long elapsed = now - last;
  if (elapsed > DataStorage::TIMER_VIDEO_BANK) {
    v.usable = true;
  } else {
    v.remaining = static_cast<int>(DataStorage::TIMER_VIDEO_BANK - elapsed);
  }
  return v;
}

void BankWnd::ShowParams() {
  eng::GameObject* root = GetGameObject();
  const InappProduct* offer = DataStorage::FindInapp(Sku());
  SetText(root, "txt_coin0",
          "+" + (offer ? std::to_string(offer->Value) : std::string(IsCoinBank() ? "30" : "2")));
  const VideoState v = Video();
  SetText(root, "txt_bonus_count0",
          "( " + std::to_string(std::max(0, v.left)) + " / " + std::to_string(v.allowed) + " )");
  // Used-up videos are not a pause: only a video still left today brings up the countdown and its
  // ticking.
  const bool pausing = v.left > 0 && !v.usable;
  SetShown(root, "btn_buy0", v.usable);
  SetShown(root, "bonus0", pausing);
  SetShown(root, "btn_buy0_dis", !v.usable);
  if (pausing) {
    SetText(root, "txt_bonus_timer0", Countdown(v.remaining));
    // Only the routine started last ticks: showing again restarts the count.
    StartRoutine(Tick(++tickGeneration_));
  }
  if (!IsCoinBank()) return;
  for (int i = 1; i <= 3; ++i) {
    const InappProduct* row = DataStorage::FindInapp("coins" + std::to_string(i));
    SetShown(root, "btn_buy" + std::to_string(i), row != nullptr);
    if (!row) continue;
    SetText(root, "txt_coin" + std::to_string(i), "+" + std::to_string(row->Value));
    SetText(root, "txt_buy" + std::to_string(i), std::to_string(row->BuyValue));
  }
}

// Each tick repaints everything through ShowParams(), which starts the next tick if the pause
// still runs, so the chain ends by itself. A tick whose number is out of date does nothing, which
// keeps repeated calls from building parallel chains.
eng::Routine BankWnd::Tick(int generation) {
  co_await eng::WaitForSeconds(1.0f);
  if (generation == tickGeneration_) ShowParams();
}

void BankWnd::OnShow() {
  GuiScreen::OnShow();
  ShowParams();
}

// Static and given the kind of bank, so it can pay after the window is gone. The video is counted
// and timed even when the offer is missing and the value is 0.
void BankWnd::PayVideo(bool coins) {
  const InappProduct* offer = DataStorage::FindInapp(coins ? "adv_coins" : "adv_jems");
  const int value = offer ? offer->Value : 0;
  if (DataStorage::Player) {
    if (coins)
      DataStorage::Player->AddCoins(value);
    else
      DataStorage::Player->AddJems(value);
  }
  const char* times = coins ? OrvData::kVideoCoinsTimes : OrvData::kVideoJemsTimes;
  const char* today = coins ? OrvData::kVideoCoinsToday : OrvData::kVideoJemsToday;
  OrvData::Set(times, OrvData::GetTimestamp());
  OrvData::Set(today, OrvData::Get(today) + 1);
  // Bank videos count towards the flyers and the achievement earned by videos.
  OrvData::addVideoData();
}

void BankWnd::PlayVideo() {
  if (!Video().usable) return;
  if (!AdSDK::IsVideoAvailable("")) {
    SwitchScreen("message txt_video_no");
    return;
  }
  // Taken before the video starts, because the callback may find no window left to ask.
  const bool coins = IsCoinBank();
  eng::Ref<BankWnd> self = this;
  AdSDK::ShowVideo("",
                   [self, coins] {
                     // The video was watched: it is paid even if the bank is gone meanwhile.
                     PayVideo(coins);
                     BankWnd* w = self.Get();
                     if (!w) return;
                     const InappProduct* offer =
                         DataStorage::FindInapp(coins ? "adv_coins" : "adv_jems");
                     const std::string value = std::to_string(offer ? offer->Value : 0);
                     w->SwitchScreen("message_reward " + (coins ? value + ",0" : "0," + value));
                     w->ShowParams();
                   },
                   {});
}

void BankWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_back") {
    DelayedMoveBack();
  } else if (btn == "btn_buy0") {
    PlayVideo();
  } else if (btn == "btn_buy1" || btn == "btn_buy2" || btn == "btn_buy3") {
    // The last character is the offer number, so "btn_buy2" calls OnBuy(2). The base OnBuy()
    // ignores it, and the coin bank overrides it.
    OnBuy(btn.back() - '0');
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

void BankCoinsWnd::OnBuy(int n) {
  const InappProduct* offer = DataStorage::FindInapp("coins" + std::to_string(n));
  if (!offer || offer->BuyType != ResType::Jem || !DataStorage::Player) return;
  // One exchange per frame, whatever reaches the button twice.
  if (lastPaidFrame_ == eng::Time::FrameCount()) return;
  PlayerModel& p = *DataStorage::Player;
  if (p.Jems < offer->BuyValue) {
    // The message carries the shortfall, not the price: with 7 jems and a price of 10 it asks for
    // 3.
    SwitchScreen("not_enough jem " + std::to_string(offer->BuyValue - p.Jems));
    return;
  }
  // Marked only once the exchange is certain, so an attempt refused for lack of jems does not use
  // up the frame.
  lastPaidFrame_ = eng::Time::FrameCount();
  p.SubJems(offer->BuyValue);
  p.AddCoins(offer->Value);
  SwitchScreen("message_reward " + std::to_string(offer->Value) + ",0");
  ShowParams();
}

void RegisterBankScreenComponents() {
  eng::ComponentRegistry::Register<BankWnd>();
  eng::ComponentRegistry::Register<BankCoinsWnd>();
  eng::ComponentRegistry::Register<BankJemWnd>();
}

}  // namespace kelvo
