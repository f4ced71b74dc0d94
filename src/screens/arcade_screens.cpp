/*
 * Builds the arcade side of the menu: a hub with counters, a scrolling list of mission cards and
 * the views inside each card. ALevelsWnd fills a pool of cards from ALevelStorage::Levels, each
 * card shows one of three views by the player's stored stars, and a press travels back through the
 * OnPlay callback to the window. Window and hub both start a run through StartArcadeRun, which
 * sets the shared GameData before the scene loads. Parts are bound by name in Awake or OnStart, so
 * Setup and OnShow can only fill what was found there. A busy flag in each window blocks a second
 * start until it is shown again.
 */
#include "screens/arcade_screens.hpp"

#include <algorithm>
#include <optional>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/res/registry.hpp"
#include "run/game_data.hpp"
#include "screens/achievements_screen.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {

using eng::GameObject;

namespace {

// Depth first: a child is tested before its own descendants, and the starting object itself is
// not. A matching name without a T does not end the search, so a later object of the same name can
// still be found.
template <class T>
T* FindNamed(GameObject& o, std::string_view name) {
  for (std::size_t i = 0; i < o.ChildCount(); ++i) {
    GameObject* ch = o.Child(i);
    if (ch->Name() == name)
      if (T* c = ch->GetComponent<T>()) return c;
    if (T* c = FindNamed<T>(*ch, name)) return c;
  }
  return nullptr;
}

// The first object named `name` under the owner (inactive ones included)
// that has a T; a missing required part is logged with the owner's name.
template <class T>
T* Part(const eng::Component& owner, std::string_view name, bool required = true) {
  GameObject* root = owner.GetGameObject();
  T* found = root ? FindNamed<T>(*root, name) : nullptr;
  if (!found && required)
    Helper::LogError(std::string(owner.TypeName()) + " on \"" + (root ? root->Name() : "?") +
                     "\": no child \"" + std::string(name) + "\" with a " + T::kTypeName);
  return found;
}

GameObject* PartObject(const eng::Component& owner, std::string_view name) {
  GameObject* root = owner.GetGameObject();
  GameObject* o = root ? root->FindDeep(name, true) : nullptr;
  if (!o)
    Helper::LogError(std::string(owner.TypeName()) + " on \"" + (root ? root->Name() : "?") +
                     "\": no child \"" + std::string(name) + "\"");
  return o;
}

// Does nothing when the object is already in the wanted state, so repeated Setup calls do not
// switch it needlessly.
void ShowPart(GameObject* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}
template <class T>
void ShowPart(const eng::Ref<T>& r, bool on) {
  if (T* c = r.Get()) ShowPart(c->GetGameObject(), on);
}
void ShowPart(const eng::Ref<GameObject>& r, bool on) { ShowPart(r.Get(), on); }

void Write(const eng::Ref<eng::Text>& t, const std::string& value) {
  if (eng::Text* text = t.Get()) text->SetText(value);
}

// Reads nothing but the mission's name, which lets ALevelItem::Setup ask about a required mission
// with a model that has only its name filled in.
int StoredStars(const ALevelModel& level) {
  return DataStorage::Player ? DataStorage::Player->GetAScores(level.Name).Scores : 0;
}

void ShowBannerWhenAvailable() {
  if (AdSDK::IsBannerAvailable("")) AdSDK::ShowBanner("", 1);
}

// Both ways into the arcade scene: whatever survival level was chosen
// before, an arcade run has none.
void StartArcadeRun(const std::optional<ALevelModel>& mission, std::string returnScreen) {
  // Each of these is written on every start, so no level or task chosen earlier carries over. An
  // empty mission stands for a run without one.
  GameData::Set = -1;
  GameData::IsSurvive = false;
  GameData::ArcadeTask.reset();
  GameData::UserArcadeTask.reset();
  GameData::ArcadeMission = mission;
  DataLoader::SwitchToArcade();
  MenuContext::ReturnScreen = std::move(returnScreen);
  // Comes last, so that the mode, the mission and the return screen are in place before the scene
  // is loaded.
  InterimContext::LoadScene("arcade");
}

}  // namespace

bool IsMissionDone(const ALevelModel& level) { return StoredStars(level) > 0; }

// --- MissionRewardView -----------------------------------------------------------------

void MissionRewardView::Awake() {
  // All parts are optional here: a view may lack some of them without a log entry, and Setup skips
  // what is absent.
  flyIcon_ = Part<eng::Image>(*this, "fly_icon", false);
  picDone_ = Part<eng::Image>(*this, "pic_done", false);
  coinsVal_ = Part<eng::Text>(*this, "txt_res_coin_val", false);
  jemsVal_ = Part<eng::Text>(*this, "txt_res_jem_val", false);
  scores_ = Part<eng::Text>(*this, "txt_progress", false);
  for (int k = 0; k < 3; ++k)
    starIcons_[static_cast<std::size_t>(k)] =
        Part<eng::Image>(*this, "star" + std::to_string(k), false);
}

int MissionRewardView::Progress(int stored, int star3) {
  // A mission without a third threshold has nothing to divide by, so any star at all counts as
  // complete.
  if (star3 <= 0) return stored > 0 ? 100 : 0;
  // Computed in long long because stored * 100 could overflow an int. The division rounds down: 7
  // of 9 gives 77, and 100 appears only once the third threshold is met.
  const long long p = static_cast<long long>(stored) * 100 / star3;
  return static_cast<int>(std::clamp<long long>(p, 0, 100));
}

void MissionRewardView::Setup(const ALevelModel& level) {
  const std::string& r = level.Reward;
  // At most one of the four shows: an empty Reward means stars, and a name not listed here hides
  // them all. The value is written to both texts below, as only the visible one is seen.
  ShowPart(_fly, r == "fly");
  ShowPart(_coins, r == "coin");
  ShowPart(_jem, r == "jem");
  ShowPart(_stars, r.empty());
  Write(jemsVal_, std::to_string(level.RewardVal));
  Write(coinsVal_, std::to_string(level.RewardVal));
  // The first star icon stands for the whole progress part; without it the percentage and the done
  // mark are left alone too. With thresholds 3, 6, 9 and 7 stored, two stars light up, the text
  // says 77% and the done mark stays hidden.
  if (!starIcons_[0]) return;
  const int stored = StoredStars(level);
  const int thresholds[3] = {level.Star1, level.Star2, level.Star3};
  for (std::size_t k = 0; k < 3; ++k)
    if (eng::Image* star = starIcons_[k].Get()) star->SetEnabled(stored >= thresholds[k]);
  Write(scores_, std::to_string(Progress(stored, level.Star3)) + "%");
  ShowPart(picDone_, stored >= level.Star3);
}

// --- the three card views ------------------------------------------------------------

void MissionViewBase::Awake() {
  rewardRibbon_ = Part<eng::Image>(*this, "reward");
  numberRibbon_ = Part<eng::Image>(*this, "number");
  number_ = Part<eng::Text>(*this, "txt_number");
  requireStars_ = Part<eng::Text>(*this, "txt_stars_val", false);
  reward_ = Part<MissionRewardView>(*this, "reward");
}

void MissionViewBase::SetupCommon(const ALevelModel& level) {
  ShowPart(rewardRibbon_, !level.Reward.empty());
  ShowPart(numberRibbon_, level.Reward.empty());
  Write(number_, level.Name);
  if (MissionRewardView* r = reward_.Get()) r->Setup(level);
}

bool MissionViewBase::LacksStars(const ALevelModel& level) {
  // Uses the stored total, so UpdateALevelStarsVal has to run before the cards are set up, as
  // ALevelsWnd::OnShow does. A ReqStars of 0 means no requirement.
  const int have = DataStorage::Player ? DataStorage::Player->ALevelStars : 0;
  return level.ReqStars > 0 && have < level.ReqStars;
}

void MissionCurrentView::Awake() {
  // The base binds the ribbons, the number and the reward; without this call SetupCommon would
  // have nothing to fill.
  MissionViewBase::Awake();
  btnPlay_ = PartObject(*this, "btn_play");
}

void MissionCurrentView::Setup(const ALevelModel& level) {
  SetupCommon(level);
  ShowPart(_required, LacksStars(level));
  Write(requireStars_, std::to_string(level.ReqStars));
  // Must follow the ShowPart of _required, because CanPlay reads the answer from whether that
  // object is active.
  ShowPart(btnPlay_, CanPlay());
}

bool MissionCurrentView::CanPlay() const {
  const GameObject* required = _required.Get();
  // A card without a requirement part has nothing that could forbid playing.
  return !required || !required->ActiveSelf();
}

void MissionLockView::Awake() {
  MissionViewBase::Awake();
  lock_ = PartObject(*this, "lock");
}

void MissionLockView::Setup(const ALevelModel& level) {
  SetupCommon(level);
  const bool lacks = LacksStars(level);
  ShowPart(_required, lacks);
  Write(requireStars_, std::to_string(level.ReqStars));
  // The lock appears only when the stars suffice and the earlier mission is what holds the card
  // back; otherwise the star requirement takes its place.
  ShowPart(lock_, !lacks);
}

void MissionUnlockView::Setup(const ALevelModel& level) { SetupCommon(level); }

// --- ALevelItem ------------------------------------------------------------------------

void ALevelItem::Awake() {
  lock_ = Part<MissionLockView>(*this, "lock_progress");
  unlock_ = Part<MissionUnlockView>(*this, "unlock");
  current_ = Part<MissionCurrentView>(*this, "current");
  // The handlers hold a ref and not a bare pointer, so a click that arrives after the card is gone
  // does nothing.
  eng::Ref<ALevelItem> self = this;
  auto click = [self](GameObject*) {
    if (ALevelItem* item = self.Get()) item->OnItemClick();
  };
  if (auto* own = GetComponent<eng::Button>()) UIExtensions::SetOnClick(own, click);
  // The play buttons of the current and the done view share the card's own handler. The locked
  // view gets none, as a locked card cannot be played.
  for (eng::Component* view :
       {static_cast<eng::Component*>(current_.Get()), static_cast<eng::Component*>(unlock_.Get())})
    if (view)
      if (GameObject* play = view->GetGameObject()->FindDeep("btn_play", true))
        UIExtensions::SetOnClick(play, click);
}

void ALevelItem::Setup(const ALevelModel& level) {
  model_ = level;
  View view = View::Locked;
  // Tested first, so a finished mission stays open for replay whatever its required mission says.
  if (IsMissionDone(level)) {
    view = View::Done;
  } else if (level.ReqLevel.empty()) {
    view = View::Current;
  } else {
    // A required mission that is not in the list is never done: the card stays locked.
    ALevelModel required;
    required.Name = level.ReqLevel;
    if (IsMissionDone(required)) view = View::Current;
  }
  ShowPart(unlock_, view == View::Done);
  ShowPart(current_, view == View::Current);
  ShowPart(lock_, view == View::Locked);
  // Only the view on show is filled; the other two keep their old contents until they are chosen.
  if (view == View::Done && unlock_) unlock_->Setup(level);
  if (view == View::Current && current_) current_->Setup(level);
  if (view == View::Locked && lock_) lock_->Setup(level);
}

bool ALevelItem::IsCurrent() const {
  const MissionCurrentView* c = current_.Get();
  return c && c->Visible();
}

ALevelItem::View ALevelItem::Shown() const {
  // The state is read back from what is visible instead of being stored, so it cannot differ from
  // what the player sees. With no view visible the answer is None, and a click then does nothing.
  if (const auto* u = unlock_.Get(); u && u->Visible()) return View::Done;
  if (IsCurrent()) return View::Current;
  if (const auto* l = lock_.Get(); l && l->Visible()) return View::Locked;
  return View::None;
}

void ALevelItem::OnItemClick() {
  const View v = Shown();
  // A done mission can be replayed freely, a current one only when its star requirement is met.
  const bool play = v == View::Done || (v == View::Current && current_ && current_->CanPlay());
  if (play && OnPlay) OnPlay(this);
}

// --- ALevelsWnd ------------------------------------------------------------------------

void ALevelsWnd::OnStart() {
  _sample = Part<ALevelItem>(*this, "item");
  _scroller = Part<eng::ScrollRect>(*this, "fon");
  _starsVal = Part<eng::Text>(*this, "txt_stars_count");
}

void ALevelsWnd::OnCreateLevelItem(ALevelItem* item) {
  eng::Ref<ALevelsWnd> self = this;
  item->OnPlay = [self](ALevelItem* it) {
    if (ALevelsWnd* wnd = self.Get()) wnd->OnPlay(it);
  };
}

void ALevelsWnd::OnShow() {
  GuiScreen::OnShow();
  busy_ = false;
  PlayerModel* player = DataStorage::Player;
  // Must come before the cards are set up: their star requirements are checked against this total.
  if (player) player->UpdateALevelStarsVal();
  Write(_starsVal, std::to_string(player ? player->ALevelStars : 0));

  const std::vector<ALevelModel>& levels = ALevelStorage::Levels;
  const int n = static_cast<int>(levels.size());
  Helper::ResizePool(pool_, _sample.Get(), n,
                     [this](ALevelItem* item) { OnCreateLevelItem(item); });
  int current = -1;
  // Bounded by both sizes, so a pool shorter than the list is not overrun.
  for (std::size_t i = 0; i < levels.size() && i < pool_.size(); ++i) {
    ALevelItem* item = pool_[i].Get();
    if (!item) continue;
    item->Setup(levels[i]);
    // Named by mission, so a script or a test can point at one card.
    item->Go().SetName("item_" + levels[i].Name);
    // The centre of the card's slot: with a step of s, card 0 sits at 0.5 s and card 2 at 2.5 s.
    // The content is made n steps wide below, so the last card ends at its edge.
    item->Go().Rect().anchoredPosition.x = kItemStep * (static_cast<float>(i) + 0.5f);
    if (item->IsCurrent()) current = static_cast<int>(i);
  }
  if (eng::ScrollRect* scroll = _scroller.Get()) {
    if (GameObject* content = scroll->content.Get())
      content->Rect().sizeDelta.x = kItemStep * static_cast<float>(n);
    // Scrolls to the current mission's share of the list: index 3 of 12 gives 0.25. With no
    // current card it goes to the far end, and the test for n == 0 also avoids dividing by zero.
    // If several cards are current, the last one counts.
    const float x = current < 0 || n == 0 ? 1.0f : static_cast<float>(current) / n;
    scroll->SetNormalizedPosition({x, scroll->NormalizedPosition().y});
  }
  ShowBannerWhenAvailable();
}

void ALevelsWnd::OnPlay(ALevelItem* item) {
  // Without the flag a second press while the scene is loading would start another run.
  if (busy_ || !item) return;
  busy_ = true;
  // Back from the mission the menu reopens the hub and this list.
  StartArcadeRun(item->Model(), "amap;missions");
}

void ALevelsWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  // The cards answer their own buttons.
  if (btn == "btn_play" || btn.starts_with("item")) return;
  GuiScreen::OnBtnClick(btn, action);
}

// --- AMapWnd ---------------------------------------------------------------------------

void AMapWnd::OnStart() {
  _taskCount = Part<eng::Text>(*this, "txt_task_col");
  _bestScore = Part<eng::Text>(*this, "txt_score", false);
  _missionProgress = Part<eng::Text>(*this, "txt_progress");
  _achieveCount = Part<eng::Text>(*this, "txt_rating_col", false);
  // Looked up directly, so a hub without a badge is not logged as an error.
  if (GameObject* badge = GetGameObject()->FindDeep("fon_rating", true)) _achieveBadge = badge;
}

int AMapWnd::MissionProgress() {
  const std::vector<ALevelModel>& levels = ALevelStorage::Levels;
  if (levels.empty()) return 0;
  // Counts the unbroken run of finished missions from the start of the list and stops at the first
  // gap: with the first three and the fifth of 12 done, the result is 25%.
  std::size_t done = 0;
  while (done < levels.size() && IsMissionDone(levels[done])) ++done;
  return eng::math::RoundToInt(static_cast<double>(done) * 100.0 /
                               static_cast<double>(levels.size()));
}

int AMapWnd::TaskCount() {
  const PlayerModel* player = DataStorage::Player;
  if (!player) return 0;
  int n = 0;
  // The mode decides which list is counted and what finished means: a survival task must hold its
  // full Progress, an arcade task must have Timer at 0.
  if (DataLoader::IsSurvive()) {
    for (const UserTask& t : player->Tasks) n += !t.IsEmpty() && t.Progress >= t.Value;
  } else {
    for (const UserArcadeTask& t : player->ArcadeTasks) n += t.Timer == 0;
  }
  return n;
}

void AMapWnd::OnShow() {
  GuiScreen::OnShow();
  busy_ = false;
  // The hub is the arcade side of the menu: tasks and scores are the arcade's here.
  DataLoader::SwitchToArcade();
  PlayerModel* player = DataStorage::Player;
  if (player) player->UpdateALevelStarsVal();
  // Has to follow SwitchToArcade above, because TaskCount picks its list by the current mode.
  Write(_taskCount, std::to_string(TaskCount()));
  Write(_missionProgress, std::to_string(MissionProgress()) + "%");
  if (_bestScore)
    Write(_bestScore, Lang::Get("txt_val_score", player ? player->GetScores("arcade").Scores : 0));
  const int claimable = ClaimableAchievements();
  Write(_achieveCount, std::to_string(claimable));
  ShowPart(_achieveBadge, claimable > 0);
  ShowBannerWhenAvailable();
}

void AMapWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  // Blocks every button once a run has been started. Otherwise btn_back could switch to the
  // survival side while the arcade scene is loading.
  if (busy_) return;
  if (btn == "arcade") {
    busy_ = true;
    // No mission is passed, and the way back leads to the hub alone, without the mission list on
    // top.
    StartArcadeRun(std::nullopt, "amap");
    return;
  }
  // Leaving the hub leaves the arcade side of the menu.
  if (btn == "btn_back") DataLoader::SwitchToSurvive();
  GuiScreen::OnBtnClick(btn, action);
}

void RegisterArcadeScreenComponents() {
  using eng::ComponentRegistry;
  // MissionViewBase is not registered, as it only serves as the shared base of the three card
  // views.
  ComponentRegistry::Register<MissionRewardView>();
  ComponentRegistry::Register<MissionCurrentView>();
  ComponentRegistry::Register<MissionLockView>();
  ComponentRegistry::Register<MissionUnlockView>();
  ComponentRegistry::Register<ALevelItem>();
  ComponentRegistry::Register<ALevelsWnd>();
  ComponentRegistry::Register<AMapWnd>();
}

}  // namespace kelvo
