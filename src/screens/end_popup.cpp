/*
 * Leads the player from a lost run to a continue, a restart, the results or the menu. EndPopup
 * picks the first node by the kind of run; a press on a LooseItem goes through its OnLoose
 * callback to the NodeEndBase that holds it, which checks the answer and passes it to the game
 * screen through GameOnLoose(). Giving up in NodeEnd asks EndPopup for the results, with the
 * best-score node first if the run earned it. The nodes share the run's state in GameData, above
 * all TakedCoins, which is set to zero once credited, and ContinueCounter, which priced offers
 * raise when refreshed.
 */
#include "screens/end_popup.hpp"

#include <algorithm>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/res/registry.hpp"
#include "platform/store/prefs.hpp"
#include "run/arcade_controller.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "screens/run_hud.hpp"
#include "screens/run_panels.hpp"
#include "screens/screen_parts.hpp"
#include "screens/tasks_screen.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {

namespace {

// The first object named `name` below `root` (not `root` itself).
eng::GameObject* FindBelow(eng::GameObject* root, std::string_view name) {
  // The search starts at the children because FindDeep() on the root could return the root itself
  // if it bore the same name.
  if (!root) return nullptr;
  for (std::size_t i = 0; i < root->ChildCount(); ++i)
    if (eng::GameObject* o = root->Child(i)->FindDeep(name, true)) return o;
  return nullptr;
}

// The runs without level data and without a mission: endless survival and
// endless arcade.
bool IsEndlessRun() { return !GameData::ArcadeMission && !GameData::LevelData(); }

PlayerModel* Player() { return DataStorage::Player; }

int RibbonPrice(std::size_t i) {
  const auto& p = DataStorage::Params.RibbonPrice;
  // A price list that is too short gives 0 instead of a read past its end.
  return i < p.size() ? p[i] : 0;
}

void ShowBannerUnlessAdsOff() {
  // Without a player there is no ads-off setting to honour, so the banner is shown.
  if (Player() && Player()->OffAdv) return;
  AdsManager::Instance()->ShowBanner();
}

}  // namespace

bool IsEndlessArcadeRun() {
  // Decided by the type of the running controller, not by GameData as in IsEndlessRun(), which is
  // also true for endless survival. With no controller the cast gives null and the answer is
  // false.
  return dynamic_cast<const ArcadeController*>(GameContext::Controller()) != nullptr;
}

int RunBlocks() {
  const auto* arcade = dynamic_cast<const ArcadeController*>(GameContext::Controller());
  return arcade ? arcade->Blocks() : 0;
}

void GameOnLoose(GuiScreen* game, LooseItemType type) {
  // A null game screen also fails this cast and ends in the log line below, so callers may pass
  // what they found without checking it.
  if (auto* wnd = dynamic_cast<GameWnd*>(game)) {
    wnd->OnLoose(type);
    return;
  }
  Helper::LogError(std::string("lose popup: no game screen to answer ") +
                   std::string(eng::EnumToName(type)));
}

// --- LooseItem --------------------------------------------------------------------------------

int LooseItem::PriceFor(LooseItemType type, int counter) {
  // Coins use the first ribbon price and jems the second, each worked out for the given counter.
  // The other answers have no price and give 0.
  if (type == LooseItemType::ContinueMoney) return OrvData::GetCountDouble(RibbonPrice(0), counter);
  if (type == LooseItemType::ContinueJems) return OrvData::GetCountDouble(RibbonPrice(1), counter);
  return 0;
}

void LooseItem::Awake() {
  eng::GameObject* go = GetGameObject();
  if (eng::GameObject* p = FindBelow(go, "txt_price")) _price = p->GetComponent<eng::Text>();
  _item1 = FindBelow(go, "item1");
  if (eng::GameObject* t = FindBelow(go, "txt_continued_endless_adv"))
    txt_endless_adv = t->GetComponent<eng::Text>();
  std::vector<eng::Button*> buttons;
  go->GetComponentsInChildren(buttons, true);
  if (buttons.empty()) {
    Helper::LogError("continue offer " + Name() + " has no button");
    return;
  }
  eng::Ref<LooseItem> self = this;
  // Only the first button found is wired. The listener holds a reference instead of a raw pointer,
  // so a click after the item is destroyed does nothing.
  buttons.front()->AddListener([self] {
    if (LooseItem* item = self.Get()) item->OnClick();
  });
}

// More than a repaint: a priced offer with a price text raises the shared ContinueCounter on each
// call, and that counter feeds both the price checked on a press and the node EndPopup picks for a
// mission. Extra calls therefore change the game's state.
void LooseItem::Refresh() {
  if (eng::Text* price = _price.Get()) {
    if (_type == LooseItemType::ContinueMoney || _type == LooseItemType::ContinueJems) {
      ++GameData::ContinueCounter;
      price->SetText(std::to_string(PriceFor(_type, GameData::ContinueCounter)));
    }
  }
  // The video limit applies to endless runs alone; in levels and missions the item keeps the state
  // it has.
  if (!IsEndlessRun()) return;
  const int used = GameData::EndlessVideoCount;
  if (eng::Text* t = txt_endless_adv.Get()) {
    const int left = used <= 1 ? kEndlessVideos - used : 0;
    t->SetText(Lang::Get("txt_continue") + " （" + std::to_string(left) + "/" +
               std::to_string(kEndlessVideos) + "）");
  }
  if (eng::GameObject* b = _item1.Get()) b->SetActive(used < kEndlessVideos);
}

// The click only reports the answer. For ContinueAd it is the node behind OnLoose that plays the
// video and resumes the run afterwards.
void LooseItem::OnClick() {
  if (_type != LooseItemType::ContinueAd) {
    if (OnLoose) OnLoose(_type);
    return;
  }
  OnVideoFinished();
  Refresh();
}

void LooseItem::OnVideoFinished() {
  if (OnLoose) OnLoose(_type);
}

// --- NodeEndBase ------------------------------------------------------------------------------

void NodeEndBase::OnStart() {
  for (int i = 0; i < 3; ++i) {
    const std::string name = "item" + std::to_string(i);
    // A missing offer is logged and its slot stays empty, which OnShow() skips, so a layout with
    // fewer than three offers still works.
    eng::GameObject* o = GetGameObject()->Find(name);
    LooseItem* item = o ? o->GetComponent<LooseItem>() : nullptr;
    if (!item) {
      Helper::LogError("screen " + Name() + ": no continue offer \"" + name + "\"");
      continue;
    }
    _looseItems[i] = item;
    eng::Ref<NodeEndBase> self = this;
    item->OnLoose = [self](LooseItemType type) {
      if (NodeEndBase* node = self.Get()) node->OnLoose(type);
    };
  }
}

void NodeEndBase::OnShow() {
  GuiScreen::OnShow();
  _answered = false;
  // The popup is looked for through the screen's Parent first and then up the object tree. It has
  // to be found before the game screen, which is asked from it.
  _end = Parent.Get() ? Parent->GetComponent<EndPopup>() : nullptr;
  if (!_end)
    _end = GetGameObject()->Parent() ? GetGameObject()->Parent()->GetComponentInParent<EndPopup>()
                                     : nullptr;
  _game = _end ? _end->Game() : nullptr;
  for (auto& item : _looseItems)
    if (LooseItem* i = item.Get()) i->Refresh();
}

void NodeEndBase::OnHide() {
  // Cancelled on hiding so that a video request does not outlive the showing that made it.
  _video.Cancel();
  GuiScreen::OnHide();
}

// Marks the node answered before anything else, then hides the node and the popup and only then
// tells the game screen. The continues share this path with the restart of NodeEndTask.
void NodeEndBase::Resume(LooseItemType type) {
  _answered = true;
  DelayedHideNode();
  if (EndPopup* end = _end.Get()) end->DelayedHideNode();
  GameOnLoose(_game.Get(), type);
}

void NodeEndBase::OnLoose(LooseItemType type) {
  // One answer per showing: a second press while the node hides does nothing.
  if (_answered || !GetGameObject()->ActiveInHierarchy() || IsWaitingSwitch()) return;
  PlayerModel* player = Player();
  switch (type) {
    case LooseItemType::ContinueMoney:
    case LooseItemType::ContinueJems: {
      const bool coins = type == LooseItemType::ContinueMoney;
      // Uses the counter as it stands at the press. Only the balance is checked here; Resume()
      // passes on just the type of the answer.
      const int price = LooseItem::PriceFor(type, GameData::ContinueCounter);
      const int have = player ? (coins ? player->Coins : player->Jems) : 0;
      if (have < price) {
        // Opens the shop message with the missing amount: a price of 100 against 60 coins gives
        // "not_enough coin 40". The node stays unanswered, so the player can come back and choose
        // again.
        SwitchScreen(std::string("not_enough ") + (coins ? "coin " : "jem ") +
                     std::to_string(price - have));
        return;
      }
      Resume(type);
      return;
    }
    case LooseItemType::ContinueAd: {
      eng::Ref<NodeEndBase> self = this;
      _video.Show(*this, Name() + " video continue", [self] {
        // Checked again because another answer, such as the menu button, may have been given since
        // the video was asked for.
        if (NodeEndBase* node = self.Get(); node && !node->_answered)
          node->Resume(LooseItemType::ContinueAd);
      });
      return;
    }
    case LooseItemType::Restart:
      // Set before the virtual call, so whatever the subclass does on a restart, a second press is
      // already refused.
      _answered = true;
      OnRestart();
      return;
  }
}

// --- NodeEnd / NodeEndTask ------------------------------------------------------------------

void NodeEnd::OnRestart() {
  // Giving up: the results follow.
  if (EndPopup* end = _end.Get()) end->ShowResult();
}

void NodeEnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_menu") {
    if (_answered) return;
    _answered = true;
    // Leaving from here skips the results, where the coins are otherwise credited, so they are
    // added now. Setting the run's count to zero keeps them from being added twice.
    if (PlayerModel* player = Player()) player->Coins += GameData::TakedCoins;
    GameData::TakedCoins = 0;
    Saver::DoSave();
    LoadMenuScene();
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

void NodeEndTask::OnStart() {
  NodeEndBase::OnStart();
  _task = FindChildPart(*this, "fon_lock");
}

void NodeEndTask::OnShow() {
  if (eng::GameObject* view = _task.Get()) {
    // The task panel appears only when the run was started for an arcade task; a survival level
    // uses the same node without it.
    view->SetActive(GameData::UserArcadeTask.has_value());
    if (auto* task = view->GetComponent<ProgressTaskView>(); task && GameData::UserArcadeTask)
      task->Setup(*GameData::UserArcadeTask, true);
  }
  NodeEndBase::OnShow();
}

// Restarts at once, without the results that NodeEnd shows first.
void NodeEndTask::OnRestart() { Resume(LooseItemType::Restart); }

void NodeEndTask::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_menu") {
    if (_answered) return;
    _answered = true;
    // Out of an arcade task the menu reopens the tasks; a survival level
    // keeps the return screen its level list set.
    if (GameData::UserArcadeTask) MenuContext::ReturnScreen = kTasksScreen;
    LoadMenuScene();
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

// --- NodeEndBest ----------------------------------------------------------------------------

void NodeEndBest::OnStart() { _bestScore = FindChildPart<eng::Text>(*this, "txt_best_scores_val"); }

void NodeEndBest::OnShow() {
  GuiScreen::OnShow();
  // Shows the score of the run just ended, not the stored one, so it does not depend on when the
  // record is saved.
  SetPartText(_bestScore.Get(), std::to_string(GameData::Scores));
}

void NodeEndBest::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_hide_best" || btn == "btn_enter") {
    // A second press while the node is already hidden must not open the results again.
    if (!Visible()) return;
    SetVisible(false);
    if (GuiScreen* end = Parent.Get()) end->ShowNode("node_result");
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

// --- NodeEndResult --------------------------------------------------------------------------

int NodeEndResult::RewardBlocks(int blocks) { return std::clamp(blocks, MixGold, kMaxBlocks); }

float NodeEndResult::ProgressFor(int count) {
  // An empty count still shows a sliver of the bar: 0 gives 0.1, while 1 gives 0.2 and 3 gives
  // 0.6.
  return count == 0 ? 0.1f : static_cast<float>(count) * 0.2f;
}

void NodeEndResult::OnStart() {
  _score = FindChildPart<eng::Text>(*this, "txt_scores_val");
  _coins = FindChildPart<eng::Text>(*this, "txt_coin_val");
  _reward = FindChildPart<eng::Text>(*this, "txt_reward");
  _btnReward = FindChildPart(*this, "btn_reward");
  _progress = FindChildPart<eng::Slider>(*this, "progressBack");
  _videoTitle = FindChildPart<eng::Text>(*this, "txt_video_title");
}

void NodeEndResult::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  SetPartText(_score.Get(), std::to_string(GameData::Scores));
  SetPartText(_coins.Get(), std::to_string(GameData::TakedCoins));
  // Kept because the run's count is set to zero below, while PayVideo() still needs the amount to
  // show the new total.
  _taked = GameData::TakedCoins;
  SetShown(_btnReward.Get(), true);
  // Only endless arcade runs count blocks; elsewhere the video moves the jem bar.
  SetPartText(_videoTitle.Get(),
              Lang::Get(IsEndlessArcadeRun() ? "txt_result_video" : "txt_result_video_jem"));
  SetPartText(_reward.Get(), IsEndlessArcadeRun()
                                 ? Helper::Signed(RewardBlocks(RunBlocks())) + " x 4"
                                 : std::string("0"));
  // The run's coins are the player's from here on.
  if (PlayerModel* player = Player()) player->Coins += GameData::TakedCoins;
  // Cleared right after the credit and before the save, so showing this node again adds 0 coins.
  GameData::TakedCoins = 0;
  Saver::DoSave();
  if (eng::Slider* bar = _progress.Get())
    bar->SetValue(ProgressFor(OrvData::Get(OrvData::kEndCount)));
  OrvData::interstitialShow();
}

void NodeEndResult::OnHide() {
  _video.Cancel();
  GuiScreen::OnHide();
}

// Pays for one watched result video. Each one moves the stored count up by one, and the one that
// reaches kVideosForJems pays kBonusJems and starts the count again at 0. An endless arcade run
// also earns coins for its blocks.
void NodeEndResult::PayVideo() {
  int count = OrvData::Get(OrvData::kEndCount) + 1;
  int bonus = 0;
  PlayerModel* player = Player();
  if (count >= kVideosForJems) {
    if (player) player->Jems += kBonusJems;
    count = 0;
    bonus = kBonusJems;
  }
  OrvData::Set(OrvData::kEndCount, count);
  if (eng::Slider* bar = _progress.Get()) bar->SetValue(ProgressFor(count));
  // Four times the blocks after clamping, so a run with very few blocks is paid as if it had
  // MixGold of them. If 30 blocks lie within the limits, they pay 120 coins.
  const int coins = IsEndlessArcadeRun() ? 4 * RewardBlocks(RunBlocks()) : 0;
  // The text shows the run's coins plus the reward, for example 50 + 120 = 170, but only the
  // reward is credited, as OnShow() has already added the rest.
  SetPartText(_coins.Get(), std::to_string(_taked + coins));
  if (player) player->Coins += coins;
  Saver::DoSave();
  // One paid video per showing: OnShow() brings the button back.
  SetShown(_btnReward.Get(), false);
  if (coins > 0 || bonus > 0)
    SwitchScreen("message_reward " + std::to_string(coins) + "," + std::to_string(bonus));
}

void NodeEndResult::OnBtnClick(const std::string& btn, ClickAction* action) {
  // Set by the branches that leave the node, so a second press cannot start another way out.
  // Sharing and the video leave it false because the node stays open after them.
  if (_busy) return;
  if (btn == "btn_restart") {
    _busy = true;
    GuiScreen* end = Parent.Get();
    DelayedHideNode();
    if (end) end->DelayedHideNode();
    GameOnLoose(end ? dynamic_cast<EndPopup*>(end)->Game() : nullptr, LooseItemType::Restart);
    ShowBannerUnlessAdsOff();
  } else if (btn == "btn_close" || btn == "btn_home") {
    _busy = true;
    LoadMenuScene();
  } else if (btn == "btn_next") {
    _busy = true;
    const SetModel* set = GameData::SetData();
    // Level counts from 0: in a set of 10 levels, 8 moves on to 9, while 9 is the last and leads
    // to the menu.
    if (set && GameData::Level + 1 < static_cast<int>(set->Levels.size())) {
      ++GameData::Level;
      InterimContext::LoadScene("runner");
    } else {
      LoadMenuScene();
    }
  } else if (btn == "btn_share") {
    Helper::ShareScreen("");
  } else if (btn == "btn_reward") {
    eng::Ref<NodeEndResult> self = this;
    _video.Show(*this, "run result video", [self] {
      if (NodeEndResult* node = self.Get()) node->PayVideo();
    });
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- NodeEndMissionResult -------------------------------------------------------------------

void NodeEndMissionResult::OnShow() {
  GuiScreen::OnShow();
  _busy = false;
  OrvData::interstitialShow();
}

void NodeEndMissionResult::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_busy) return;
  if (btn == "btn_restart") {
    _busy = true;
    // The popup is fetched before the hiding starts and then asked for the game screen that has to
    // restart the run.
    auto* end = dynamic_cast<EndPopup*>(Parent.Get());
    DelayedHideNode();
    if (end) end->DelayedHideNode();
    GameOnLoose(end ? end->Game() : nullptr, LooseItemType::Restart);
    ShowBannerUnlessAdsOff();
  } else if (btn == "btn_close" || btn == "btn_home") {
    _busy = true;
    LoadMenuScene();
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// --- EndPopup -------------------------------------------------------------------------------

GuiScreen* EndPopup::Game() const {
  if (GuiScreen* p = Parent.Get()) return p;
  // The search begins at the parent object because the popup is itself a GuiScreen and would
  // otherwise find itself.
  eng::GameObject* up = GetGameObject()->Parent();
  return up ? up->GetComponentInParent<GuiScreen>() : nullptr;
}

void EndPopup::OnStart() {
  if (eng::GameObject* o = GetNode("node_end")) _nodeEnd = o->GetComponent<NodeEnd>();
  if (eng::GameObject* o = GetNode("node_end_task")) _taskEnd = o->GetComponent<NodeEndTask>();
  if (eng::GameObject* o = GetNode("node_mission_result"))
    _missionResult = o->GetComponent<NodeEndMissionResult>();
  // Reports a broken layout when the popup starts, instead of when a certain kind of run first
  // needs the node.
  for (const char* name : {"node_end", "node_end_task", "node_mission_end", "node_best",
                           "node_result", "node_mission_result"})
    if (!GetNode(name)) Helper::LogError("lose popup: no node \"" + std::string(name) + "\"");
}

void EndPopup::OnShow() {
  GuiScreen::OnShow();
  if (RunnerController* run = GameContext::Controller()) run->CarsSoundPause(true);
  // Without a mission, a run with level data gets the task node and an endless one the plain node.
  // A mission is offered its continue only while ContinueCounter is still 0 or less; after that a
  // loss goes straight to the results.
  if (!GameData::ArcadeMission)
    ShowNode(GameData::LevelData() ? "node_end_task" : "node_end");
  else if (GameData::ContinueCounter <= 0)
    ShowNode("node_mission_end");
  else
    ShowResult();
  TempSaveScores();
}

// Stores an endless arcade score as soon as the popup opens, so it is kept even if the player
// quits before the results. It saves one point less than reached: 500 against a record of 300
// stores 499, and ShowResult() then still finds 500 >= 499 and shows the best-score node. A lower
// score leaves the record alone.
void EndPopup::TempSaveScores() {
  if (!IsEndlessArcadeRun()) return;
  PlayerModel* player = Player();
  if (!player) return;
  const std::string name = GameData::ScoreName();
  const int scores = GameData::Scores - 1;
  if (scores < player->GetScores(name).Scores) return;
  player->SaveScores(name, scores, 0, false, GameData::ContinueCounter, GameData::TakedCoins,
                     RunBlocks());
  Saver::DoSave();
  player->SyncScores();
}

void EndPopup::ShowResult() {
  // The nodes that ask for an answer are switched off first, so none of them stays up together
  // with the results.
  for (const char* name : {"node_end", "node_end_task", "node_mission_end"})
    if (eng::GameObject* o = GetNode(name)) o->SetActive(false);
  PlayerModel* player = Player();
  const std::string name = GameData::ScoreName();
  // An equal score also counts as best. This path ends at the best-score node, whose own button
  // opens "node_result" afterwards.
  if (player && IsEndlessArcadeRun() && GameData::Scores >= player->GetScores(name).Scores) {
    ShowNode("node_best");
    player->SaveScores(name, GameData::Scores, 0, false, GameData::ContinueCounter,
                       GameData::TakedCoins, RunBlocks());
    Saver::DoSave();
    player->SyncScores();
    return;
  }
  ShowNode(GameData::ArcadeMission ? "node_mission_result" : "node_result");
}

// --- registration ---------------------------------------------------------------------------

void RegisterEndPopupComponents() {
  eng::ComponentRegistry::Register<LooseItem>();
  eng::ComponentRegistry::Register<NodeEnd>();
  eng::ComponentRegistry::Register<NodeEndTask>();
  eng::ComponentRegistry::Register<NodeEndBest>();
  eng::ComponentRegistry::Register<NodeEndResult>();
  eng::ComponentRegistry::Register<NodeEndMissionResult>();
  eng::ComponentRegistry::Register<EndPopup>();
}

}  // namespace kelvo
