/*
 * Runs the screens that follow a run: a level won or lost, an arcade mission finished and its
 * special reward, an arcade task ended and its payout. Showing a screen is mostly what books the
 * result: OnShow reads what the run left in GameData, pays it, clears the counter and saves, while
 * stored flags keep the same reward from being paid again. Clicks then lead to a restart, the next
 * level or the menu scene, with _busy blocking further clicks once a way out is chosen. Extra
 * rewards go through RewardVideo, which pays only while its offer stands and its screen is active.
 */
#include "screens/result_screens.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/core/math.hpp"
#include "platform/res/registry.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "screens/end_popup.hpp"
#include "screens/messages.hpp"
#include "screens/screen_parts.hpp"
#include "screens/tasks_screen.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo {

// --- shared helpers ------------------------------------------------------------------------

void RewardVideo::Show(const eng::Component& owner, const std::string& what,
                       std::function<void()> onWatched) {
  // One offer at a time: a second tap while the first video is unanswered is logged and dropped.
  if (Pending()) {
    Helper::Log(what + ": a video is already on its way");
    return;
  }
  // The member keeps the state alive and the callbacks hold it weakly. Resetting or replacing the
  // member therefore makes a late answer fail its lock, and nothing is paid.
  auto state = std::make_shared<State>();
  state_ = state;
  std::weak_ptr<State> weak = state;
  eng::Ref<eng::GameObject> obj = owner.GetGameObject();
  AdSDK::ShowVideo(
      "",
      [weak, obj, what, onWatched = std::move(onWatched)] {
        auto s = weak.lock();
        if (!s || s->answered) {
          Helper::LogWarning(what + ": video answer after the offer was closed; nothing paid");
          return;
        }
        // Marked before the reward runs, so a repeated answer is refused and a new video may be
        // requested.
        s->answered = true;
        eng::GameObject* o = obj.Get();
        // The offer may still stand while its screen has been hidden by other means, so the object
        // itself is tested too.
        if (!o || !o->ActiveInHierarchy()) {
          Helper::LogWarning(what + ": video watched after its screen closed; nothing paid");
          return;
        }
        Helper::Log(what + ": video watched");
        if (onWatched) onWatched();
      },
      [weak, what] {
        // An early close also counts as an answer; otherwise Pending would stay true and block the
        // next request.
        if (auto s = weak.lock()) s->answered = true;
        Helper::Log(what + ": video closed early; nothing paid");
      });
}

void RewardVideo::Cancel() { state_.reset(); }

bool RewardVideo::Pending() const { return state_ && !state_->answered; }

// Returns null after logging when the child is missing, so callers test the result before using
// it.
eng::GameObject* FindChildPart(const eng::Component& screen, std::string_view name) {
  eng::GameObject* root = screen.GetGameObject();
  eng::GameObject* o = root ? root->FindDeep(name, true) : nullptr;
  if (!o)
    Helper::LogError("screen " + (root ? root->Name() : std::string("?")) + ": no child \"" +
                     std::string(name) + "\"");
  return o;
}

void LogPartWithout(const eng::Component& screen, std::string_view name, std::string_view kind) {
  Helper::LogError("screen " + screen.Name() + ": child \"" + std::string(name) + "\" has no " +
                   std::string(kind));
}

void SetPartText(eng::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

std::string CurrentFlyerId() {
  const int i = DataStorage::Player ? DataStorage::Player->Flyer : 0;
  // An index outside the list falls back to entry 0, which needs the list to hold at least one
  // flyer. Without a player the index is 0 from the start.
  if (i < 0 || i >= static_cast<int>(DataStorage::Flyers.size())) {
    Helper::LogError("the player's flyer index " + std::to_string(i) +
                     " is out of range; flying the first one");
    return std::string(DataStorage::Flyers[0]);
  }
  return std::string(DataStorage::Flyers[static_cast<std::size_t>(i)]);
}

void SendAnalyticsEvent(std::string_view name) {
  // No analytics service off the phone: the event goes to the log.
  Helper::Log("analytics: " + std::string(name));
}

void LoadMenuScene() { InterimContext::LoadScene("menu"); }

namespace {

void SwitchGameMusic(bool on) {
  if (GameContext* ctx = GameContext::Instance) ctx->SwitchMusic(on);
}

bool HasNextLevel() {
  const SetModel* set = GameData::SetData();
  // Level counts from 0: in a set of 10 levels, 8 has a next one (9 < 10) and 9 has none.
  return set && GameData::Level + 1 < static_cast<int>(set->Levels.size());
}

// The run again from its start, on the same level: the game screen below
// starts it when it is shown again.
void RestartOnSameLevel() {
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  // All three are needed: the context supplies the level and the controller sets the run up on it
  // again.
  if (!ctx || !run || !ctx->Level) {
    Helper::LogError("restart: no run to restart");
    return;
  }
  run->Setup(*ctx->Level, CurrentFlyerId());
}

// "+30 x 4": the video reward text of a base reward.
std::string TimesFour(int base) { return Helper::Signed(base) + " x 4"; }

// The confirming and cancelling answers of the message box just opened.
void SetMessageCallbacks(std::function<void()> onOk, std::function<void()> onCancel) {
  // Call this after switching to the message, since showing the box clears its callbacks.
  if (MsgWnd* box = MsgWnd::Current())
    box->SetCallbacks(std::move(onOk), std::move(onCancel));
  else
    Helper::LogError("rate prompt: no message box to answer");
}

// The running arcade task in its in-game form.
void ShowTaskView(eng::GameObject* view) {
  ProgressTaskView* task = view ? view->GetComponent<ProgressTaskView>() : nullptr;
  if (task && GameData::UserArcadeTask) task->Setup(*GameData::UserArcadeTask, true);
}

// The task run again from the game screen.
void RestartFromGameScreen(GuiScreen& screen) {
  ScreenManager* m = screen.Manager.Get();
  GuiScreen* game = m ? m->GetScreen("game") : nullptr;
  GameOnLoose(game, LooseItemType::Restart);
  screen.DelayedSwitch("_back_ game", 0.1f);
}

}  // namespace

// --- EndWinWnd ------------------------------------------------------------------------------

std::array<EndWinWnd::StarView, 3> EndWinWnd::RunStars(int s, int star1, int star2, int star3) {
  // The share of the way from one threshold to the next. An empty or reversed span counts as full,
  // which also avoids a division by zero.
  auto part = [](int v, int from, int to) {
    return to > from ? static_cast<float>(v - from) / static_cast<float>(to - from) : 1.0f;
  };
  // A star appears once the threshold before it is reached and fills up towards its own. With
  // thresholds 100, 200 and 300 and a score of 150, the first star is full (1.5 clamped to 1), the
  // second is shown half full, and the third is hidden with its fill clamped from -0.5 to 0.
  std::array<StarView, 3> out;
  out[0] = {s > 0, part(s, 0, star1)};
  out[1] = {s > 0 && s >= star1, part(s, star1, star2)};
  out[2] = {s > 0 && s >= star2, part(s, star2, star3)};
  for (auto& v : out) v.fill = eng::math::Clamp01(v.fill);
  return out;
}

std::array<EndWinWnd::StarView, 3> EndWinWnd::BestStars(int b, const std::array<bool, 3>& rewarded,
                                                        int star1, int star2, int star3) {
  // Starts from the stars of the best score and then lets paid stars override it: with thresholds
  // 100, 200 and 300, a best of 150 fills the second star by half, but to 1 if its reward was
  // paid.
  std::array<StarView, 3> out = RunStars(b, star1, star2, star3);
  const int from[3] = {0, star1, star2};
  for (int k = 0; k < 3; ++k) {
    // The first star is left out, so it stays hidden at a best score of 0 even when its reward was
    // paid.
    if (k > 0) out[k].shown = rewarded[k] || (b > 0 && b >= from[k]);
    if (rewarded[k]) out[k].fill = 1;
  }
  return out;
}

void EndWinWnd::ApplyStars(const std::array<eng::Ref<eng::Image>, 3>& images,
                           const std::array<StarView, 3>& views) {
  for (std::size_t k = 0; k < 3; ++k) {
    eng::Image* img = images[k].Get();
    if (!img) continue;
    img->GetGameObject()->SetActive(views[k].shown);
    img->SetFillAmount(views[k].fill);
  }
}

void EndWinWnd::OnStart() {
  _btnAdv = FindChildPart(*this, "btn_adv");
  _btnNext = FindChildPart(*this, "btn_next");
  _topScore = FindChildPart<eng::Text>(*this, "txt_best_val");
  _score = FindChildPart<eng::Text>(*this, "txt_scores_val");
  _coins = FindChildPart<eng::Text>(*this, "txt_reward_val");
  // Looked up directly instead of through FindChildPart, so a layout without this text logs no
  // error.
  if (eng::GameObject* o = GetGameObject()->FindDeep("txt_coin_adv", true))
    _advCoins = o->GetComponent<eng::Text>();
  _achievVal = FindChildPart<eng::Text>(*this, "txt_achiv_val");
  _achievIcon = FindChildPart<eng::Image>(*this, "icon_achiv");
  _ribbon = FindChildPart<eng::Text>(*this, "txt_ribbon");
  for (int k = 0; k < 3; ++k) {
    _stars[k] = FindChildPart<eng::Image>(*this, "star" + std::to_string(k));
    _topStars[k] = FindChildPart<eng::Image>(*this, "best_star" + std::to_string(k));
  }
  // The video offer is made once per scene: shown when the screen is made,
  // hidden for good once it paid.
  if (eng::GameObject* adv = _btnAdv.Get())
    if (eng::GameObject* holder = adv->Parent()) holder->SetActive(true);
}

void EndWinWnd::OnShow() {
  GuiScreen::OnShow();
  // Cleared on each showing, or the buttons would stay dead after a restart brought the same
  // screen back.
  _busy = false;
  const LevelModel* level = GameData::LevelData();
  // Without a level nothing can be judged: no coins are paid, nothing is saved, and the next
  // button is hidden.
  if (!level) {
    SetShown(_btnNext.Get(), false);
    return;
  }
  SendAnalyticsEvent("win_" + level->Name);
  SwitchGameMusic(false);

  const SetModel* set = GameData::SetData();
  SetPartText(_ribbon.Get(), Lang::GetFormat("txt_win", {set ? Lang::Get(set->Name) : "",
                                                         std::to_string(GameData::Level + 1)}));

  PlayerModel* player = DataStorage::Player;
  LevelScores* stored = player ? player->FindScores(level->Name) : nullptr;
  // A copy taken before the rewards are marked, with default values when nothing is stored. The
  // texts read this copy, while the flags are changed through the stored record.
  const LevelScores S = stored ? *stored : LevelScores{};
  if (eng::Image* icon = _achievIcon.Get()) {
    icon->sprite =
        ResStorage::GetSprite("icons/achievs/" + std::string(eng::EnumToName(level->Achiev)));
    icon->grey = !S.IsComplete;
  }
  SetPartText(_achievVal.Get(), std::to_string(eng::math::RoundToInt(S.Achiev)) + "/" +
                                    std::to_string(level->AchievVal));

  const int s = GameData::Scores;
  SetPartText(_score.Get(), std::to_string(s));
  SetPartText(_topScore.Get(), std::to_string(S.Scores));
  SetPartText(_advCoins.Get(), "+5");
  ApplyStars(_stars, RunStars(s, level->Star1, level->Star2, level->Star3));

  // Each star's coins are paid once per level, ever: the flag is set as the
  // reward is counted, and both are saved together.
  const int taken = GameData::TakedCoins;
  // The total starts with the coins picked up in the run. With thresholds 100, 200 and 300, a
  // score of 250 and only the first star paid before, just the second star's reward is added.
  int total = taken;
  if (stored) {
    const int thresholds[3] = {level->Star1, level->Star2, level->Star3};
    const auto& rewards = DataStorage::Params.StarReward;
    for (std::size_t k = 0; k < 3; ++k) {
      if (s < thresholds[k] || stored->Rewarded[k]) continue;
      stored->Rewarded[k] = true;
      // A star without an entry in the reward list adds 0.
      total += k < rewards.size() ? rewards[k] : 0;
    }
  } else {
    Helper::LogError("end_win: no stored result for " + level->Name + "; no star rewards");
  }
  SetPartText(_coins.Get(), std::to_string(total));
  if (player) {
    // The two parts add up to the total on screen but are booked under different places: run coins
    // as Race, star coins as Stars.
    player->GainReward(ResType::Coin, taken, ResPlace::Race);
    player->GainReward(ResType::Coin, total - taken, ResPlace::Stars);
  }
  // Cleared before the save, so a later showing does not pay the same coins again.
  GameData::TakedCoins = 0;
  Saver::DoSave();

  // Read again after the loop, so stars paid just now already show as full.
  const LevelScores after = stored ? *stored : S;
  ApplyStars(_topStars,
             BestStars(after.Scores, after.Rewarded, level->Star1, level->Star2, level->Star3));
  SetShown(_btnNext.Get(), HasNextLevel());
  // Every end of a run is one interstitial opportunity.
  OrvData::interstitialShow();
}

void EndWinWnd::OnHide() {
  // Leaving the screen withdraws the offer; a video that ends later pays nothing.
  _video.Cancel();
  GuiScreen::OnHide();
}

void EndWinWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  // Once a way out is chosen, further clicks are ignored until the next showing; a second click on
  // next would otherwise raise the level twice.
  if (_busy) return;
  if (btn == "btn_restart") {
    _busy = true;
    RestartOnSameLevel();
    DelayedMoveBack();
  } else if (btn == "btn_close") {
    _busy = true;
    LoadMenuScene();
  } else if (btn == "btn_next") {
    _busy = true;
    if (HasNextLevel()) {
      // Raised before the load, so GameData already names the next level when the scene starts.
      ++GameData::Level;
      InterimContext::LoadScene("runner");
    } else {
      LoadMenuScene();
    }
  } else if (btn == "btn_adv") {
    // The reward needs only the button, so that is all the callback keeps; hiding the button's
    // parent afterwards takes the offer away.
    eng::Ref<eng::GameObject> adv = _btnAdv;
    _video.Show(*this, "end_win video", [adv] {
      if (DataStorage::Player) DataStorage::Player->GainReward(ResType::Coin, 5, ResPlace::Ads);
      Saver::DoSave();
      if (eng::GameObject* b = adv.Get())
        if (eng::GameObject* holder = b->Parent()) holder->SetActive(false);
    });
  } else if (btn == "btn_share") {
    Helper::ShareScreen("");
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- EndLoseWnd -----------------------------------------------------------------------------

void EndLoseWnd::OnShow() {
  GuiScreen::OnShow();
  const LevelModel* level = GameData::LevelData();
  SendAnalyticsEvent("lose_" + (level ? level->Name : std::string("-")));
  SwitchGameMusic(false);
}

void EndLoseWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_restart") {
    RestartOnSameLevel();
    DelayedMoveBack();
  } else if (btn == "btn_menu") {
    SetVisible(false);
    ScreenManager* m = Manager.Get();
    // Steps back one screen at a time until the map is on top or the stack is empty. The loop
    // relies on each step taking effect at once, as a delayed one would leave the same screen
    // current.
    while (m && !m->IsStackEmpty()) {
      GuiScreen* cur = m->CurScreen();
      if (cur && cur->Name() == "map") break;
      m->MoveScreenBack();
    }
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- ALevelWinWnd ---------------------------------------------------------------------------

int ALevelWinWnd::MissionNumber(const ALevelModel& mission) {
  // Accepts a name only when all of it is a number: "12" gives 12, "12a" gives 0. OnShow treats 0
  // as no number, with neither a rating prompt nor the special backdrop.
  int n = 0;
  const std::string& s = mission.Name;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size() ? n : 0;
}

void ALevelWinWnd::OnStart() {
  for (int k = 0; k < 3; ++k)
    _star[k] = FindChildPart<eng::Image>(*this, "star" + std::to_string(k));
  _btnAdv = FindChildPart(*this, "btn_reward");
  _textReward = FindChildPart<eng::Text>(*this, "txt_reward");
}

void ALevelWinWnd::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  // Coming back from a message shown on top changes nothing.
  if (_shown) return;
  // Set before anything is paid, because the rating prompt and the reward message open on top of
  // this screen and bring it back to OnShow afterwards.
  _shown = true;
  PlayerModel* player = DataStorage::Player;
  if (!GameData::ArcadeMission) {
    Helper::LogError("mission_end: no mission was played");
    return;
  }
  const ALevelModel& mission = *GameData::ArcadeMission;
  if (player) player->GainReward(ResType::Coin, GameData::TakedCoins, ResPlace::Race);
  GameData::TakedCoins = 0;

  // A finished mission has at least one star.
  if (GameData::TakedStars <= 0) GameData::TakedStars = 1;
  // Saved after the raise to 1, so the stored count and the stars shown below agree.
  if (player) player->SaveAScores(mission.Name, GameData::TakedStars);
  // These thresholds are compared with the number of stars taken, not with a score: with 1, 2 and
  // 3, two stars taken light the first two images.
  const int stars[3] = {mission.Star1, mission.Star2, mission.Star3};
  for (int k = 0; k < 3; ++k)
    if (eng::Image* img = _star[k].Get())
      img->GetGameObject()->SetActive(GameData::TakedStars >= stars[k]);
  Saver::DoSave();

  const int number = MissionNumber(mission);
  // Missions 1 and 2 never prompt; the first that can is 3.
  if (number > 2) RatePrompt();
  // True for 5, 10, 15 and so on. The test for above 0 matters because 0 % 5 is also 0.
  const bool special = number > 0 && number % 5 == 0;
  SetShown(_bkgstars.Get(), !special);
  SetShown(_bkgspecial.Get(), special);

  // Must match the text below: 30 x 4 is the 120 paid after the video.
  RewardGold = 120;
  SetPartText(_textReward.Get(), TimesFour(30));
  OrvData::interstitialShow();
}

void ALevelWinWnd::RatePrompt() {
  // One prompt per run: the game screen clears the flag when a run starts.
  if (OrvData::Get(OrvData::kRRRIsShow) == 1) return;
  OrvData::rrrDataSpace();
  // Kind 0 shows nothing and leaves the flag unset. Kind 2 opens the message whose confirmation
  // ends in jems, and any other kind opens one of two messages without a reward.
  const int kind = OrvData::rrrData();
  if (kind == 0) return;
  OrvData::Set(OrvData::kRRRIsShow, 1);
  // The callbacks outlive this call and may be answered when the screen is gone, so they test the
  // reference before switching.
  eng::Ref<GuiScreen> self = this;
  if (kind == 2) {
    SwitchScreen("message txt_rrr_msg2");
    SetMessageCallbacks(
        [self] {
          OrvSDK::appraise([self] {
            // Paid whether or not the screen still exists; only the thank-you message depends on
            // it.
            if (DataStorage::Player) DataStorage::Player->AddJems(10);
            if (GuiScreen* s = self.Get()) s->SwitchScreen("message txt_rrr_success2");
            OrvData::rrrDataSuccess();
          });
        },
        nullptr);
  } else {
    int spacing = OrvData::ParseInt(OrvSDK::getConfigJsonGane("rrr_space", "1")).value_or(1);
    // Keeps the division below away from 0 and from negative steps.
    if (spacing <= 0) spacing = 1;
    // Whole-number division: with a spacing of 3, stored counts 3 to 5 give 1 and pick the first
    // message, while 2 gives 0 and 6 gives 2, which pick the third.
    const bool first = OrvData::Get(OrvData::kRRRSpace) / spacing == 1;
    SwitchScreen(first ? "message txt_rrr_msg1" : "message txt_rrr_msg3");
    auto go = [self] {
      OrvSDK::appraise([self] {
        if (GuiScreen* s = self.Get()) s->SwitchScreen("message txt_rrr_success");
        OrvData::rrrDataSuccess();
      });
    };
    SetMessageCallbacks(go, go);
  }
  OrvData::rrrDataShow();
}

void ALevelWinWnd::OnHide() {
  // Covered by a message the screen stays shown; this runs when it is left.
  _shown = false;
  _video.Cancel();
  GuiScreen::OnHide();
}

void ALevelWinWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_busy) return;
  // The return screen is set before the load is requested, so the menu opens after it is known.
  auto home = [this] {
    _busy = true;
    MenuContext::ReturnScreen = kMissionsScreen;
    LoadMenuScene();
  };
  if (btn == "btn_home") {
    home();
  } else if (btn == "btn_restart") {
    const ALevelModel* mission = GameData::ArcadeMission ? &*GameData::ArcadeMission : nullptr;
    // This button does not replay the mission: it leads to the special reward when the mission has
    // one that is still unpaid, and otherwise to the missions like the home button.
    const bool rewardDue = mission && !mission->Reward.empty() && DataStorage::Player &&
                           !DataStorage::Player->GetAScores(mission->Name).Rewarded;
    if (rewardDue) {
      _busy = true;
      SwitchScreen("mission_reward");
    } else {
      home();
    }
  } else if (btn == "btn_reward") {
    eng::Ref<ALevelWinWnd> self = this;
    _video.Show(*this, "mission_end video", [self] {
      ALevelWinWnd* s = self.Get();
      // If the screen is gone nothing is paid, since the amount is read from it.
      if (!s) return;
      if (DataStorage::Player)
        DataStorage::Player->GainReward(ResType::Coin, s->RewardGold, ResPlace::Ads);
      Saver::DoSave();
      SetShown(s->_btnAdv.Get(), false);
      // For 120 the tag is "120,0": the reward message reads 120 coins and 0 jems, hides the jems
      // and centres the coins.
      s->SwitchScreen("message_reward " + std::to_string(s->RewardGold) + ",0");
    });
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- ALevelRewardWnd ------------------------------------------------------------------------

void ALevelRewardWnd::OnStart() {
  _jemReward = FindChildPart<eng::Text>(*this, "txt_reward_jem");
  _coinReward = FindChildPart<eng::Text>(*this, "txt_reward_coin");
}

void ALevelRewardWnd::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  eng::GameObject* coin = FindChildPart(*this, "coin");
  eng::GameObject* jem = FindChildPart(*this, "jem");
  // Both start hidden, so an early return shows neither and a later showing does not keep the
  // other currency.
  SetShown(coin, false);
  SetShown(jem, false);
  if (!GameData::ArcadeMission) {
    Helper::LogError("mission_reward: no mission was played");
    return;
  }
  const ALevelModel& mission = *GameData::ArcadeMission;
  // Any reward other than "coin" is shown and paid as jems.
  const bool isCoin = mission.Reward == "coin";
  SetShown(isCoin ? coin : jem, true);
  SetPartText(isCoin ? _coinReward.Get() : _jemReward.Get(),
              "+" + std::to_string(mission.RewardVal));

  PlayerModel* player = DataStorage::Player;
  if (!player) return;
  // The special reward is paid once per mission, ever.
  player->SaveAScores(mission.Name, 0);
  ALevelScores* scores = player->FindAScores(mission.Name);
  // The amount is already on screen at this point; a reward paid earlier is still displayed but
  // not added again.
  if (!scores || scores->Rewarded) {
    Helper::LogWarning("mission_reward: the reward of mission " + mission.Name +
                       " was paid before; nothing paid");
    return;
  }
  player->GainReward(isCoin ? ResType::Coin : ResType::Jem, mission.RewardVal, ResPlace::Stars);
  // Saved together with the payment. The mission's end screen reads the same flag to decide
  // whether to lead here.
  scores->Rewarded = true;
  Saver::DoSave();
}

void ALevelRewardWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_busy) return;
  if (btn == "btn_next") {
    _busy = true;
    MenuContext::ReturnScreen = kMissionsScreen;
    LoadMenuScene();
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- TaskEndWnd -----------------------------------------------------------------------------

int TaskEndWnd::UserTaskIndex() {
  // Callers take -1 as "no slot", which is also the answer when there is no running task or no
  // player.
  if (!GameData::UserArcadeTask || !DataStorage::Player) return -1;
  const ArcadeTaskModel& running = GameData::UserArcadeTask->Task;
  const auto& slots = DataStorage::Player->ArcadeTasks;
  // The run keeps a copy of the slot's task; the slot is the one holding it
  // (no two slots hold tasks of the same type).
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // The completion flag is left out of the comparison, so the slot is still found by Claim after
    // OnShow has marked it finished.
    const ArcadeTaskModel& t = slots[i].Task;
    if (t.Type == running.Type && t.Level == running.Level && t.Value == running.Value &&
        t.Reward == running.Reward)
      return static_cast<int>(i);
  }
  return -1;
}

void TaskEndWnd::OnStart() {
  _task = FindChildPart(*this, "item");
  _winCaption = FindChildPart(*this, "txt_win");
  _loseCaption = FindChildPart(*this, "txt_lose");
  _winButton = FindChildPart(*this, "btn_get");
  _winDoubleButton = FindChildPart(*this, "btn_getDouble");
  _loseButton = FindChildPart(*this, "btn_restart");
}

void TaskEndWnd::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  // Coming back from a screen on top must not judge the task or add the coins again; OnHide clears
  // the flag.
  if (_shown) return;
  _shown = true;
  PlayerModel* player = DataStorage::Player;
  if (player) player->Coins += GameData::TakedCoins;
  GameData::TakedCoins = 0;

  bool won = false;
  if (GameData::UserArcadeTask) {
    RunnerController* run = GameContext::Controller();
    // Without a controller there is no progress to check, and the task counts as lost.
    won = run && run->Achiev().IsComplete(static_cast<float>(GameData::UserArcadeTask->Task.Value));
    if (won) {
      // Both copies are marked: the run's copy feeds the task view below, and the player's slot is
      // what TakeReward checks before paying.
      GameData::UserArcadeTask->IsComplete = true;
      const int index = UserTaskIndex();
      if (player && index >= 0)
        player->ArcadeTasks[static_cast<std::size_t>(index)].IsComplete = true;
      else
        Helper::LogError("task_end: the finished task is in no slot of the player");
    }
  } else {
    Helper::LogError("task_end: no arcade task was played");
  }
  ShowTaskView(_task.Get());

  SetShown(_winCaption.Get(), won);
  SetShown(_winButton.Get(), won);
  SetShown(_winDoubleButton.Get(), won);
  SetShown(_loseCaption.Get(), !won);
  SetShown(_loseButton.Get(), !won);

  // Clears a doubling left from an earlier task. Only a watched video sets it again, and
  // TakeReward reads it when paying.
  OrvData::Set(OrvData::kTaskDouble, 0);
  Saver::DoSave();
  OrvData::interstitialShow();
}

void TaskEndWnd::OnHide() {
  _shown = false;
  _video.Cancel();
  GuiScreen::OnHide();
}

void TaskEndWnd::Claim() {
  // Pays nothing itself. For slot 2 the return screen becomes the tasks screen followed by
  // "task_reward arcade 2", and the payment happens when that reward screen is shown in the menu.
  _busy = true;
  const int index = UserTaskIndex();
  if (index < 0) {
    Helper::LogError("task_end: the finished task is in no slot; back to the tasks");
    MenuContext::ReturnScreen = kTasksScreen;
  } else {
    MenuContext::ReturnScreen =
        std::string(kTasksScreen) + ";task_reward arcade " + std::to_string(index);
  }
  LoadMenuScene();
}

void TaskEndWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_busy) return;
  if (btn == "btn_home") {
    _busy = true;
    MenuContext::ReturnScreen = kTasksScreen;
    LoadMenuScene();
  } else if (btn == "btn_get") {
    OrvData::Set(OrvData::kTaskDouble, 0);
    Claim();
  } else if (btn == "btn_getDouble") {
    eng::Ref<TaskEndWnd> self = this;
    _video.Show(*this, "task_end video", [self] {
      // Set before Claim, which leaves the scene, so the reward screen finds the doubling in
      // place.
      OrvData::Set(OrvData::kTaskDouble, 1);
      if (TaskEndWnd* s = self.Get()) s->Claim();
    });
  } else if (btn == "btn_restart") {
    _busy = true;
    RestartFromGameScreen(*this);
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- TaskRewardWnd --------------------------------------------------------------------------

int TaskRewardWnd::TakeReward(bool arcade, int index) {
  // Checks come before changes: a missing player, a bad index or an unfinished task returns 0 and
  // leaves the slot untouched. A paid slot is emptied and starts its wait, which is what stops a
  // second payment.
  PlayerModel* player = DataStorage::Player;
  if (!player) return 0;
  // Widened to 64 bits before the addition, so the sum cannot overflow a 32-bit time.
  const std::int64_t until = static_cast<std::int64_t>(Helper::TimeStamp()) + kWaitSeconds;
  int reward = 0;
  const std::string what =
      std::string(arcade ? "arcade" : "classic") + " task " + std::to_string(index);
  if (arcade) {
    if (index < 0 || index >= static_cast<int>(player->ArcadeTasks.size())) {
      Helper::LogError("task_reward: no " + what);
      return 0;
    }
    UserArcadeTask& slot = player->ArcadeTasks[static_cast<std::size_t>(index)];
    if (slot.IsEmpty() || !slot.IsComplete) {
      Helper::LogWarning("task_reward: " + what + " is not finished; nothing paid");
      return 0;
    }
    // Read first, because the task is replaced by an empty one two lines below.
    reward = slot.Task.Reward;
    slot.Timer = until;
    slot.Task = ArcadeTaskModel{};
    slot.IsComplete = false;
    player->TaskCounter += 1;
  } else {
    if (index < 0 || index >= static_cast<int>(player->Tasks.size())) {
      Helper::LogError("task_reward: no " + what);
      return 0;
    }
    UserTask& slot = player->Tasks[static_cast<std::size_t>(index)];
    // Classic tasks have no completion flag; progress decides. With a value of 10, progress 9 is
    // refused and 10 is paid.
    if (slot.IsEmpty() || slot.Progress < slot.Value) {
      Helper::LogWarning("task_reward: " + what + " is not finished; nothing paid");
      return 0;
    }
    reward = slot.Reward;
    slot.Timer = until;
    slot.Type = TaskType::None;
  }
  // Applies to both kinds of task: a reward of 5 becomes 10, and the doubled amount is what the
  // caller shows.
  if (OrvData::Get(OrvData::kTaskDouble) == 1) reward *= 2;
  player->Jems += reward;
  Saver::DoSave();
  return reward;
}

void TaskRewardWnd::OnStart() { _reward = FindChildPart<eng::Text>(*this, "txt_reward_jem"); }

void TaskRewardWnd::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  // Showing the screen is what pays. The tag picks the kind, with anything but "arcade" meaning
  // classic, and the parameter is the slot index. A refused payment shows "+0".
  const int reward = TakeReward(ShowTag == "arcade", ShowParam);
  SetPartText(_reward.Get(), "+" + std::to_string(reward));
}

void TaskRewardWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_busy) return;
  if (btn == "btn_next") {
    _busy = true;
    // Inside the menu one step back is enough; under any other manager the menu scene has to be
    // loaded.
    if (dynamic_cast<MenuContext*>(Manager.Get()))
      DelayedMoveBack();
    else
      LoadMenuScene();
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- registration ----------------------------------------------------------------------------

void RegisterResultScreenComponents() {
  eng::ComponentRegistry::Register<EndWinWnd>();
  eng::ComponentRegistry::Register<EndLoseWnd>();
  eng::ComponentRegistry::Register<ALevelWinWnd>();
  eng::ComponentRegistry::Register<ALevelRewardWnd>();
  eng::ComponentRegistry::Register<TaskEndWnd>();
  eng::ComponentRegistry::Register<TaskRewardWnd>();
}

}  // namespace kelvo
