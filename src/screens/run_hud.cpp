/*
 * Runs the heads-up display of a run: it turns touch, key and pad input into the shared
 * JoystickAxes and BeeController values and adds speed and dodge points to GameContext::CurScores.
 * GameWnd gathers its parts once in OnStart, picks the controls and panels each time it is shown,
 * and then works frame by frame from HudUpdate. Its nodes (countdown, equipment, pause, lose)
 * decide whether the run is paused, because IsPause looks at what is visible instead of keeping a
 * flag. Dodge pop-ups fly on their own timers and carry the run's number, so one left over from an
 * earlier run cannot score in the next.
 */
#include "screens/run_hud.hpp"

#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "app/timers.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/input.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/layout.hpp"
#include "run/bonuses.hpp"
#include "run/flyer.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "run/world_dressing.hpp"
#include "screens/run_panels.hpp"
#include "screens/tasks_screen.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"

namespace kelvo {
namespace {

using eng::Input;
using eng::Key;

// A controller's stick steers like the on-screen one; a small dead zone
// keeps a resting stick from drifting the flyer.
constexpr float kPadDeadZone = 0.2f;

// These three are looked up at each use and not kept, and callers test the result for null before
// using it.
GameContext* Ctx() { return GameContext::Instance; }
RunnerController* Road() { return GameContext::Controller(); }
PlayerModel* HudPlayer() { return DataStorage::Player; }

// The first object named `name` under `root`, inactive ones included.
eng::GameObject* FindAny(eng::GameObject* root, std::string_view name) {
  return root ? root->FindDeep(name, true) : nullptr;
}

// A missing object and an object without the component both give null, with no log. Need is the
// variant that reports it.
template <class T>
T* FindAnyOf(eng::GameObject* root, std::string_view name) {
  eng::GameObject* o = FindAny(root, name);
  return o ? o->GetComponent<T>() : nullptr;
}

// Reads the node's own active flag, so an open node still counts as shown when one of its parents
// is hidden.
template <class T>
bool NodeShown(const eng::Ref<T>& node) {
  return node && node->GetGameObject()->ActiveSelf();
}

}  // namespace

// --- Joystick ----------------------------------------------------------------------

void Joystick::Awake() {
  // The rest position is taken once, here. Later offsets are measured from it and the knob returns
  // to it, so it must be known before the first Move.
  const eng::Vec3 p = Go().Position();
  startPos_ = {p.x, p.y};
  Setup(axesToUse);
}

// Both axes are cleared because Move writes only the axes in use: after a change from Both to
// OnlyHorizontal, an old AxeY would otherwise keep steering.
void Joystick::Setup(AxisOption option) {
  axesToUse = option;
  useX_ = option == AxisOption::Both || option == AxisOption::OnlyHorizontal;
  useY_ = option == AxisOption::Both || option == AxisOption::OnlyVertical;
  JoystickAxes::AxeX = JoystickAxes::AxeY = 0;
}

// Each axis is cut to whole units and clamped by itself, so the knob's reach is a square and not a
// circle. With a range of 100, a pointer 130.7 right and 40.9 up of the start moves the knob by
// (100, 40), which gives AxeX 1 and AxeY 0, since 0.4 lies inside the dead zone.
void Joystick::Move(eng::Vec2 pointer) {
  const float range = static_cast<float>(MovementRange);
  eng::Vec2 offset;
  if (useX_) offset.x = eng::math::Clamp(std::trunc(pointer.x - startPos_.x), -range, range);
  if (useY_) offset.y = eng::math::Clamp(std::trunc(pointer.y - startPos_.y), -range, range);
  const eng::Vec2 knob = startPos_ + offset;
  Go().SetPosition({knob.x, knob.y, Go().Position().z});
  UpdateVirtualAxes(knob);
}

void Joystick::UpdateVirtualAxes(eng::Vec2 knob) {
  // A range of zero or less would make the division below meaningless, so 1 stands in for it.
  const float range = MovementRange > 0 ? static_cast<float>(MovementRange) : 1.0f;
  const float dx = (knob.x - startPos_.x) / range, dy = (knob.y - startPos_.y) / range;
  // The value is not rescaled beyond the dead zone: with a range of 100, an offset of 49 gives 0
  // and an offset of 50 gives 0.5 at once.
  if (useX_) JoystickAxes::AxeX = std::fabs(dx) < 0.5f ? 0.0f : dx;
  if (useY_) JoystickAxes::AxeY = std::fabs(dy) < 0.5f ? 0.0f : dy;
}

// Passing the rest position makes both differences zero, so the axes in use return to 0 along with
// the knob.
void Joystick::OnPointerUp(eng::PointerEventData&) {
  Go().SetPosition({startPos_.x, startPos_.y, Go().Position().z});
  UpdateVirtualAxes(startPos_);
}

// A stick disabled in the middle of a drag would otherwise leave its last values in the shared
// axes. Both are cleared here, whichever axes the stick uses.
void Joystick::OnDisable() {
  JoystickAxes::AxeX = JoystickAxes::AxeY = 0;
  if (GetGameObject()) Go().SetPosition({startPos_.x, startPos_.y, Go().Position().z});
}

// --- GameWnd: creation and showing -----------------------------------------------------

template <class T>
T* GameWnd::Need(std::string_view name) const {
  // A missing part is logged but does not stop the set-up; the reference stays null and the code
  // that uses the part tests it first.
  T* found = FindAnyOf<T>(GetGameObject(), name);
  if (!found)
    Helper::LogError("screen " + Name() + ": no child \"" + std::string(name) +
                     "\" with the part the HUD needs");
  return found;
}

void GameWnd::OnStart() {
  distVal_ = FindAnyOf<eng::Text>(GetGameObject(), "txt_timer");  // optional
  finish_ = Need<FinishPanel>("node_finish");
  coins_ = Need<CoinsPanel>("node_coin");
  scores_ = Need<ScoresPanel>("score");
  time_ = Need<TimePanel>("time");
  task_ = Need<TaskPanel>("task");
  stars_ = Need<StarsPanel>("mission");
  dodgeSample_ = Need<eng::Text>("txt_dodge");
  if (eng::Text* t = dodgeSample_.Get()) {
    t->SetText("");
    t->Go().SetActive(false);
    // A few pop-ups fly at once; they are made now, not during the run.
    for (int i = 0; i < kDodgePool; ++i)
      if (DodgePop* pop = CloneDodge()) pop->text->Go().SetActive(false);
  }
  bonusSample_ = Need<BonusItem>("boost");
  if (!bonusSample_) {
    // The timed bonuses live in their items: without the panel's template
    // they still run, on items nobody sees.
    eng::GameObject* blank = eng::GameObject::Create("boost", GetGameObject());
    blank->Rect();
    bonusSample_ = blank->AddComponent<BonusItem>();
  }
  if (RunnerController* road = Road())
    road->Bonuses().Setup(bonusSample_.Get());
  else
    Helper::LogError("screen " + Name() + ": created without a run to hand its bonus panel to");
  guiNode_ = FindAny(GetGameObject(), "gui");
  if (!guiNode_) Helper::LogError("screen " + Name() + ": no child \"gui\"");

  nodeStart_ = GetNode<StartNode>();
  nodeTaskPause_ = GetNode<PauseTaskNode>();
  nodeBuy_ = GetNode<BuyEquipNode>();
  // PauseTaskNode derives from PauseNode, so a lookup by the base type can find it too. It is
  // ruled out explicitly, and the first plain pause node wins.
  for (const auto& n : _nodes)
    if (eng::GameObject* o = n.Get()) {
      auto* pause = o->GetComponent<PauseNode>();
      if (pause && !o->GetComponent<PauseTaskNode>() && !nodePause_) nodePause_ = pause;
      if (o->Name() == "node_lose") nodeLose_ = o->GetComponent<GuiScreen>();
    }
  if (!nodeStart_) Helper::LogError("screen " + Name() + ": no start node");
  if (!nodePause_) Helper::LogError("screen " + Name() + ": no pause node");
  if (!nodeLose_) Helper::LogError("screen " + Name() + ": no lose popup \"node_lose\"");
  if (!nodeBuy_) Helper::LogError("screen " + Name() + ": no equipment node");

  // Sets the earliest time for an interstitial after a loss; ShowLose moves it on after each one
  // it asks for.
  loseAdv_ = Helper::TimeStamp() + kFirstLoseAdv;
}

// The left and right sets hold children of the same names, so the parts are looked up from the
// chosen set only. When neither set exists the whole screen is searched instead. The other set
// must be hidden before the bars are fetched, because that lookup takes active objects.
void GameWnd::ChooseControls() {
  const bool left = HudPlayer() && HudPlayer()->IsLeft;
  eng::GameObject* chosen = FindAny(GetGameObject(), left ? "left" : "right");
  if (eng::GameObject* other = FindAny(GetGameObject(), left ? "right" : "left"))
    other->SetActive(false);
  eng::GameObject* from = GetGameObject();
  if (chosen) {
    chosen->SetActive(true);
    from = chosen;
  }
  joy_ = FindAnyOf<Joystick>(from, "btn");
  btnNitro_ = FindAnyOf<TouchCatcher>(from, "btn_nitro");
  btnBreak_ = FindAnyOf<TouchCatcher>(from, "btn_break");
  joyArcade_ = FindAny(from, "arcade");
  joySurvive_ = FindAny(from, "survival");
  // The bars belong to the controls shown: the first active ones of the screen.
  nitro_ = GetChild<eng::Image>("pb_nitro");
  break_ = GetChild<eng::Image>("pb_break");
  if (!joy_) Helper::LogError("screen " + Name() + ": no stick \"btn\"");
}

// Matches the panels to the kind of run. Outside survival, an arcade mission without level data
// shows coins but no scores, and its stars appear only when the mission has no special Reward.
// Task and stars panels are filled only when they are shown.
void GameWnd::ShowPanels() {
  const LevelModel* level = GameData::LevelData();
  const bool arcade = DataLoader::IsArcade();
  if (finish_) finish_->SetVisible(level != nullptr);
  if (coins_) coins_->SetVisible(GameData::IsSurvive || (arcade && !level));
  if (scores_)
    scores_->SetVisible(GameData::IsSurvive || (arcade && !level && !GameData::ArcadeMission));
  if (time_) time_->SetVisible(false);
  if (task_) {
    task_->SetVisible(GameData::ArcadeTask.has_value());
    if (GameData::ArcadeTask) task_->Setup();
  }
  if (stars_) {
    const bool on = GameData::ArcadeMission && GameData::ArcadeMission->Reward.empty();
    stars_->SetVisible(on);
    if (on) stars_->Setup();
  }
}

// The option is also kept in option_, because ReadKeys falls back on it when there is no stick and
// OnShow uses it to choose between the survival and arcade graphics.
void GameWnd::SetupStick(Joystick::AxisOption option) {
  option_ = option;
  if (Joystick* j = joy_.Get()) j->Setup(option);
}

void GameWnd::OnShow() {
  GuiScreen::OnShow();
  // Coming back to the HUD while the lose popup is open changes nothing.
  if (NodeShown(nodeLose_)) return;
  HideNodes();
  if (eng::GameObject* gui = guiNode_.Get()) gui->SetActive(true);
  ChooseControls();
  ShowPanels();
  if (GameContext* ctx = Ctx()) ctx->SwitchMusic(true);

  // Survival runs and arcade tasks steer sideways only; other arcade runs use both axes. The stick
  // must already have been found by ChooseControls.
  const bool sideways = !DataLoader::IsArcade() || GameData::ArcadeTask.has_value();
  SetupStick(sideways ? Joystick::AxisOption::OnlyHorizontal : Joystick::AxisOption::Both);

  PlayerModel* player = HudPlayer();
  // Each question clears its flag before leaving for its screen, so the next showing of the HUD
  // moves on to the following branch. A player due both sees "controls", then "joystick", and only
  // the third showing reaches ShowStart.
  if (askControl_ && player && player->AskControll) {
    askControl_ = false;
    if (eng::GameObject* gui = guiNode_.Get()) gui->SetActive(false);
    SwitchScreen("controls");
  } else if (showTapjoy_ && player && player->ShowTapJoy) {
    showTapjoy_ = false;
    if (eng::GameObject* gui = guiNode_.Get()) gui->SetActive(false);
    SwitchScreen("joystick");
  } else {
    if (eng::GameObject* o = joySurvive_.Get())
      o->SetActive(option_ == Joystick::AxisOption::OnlyHorizontal);
    if (eng::GameObject* o = joyArcade_.Get()) o->SetActive(option_ == Joystick::AxisOption::Both);
    ShowStart();
    if (AdSDK::IsBannerAvailable("")) AdSDK::ShowBanner("", 1);
  }
  // Showing the run allows the rate prompt of the results once more.
  eng::Prefs::SetInt("Orvdata_RRR_IsShow", 0);
}

// --- GameWnd: the run ---------------------------------------------------------------

bool GameWnd::AnyNodeVisible() const {
  return NodeShown(nodeStart_) || NodeShown(nodeBuy_) || NodeShown(nodePause_) ||
         NodeShown(nodeLose_) || NodeShown(nodeTaskPause_);
}

// Also true when there is no manager or another screen is current, so a screen on top pauses the
// run without any node being open.
bool GameWnd::IsPause() const {
  ScreenManager* m = Manager.Get();
  if (!m || m->CurScreen() != this) return true;
  return AnyNodeVisible();
}

// The task pause is used only during an arcade task and only if that node exists; otherwise the
// plain pause node serves, which may be null.
GuiScreen* GameWnd::NodePause() const {
  if (GameData::ArcadeTask && nodeTaskPause_) return nodeTaskPause_.Get();
  return nodePause_.Get();
}

// Arcade runs start at once. In survival the start node's countdown calls GameStart when it ends,
// and only without that node is the flyer started from here. Scores and statistics are zeroed in
// either case.
void GameWnd::ShowStart() {
  RunnerController* road = Road();
  if (DataLoader::IsArcade()) {
    if (road) {
      road->Bee().SetVisible(true);
      road->Bee().GameStart();
    }
  } else if (StartNode* start = nodeStart_.Get()) {
    ShowNode(start, "");
  } else if (road) {
    road->Bee().SetVisible(true);
    road->Bee().GameStart();
  }
  if (ScoresPanel* s = scores_.Get()) s->Reset();
  if (GameContext* ctx = Ctx()) ctx->CurScores = 0;
  GameData::Reset();
  speedScores_ = 0;
  // A new number makes dodge pop-ups still in flight from the previous run fail their check, so
  // they add nothing to the fresh score.
  ++runId_;
  stats_ = RunHudStats{};
}

void GameWnd::ShowPause() {
  // Already paused (the countdown, a node or a screen on top): nothing to do;
  // the music stays as the cover left it.
  if (IsPause()) return;
  if (GameContext* ctx = Ctx()) ctx->SwitchMusic(false);
  if (GuiScreen* node = NodePause()) ShowNode(node, "");
  Saver::DoSave();
  if (RunnerController* road = Road()) road->CarsSoundPause(true);
}

// Undoes the music and car sound changes of ShowPause. It does not close the pause node; callers
// do that themselves.
void GameWnd::OnResume() {
  if (GameContext* ctx = Ctx()) ctx->SwitchMusic(true);
  if (RunnerController* road = Road()) road->CarsSoundPause(false);
}

void GameWnd::ShowLose() {
  ++stats_.loses;
  if (GameContext* ctx = Ctx()) ctx->SwitchMusic(false);
  if (GuiScreen* lose = nodeLose_.Get())
    ShowNode(lose, "");
  else
    Helper::LogError("screen " + Name() + ": the flyer crashed and there is no lose popup");
  Saver::DoSave();
  PlayerModel* player = HudPlayer();
  if (player && player->OffAdv) return;
  const std::uint32_t now = Helper::TimeStamp();
  // The comparison is strict and the limit moves on only when an ad is asked for, so several
  // losses within kLoseAdvPause bring one request at most.
  if (loseAdv_ < now) {
    loseAdv_ = now + kLoseAdvPause;
    Helper::Log("game: interstitial asked on losing");
    AdsManager::Instance()->ShowInter();
  }
}

void GameWnd::OnLoose(LooseItemType type) {
  RunnerController* road = Road();
  PlayerModel* player = HudPlayer();
  const auto& prices = DataStorage::Params.RibbonPrice;
  // Entry 0 is the base price in coins and entry 1 the one in jems; an entry missing from the list
  // is passed on as 0. ContinueCounter goes in too, so the price can depend on it.
  auto price = [&](std::size_t i) {
    return OrvData::GetCountDouble(i < prices.size() ? prices[i] : 0, GameData::ContinueCounter);
  };
  switch (type) {
    case LooseItemType::ContinueMoney:
    case LooseItemType::ContinueJems: {
      const bool coins = type == LooseItemType::ContinueMoney;
      if (player)
        player->Pay(coins ? ResType::Coin : ResType::Jem, price(coins ? 0 : 1), ResPlace::Continue,
                    "pay");
      Saver::DoSave();
      if (road) {
        road->Bee().ShowIDDQD(0);
        road->Bee().SetStartSpeed();
      }
      break;
    }
    case LooseItemType::ContinueAd:
      ++GameData::EndlessVideoCount;
      if (road) {
        road->Bee().ShowIDDQD(2.5f);
        road->Bee().SetStartSpeed();
      }
      break;
    // A restart takes no payment. Like the continues, it then goes through the shared ending
    // below, which shows the flyer and switches car sounds and music back on.
    case LooseItemType::Restart:
      RestartRace();
      break;
  }
  if (road) {
    road->Bee().SetVisible(true);
    road->CarsSoundPause(false);
  }
  if (GameContext* ctx = Ctx()) ctx->SwitchMusic(true);
}

// Sets the run back before the road is loaded again, and removes day-time tweens first so that
// none from the old run keeps going over the new one. In arcade runId_ rises twice, here and in
// ShowStart, which does no harm because flights only test whether the number is still equal.
void GameWnd::RestartRace() {
  TimersManager::RemoveAllByType<TweenDayTime>();
  GameContext* ctx = Ctx();
  if (ctx) ctx->CurScores = 0;
  GameData::Reset();
  if (ScoresPanel* s = scores_.Get()) s->Reset();
  speedScores_ = 0;
  ++runId_;
  stats_ = RunHudStats{};
  if (ctx) ctx->LoadRoad();  // the same level, set up afresh
  if (DataLoader::IsArcade()) ShowStart();
  if (GameData::ArcadeMission) InterimContext::LoadScene("arcade");
  if (ctx) ctx->SwitchMusic(true);
}

void GameWnd::ShowShop() {
  if (BuyEquipNode* buy = nodeBuy_.Get()) ShowNode(buy, "");
}

// Closing the equipment node goes through ShowStart, so it begins a run with zeroed scores and
// does not resume the one before it.
void GameWnd::OnCloseBuy() {
  ShowStart();
  if (RunnerController* road = Road()) road->CarsSoundPause(false);
}

void GameWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_purchase" || btn == "btn_equip") {
    ShowShop();
  } else if (btn == "btn_pause") {
    ShowPause();
    if (!HudPlayer() || !HudPlayer()->OffAdv) AdsManager::Instance()->ShowInter();
  } else if (btn == "btn_menu") {
    InterimContext::LoadScene("menu");
  } else if (btn == "btn_restart") {
    RestartRace();
  } else {
    GuiScreen::OnBtnClick(btn, action);
  }
}

// Gives false and leaves both outputs untouched when there is no stick or it is not active in the
// scene.
bool GameWnd::StickRest(eng::Vec2& canvas, float& range) const {
  Joystick* j = joy_.Get();
  if (!j || !j->GetGameObject()->ActiveInHierarchy()) return false;
  canvas = j->StartPos();
  range = static_cast<float>(j->MovementRange);
  return true;
}

// --- GameWnd: per frame -----------------------------------------------------------------

void GameWnd::ReadKeys() {
  float& x = JoystickAxes::AxeX;
  float& y = JoystickAxes::AxeY;
  if (Input::GetKey(Key::Left)) x = -1;
  if (Input::GetKey(Key::Right)) x = 1;  // after Left: both held steer right
  // Releases are handled after held keys, so the frame of a release sets 0 even if the opposite
  // key is down. That key takes over again in the next frame.
  if (Input::GetKeyUp(Key::Left) || Input::GetKeyUp(Key::Right)) x = 0;
  // Up and Down steer only a stick that uses both axes.
  const Joystick* joy = joy_.Get();
  const bool both = (joy ? joy->axesToUse : option_) == Joystick::AxisOption::Both;
  if (both) {
    if (Input::GetKey(Key::Down)) y = -1;
    if (Input::GetKey(Key::Up)) y = 1;
    if (Input::GetKeyUp(Key::Down) || Input::GetKeyUp(Key::Up)) y = 0;
  }
  const float sx = Input::GetAxis(eng::Axis::Horizontal);
  const float sy = both ? Input::GetAxis(eng::Axis::Vertical) : 0.0f;
  // Beyond the dead zone the pad overrides keys and touch, unscaled: 0.15 counts as rest, while
  // 0.5 steers with 0.5.
  const bool pad = std::fabs(sx) > kPadDeadZone || std::fabs(sy) > kPadDeadZone;
  if (pad) {
    x = std::fabs(sx) > kPadDeadZone ? sx : 0;
    if (both) y = std::fabs(sy) > kPadDeadZone ? sy : 0;
  } else if (padSteering_) {
    x = 0;
    if (both) y = 0;
  }
  // Remembering the last frame lets the axes be zeroed just once, when the pad comes to rest.
  // Zeroing them whenever the pad is idle would wipe out the touch stick's values in every frame.
  padSteering_ = pad;

  const TouchCatcher* nitro = btnNitro_.Get();
  const TouchCatcher* brake = btnBreak_.Get();
  BeeController::Break =
      (brake && brake->IsDown()) || Input::GetKey(Key::LeftControl) || Input::GetKey(Key::PadB);
  BeeController::Nitro =
      (nitro && nitro->IsDown()) || Input::GetKey(Key::Space) || Input::GetKey(Key::PadA);

  // Escape, P and the controller's Start pause the run and resume it again.
  if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P) ||
      Input::GetKeyDown(Key::PadStart)) {
    // Resuming needs the pause node itself to be visible and not already closing, so these keys do
    // nothing during the countdown, in the shop or on the lose popup.
    GuiScreen* pause = NodePause();
    if (!IsPause()) {
      OnBtnClick("btn_pause", nullptr);
    } else if (pause && pause->Visible() && !pause->IsWaitingSwitch()) {
      pause->DelayedHideNode();
      OnResume();
    }
  }
}

// Speed above zero_score_speed earns points over time, and the fraction is carried between frames.
// With 12 over the limit and dt 0.05 each frame adds 0.6: the second reaches 1.2, pays 1 point (2
// with X2) and keeps 0.2.
void GameWnd::AddSpeedScores(float dt) {
  RunnerController* road = Road();
  GameContext* ctx = Ctx();
  if (!road || !ctx || !road->IsRunning()) return;
  const float z = road->Bee().Params().zero_score_speed;
  const float v = road->Bee().CurVel();
  if (v <= z) return;
  speedScores_ += dt * (v - z);
  if (speedScores_ > 1) {
    const float whole = std::floor(speedScores_);
    speedScores_ -= whole;
    const int points = static_cast<int>(whole) * (road->Bonuses().IsActive(BonusType::X2) ? 2 : 1);
    ctx->CurScores += points;
    stats_.speedPoints += points;
  }
}

// Keys are read first, so a pause pressed in this frame already stops the speed points. CurScores
// is copied to GameData::Scores afterwards, and the time text and gui node are touched only when
// their value changes.
void GameWnd::HudUpdate(float dt) {
  ReadKeys();
  if (!IsPause()) AddSpeedScores(dt);
  RunnerController* road = Road();
  if (road) {
    if (eng::Image* n = nitro_.Get()) n->SetFillAmount(road->GetNitro());
    if (eng::Image* b = break_.Get()) b->SetFillAmount(road->GetBreak());
  }
  ShowDodge();
  if (GameContext* ctx = Ctx()) GameData::Scores = ctx->CurScores;
  if (eng::Text* t = distVal_.Get(); t && road && road->GetCurTime() != shownTime_) {
    shownTime_ = road->GetCurTime();
    t->SetText(std::to_string(shownTime_));
  }
  if (eng::GameObject* gui = guiNode_.Get()) {
    const bool on = !IsPause();
    if (gui->ActiveSelf() != on) gui->SetActive(on);
  }
}

// --- dodge pop-ups ----------------------------------------------------------------

void GameWnd::ShowDodge() {
  RunnerController* road = Road();
  if (!road) return;
  // Takes waiting dodges until one with a negative first value marks the end. Skipped dodges still
  // move the loop on, because continue runs its step expression.
  for (auto d = road->GetDodge(); d.first > -0.5f; d = road->GetDodge()) {
    ++stats_.dodges;
    // In an arcade task only dodges that fit the task give a pop-up, and a task of another kind
    // gives none. They are still counted in stats_.dodges.
    if (DataLoader::IsArcade() && GameData::UserArcadeTask) {
      const ArcadeTaskModel& task = GameData::UserArcadeTask->Task;
      if (!task.IsDodge()) continue;
      const bool fits = task.Type == ArcadeTaskType::DodgeScores ||
                        (task.Type == ArcadeTaskType::DodgeBike && d.second == CarType::Bike) ||
                        (task.Type == ArcadeTaskType::DodgeCar && d.second == CarType::Car) ||
                        (task.Type == ArcadeTaskType::DodgeBus && d.second == CarType::Bus);
      if (!fits) continue;
    }
    // With 10 dodge scores a factor of 1.2 gives 12 points, while 0.04 rounds to 0 and shows
    // nothing.
    const int points = eng::math::RoundToInt(d.first * static_cast<float>(road->GetDodgeScores()));
    if (points <= 0) continue;
    LaunchDodge(points);
  }
}

// With the sample at sibling 4 and two clones in the pool, the new one goes to 4 + 2 + 1 = 7,
// right behind them. Callers use the returned pointer at once and do not hold it across another
// clone.
GameWnd::DodgePop* GameWnd::CloneDodge() {
  eng::Text* sample = dodgeSample_.Get();
  if (!sample) return nullptr;
  eng::Text* t = Helper::Clone<eng::Text>(sample, sample->GetGameObject()->Parent());
  if (!t) return nullptr;
  // The pop-ups sit together right after their sample, under the pause and
  // lose nodes that follow it, so a pause shade covers them too.
  t->Go().SetSiblingIndex(sample->Go().SiblingIndex() + static_cast<int>(dodgePool_.size()) + 1);
  dodgePool_.push_back({t, std::make_unique<DodgeFlight>(*this, t)});
  return &dodgePool_.back();
}

// An inactive text means a free slot, since a flight hides its text as its last step. When all are
// flying the pool grows, and a slot whose text was destroyed is passed over.
GameWnd::DodgePop* GameWnd::DodgeFromPool() {
  for (DodgePop& p : dodgePool_)
    if (eng::Text* t = p.text.Get(); t && !t->GetGameObject()->ActiveSelf()) return &p;
  return CloneDodge();
}

void GameWnd::LaunchDodge(int points) {
  stats_.dodgeShown += points;
  DodgePop* slot = DodgeFromPool();
  if (!slot) return;
  eng::Text* text = slot->text.Get();
  eng::GameObject* pop = text->GetGameObject();
  pop->SetActive(true);
  text->SetText(Helper::Signed(points));
  // The slot's previous flight faded this text to 0, so a reused pop-up would stay invisible
  // without this.
  text->CrossFadeAlpha(1, 0);
  // The pop-up rises from the flyer as it is drawn.
  eng::Vec3 from = dodgeSample_->Go().Position();
  if (RunnerController* road = Road())
    if (eng::Camera* cam = eng::Camera::Main()) {
      const eng::Vec3 s = cam->WorldToScreenPoint(road->Bee().Position());
      // Only a flyer in front of the camera has a usable screen point; otherwise the pop-up starts
      // at the sample's position.
      if (s.z > 0) {
        const eng::Vec2 c = eng::UILayout::ScreenToCanvas({s.x, s.y});
        from = {c.x, c.y + 70, from.z};
      }
    }
  pop->SetPosition(from);
  // The newest pop-up is drawn over the older ones (last of their block).
  pop->SetSiblingIndex(dodgeSample_->Go().SiblingIndex() + static_cast<int>(dodgePool_.size()));
  slot->flight->Launch(points, runId_, scores_ ? scores_->GetGameObject() : nullptr);
}

// --- DodgeFlight ----------------------------------------------------------------------

namespace {
constexpr float kDodgeSoundDelay = 0.2f;
constexpr float kDodgeRise = 1.2f;
constexpr float kDodgeFade = 0.3f;
constexpr float kDodgeHide = 0.1f;
}  // namespace

void DodgeFlight::Launch(int points, int run, eng::GameObject* to) {
  points_ = points;
  run_ = run;
  to_ = to;
  // Kept apart from to_, so a scores panel destroyed during the flight is not mistaken for one
  // that was never there.
  rises_ = to != nullptr;
  if (to) endPos_ = to->Position();
  Begin(kSound, kDodgeSoundDelay);
  TimersManager::Add(this);
}

// Clearing begun_ makes the new step do its one-time preparation on its first update.
void DodgeFlight::Begin(int step, float duration) {
  step_ = step;
  timer_ = duration;
  duration_ = duration;
  begun_ = false;
}

void DodgeFlight::Next() {
  // Listed in step order, with 0 for the score step. The points land about 0.2 + 1.2 = 1.4 seconds
  // after launch, and the slot is free again after about 1.8.
  static constexpr float kDurations[kSteps] = {kDodgeSoundDelay, kDodgeRise, 0, kDodgeFade,
                                               kDodgeHide};
  const int next = step_ + 1;
  if (next >= kSteps)
    step_ = kSteps;
  else
    Begin(next, kDurations[next]);
}

// Gives true when the step is over and puts its progress from 0 to 1 into t; 0.1 seconds into a
// 0.3 second step t is about 0.33. A remainder under 0.001 counts as finished, so a step of no
// length ends at once and never reaches the division.
bool DodgeFlight::CountDown(float dt, float& t) {
  timer_ -= dt;
  if (timer_ < 0.001f) timer_ = -1;
  const bool ended = timer_ < 0;
  t = ended ? 1.0f : eng::math::Clamp01((duration_ - timer_) / duration_);
  return ended;
}

// In each case a return stays in the step and a break moves on to the next, so one update finishes
// at most one step. A destroyed text does not end the flight: its points are still paid.
void DodgeFlight::DoUpdate(float dt) {
  if (IsDone()) return;
  eng::Text* text = text_.Get();
  eng::GameObject* pop = text ? text->GetGameObject() : nullptr;
  float t = 0;
  switch (step_) {
    case kSound:
      if (!CountDown(dt, t)) return;
      if (RunnerController* r = Road())
        if (PlayerSounds* s = r->Bee().Sounds()) s->Play("dodge");
      break;
    case kRise:
      if (!rises_) {
        // No scores panel: the pop-up waits where it is.
        if (!CountDown(dt, t)) return;
        break;
      }
      if (!pop) break;  // gone: the flight goes on without it
      if (!begun_) {
        begun_ = true;
        startPos_ = pop->Position();
      }
      {
        const bool ended = CountDown(dt, t);
        // A panel destroyed on the way leaves its last position as the end.
        if (eng::GameObject* to = to_.Get()) endPos_ = to->Position();
        pop->SetPosition(ended ? endPos_ : eng::math::Lerp(startPos_, endPos_, t));
        if (!ended) return;
      }
      break;
    case kScore: {
      (void)CountDown(dt, t);  // no length: it ends on its first update
      GameContext* ctx = Ctx();
      RunnerController* r = Road();
      // Points are dropped when the run has changed since launch. X2 is checked on landing and not
      // at the dodge, so a pop-up showing +12 adds 24 if the bonus is active by then.
      if (!ctx || !r || hud_.runId_ != run_) break;
      const int add = points_ * (r->Bonuses().IsActive(BonusType::X2) ? 2 : 1);
      ctx->CurScores += add;
      hud_.stats_.dodgePoints += add;
      break;
    }
    case kFade:
      if (!text) break;
      if (!begun_) {
        begun_ = true;
        text->CrossFadeAlpha(0, duration_);
      }
      if (!CountDown(dt, t)) return;
      break;
    case kHide:
      if (!pop) break;  // destroyed: nothing left to hide
      if (!CountDown(dt, t)) return;
      // Hiding the text is also what hands the slot back to DodgeFromPool.
      pop->SetActive(false);
      break;
    default:
      break;
  }
  Next();
}

// --- StartNode ------------------------------------------------------------------------

void StartNode::OnStart() {
  // The order matters: Countdown shows the images by index, from "3" to "go".
  static constexpr const char* kNames[] = {"3", "2", "1", "go"};
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    starts_[i] = FindAnyOf<eng::Image>(GetGameObject(), kNames[i]);
    if (!starts_[i])
      Helper::LogError("screen node " + Name() + ": no countdown image \"" + kNames[i] + "\"");
  }
  achievDesc_ = FindAnyOf<eng::Text>(GetGameObject(), "txt_achiv");
  achievIcon_ = FindAnyOf<eng::Image>(GetGameObject(), "icon_achiv");
}

void StartNode::OnShow() {
  GuiScreen::OnShow();
  game_ = Parent.Get() ? Parent->GetComponent<GameWnd>() : nullptr;
  const LevelModel* level = GameData::LevelData();
  if (eng::Text* desc = achievDesc_.Get()) {
    desc->Go().SetActive(level != nullptr);
    if (level) {
      const std::string type(eng::EnumToName(level->Achiev));
      desc->SetText(Lang::Get("achiev_" + type, level->AchievVal));
      if (eng::Image* icon = achievIcon_.Get()) {
        icon->sprite = ResStorage::GetSprite("icons/achievs/" + type);
        const bool done = HudPlayer() && HudPlayer()->GetScores(level->Name).IsComplete;
        // The icon stays grey until the stored result for this level is complete, and also when
        // there is no player.
        icon->grey = !done;
      }
    }
  }
  if (eng::Image* icon = achievIcon_.Get()) icon->Go().SetActive(level != nullptr);
  // Showing the node again must not leave two countdowns running, as each would call GameStart.
  StopAllRoutines();
  StartRoutine(Countdown());
}

void StartNode::ShowAlone(int index) {
  for (std::size_t i = 0; i < starts_.size(); ++i)
    if (eng::Image* img = starts_[i].Get()) {
      const bool on = static_cast<int>(i) == index;
      img->Go().SetActive(on);
      if (!on) continue;
      // An earlier countdown left the image or its group faded out, so both are set back to full
      // before this picture is shown.
      img->CrossFadeAlpha(1, 0);
      if (auto* group = img->GetComponent<eng::CanvasGroup>()) group->alpha = 1;
    }
}

void StartNode::FadeOut(int index) {
  eng::Image* img = starts_[static_cast<std::size_t>(index)].Get();
  if (!img) return;
  // A picture with a label fades as one group.
  if (auto* group = img->GetComponent<eng::CanvasGroup>())
    TweenFade::Create(kFade, group, 0);
  else
    img->CrossFadeAlpha(0, kFade);
}

void StartNode::SetEquipInteractable(bool on) {
  if (auto* b = FindAnyOf<eng::Button>(GetGameObject(), "btn_equip")) b->interactable = on;
}

// The four pictures take 0.6 + 3 × 0.4 seconds of showing and 4 × 0.3 of fading, 3 seconds in all.
// The flyer is hidden meanwhile and GameStart is called only at the end. The equipment button is
// switched off before the node closes, so it cannot be used while the node goes away.
eng::Routine StartNode::Countdown() {
  counting_ = true;
  SetEquipInteractable(true);
  if (RunnerController* road = Road()) road->Bee().SetVisible(false);
  for (int i = 0; i < 4; ++i) {
    ShowAlone(i);
    co_await eng::WaitForSeconds(i == 0 ? 0.6f : 0.4f);
    FadeOut(i);
    co_await eng::WaitForSeconds(0.3f);
  }
  counting_ = false;
  SetEquipInteractable(false);
  DelayedHideNode();
  if (RunnerController* road = Road()) {
    road->Bee().SetVisible(true);
    road->Bee().GameStart();
  }
}

void StartNode::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn != "btn_equip") {
    GuiScreen::OnBtnClick(btn, action);
    return;
  }
  // Without this the countdown would run on and start the flyer behind the equipment node. A
  // stopped routine never reaches its own ending, so counting_ is cleared by hand.
  StopAllRoutines();
  counting_ = false;
  GameWnd* game = game_.Get();
  SetVisible(false);
  if (game) game->ShowShop();
}

// --- pause nodes ------------------------------------------------------------------------

void PauseNode::OnShow() {
  GuiScreen::OnShow();
  // Stays null when the parent is not a GameWnd, which is why the button handler tests it.
  game_ = Parent.Get() ? Parent->GetComponent<GameWnd>() : nullptr;
}

void PauseNode::OnBtnClick(const std::string& btn, ClickAction* action) {
  GameWnd* game = game_.Get();
  if (btn == "btn_equip") {
    if (game) game->ShowShop();
    SetVisible(false);
  } else if (btn == "btn_restart") {
    DelayedHideNode();
    if (game) game->OnLoose(LooseItemType::Restart);
    if (RunnerController* road = Road()) road->CarsSoundPause(false);
  } else if (btn == "btn_home") {
    InterimContext::LoadScene("menu");
  } else {
    // Buttons not named above get the base handling first, and the run's music and car sounds then
    // come back through OnResume.
    GuiScreen::OnBtnClick(btn, action);
    if (game) game->OnResume();
  }
}

void PauseTaskNode::OnStart() {
  eng::GameObject* view = GetGameObject()->FindDeep("fon_lock", true);
  task_ = view ? view->GetComponent<ProgressTaskView>() : nullptr;
  if (!task_) Helper::LogError("screen node " + Name() + ": no task view \"fon_lock\"");
}

// The view is filled anew at each showing, so it presents the task as it stands at this pause.
void PauseTaskNode::OnShow() {
  PauseNode::OnShow();
  if (ProgressTaskView* view = task_.Get(); view && GameData::UserArcadeTask)
    view->Setup(*GameData::UserArcadeTask, true);
}

// --- registration ------------------------------------------------------------------------

void RegisterRunHudComponents() {
  eng::ComponentRegistry::Register<Joystick>();
  eng::ComponentRegistry::Register<GameWnd>();
  eng::ComponentRegistry::Register<StartNode>();
  eng::ComponentRegistry::Register<PauseNode>();
  eng::ComponentRegistry::Register<PauseTaskNode>();
}

}  // namespace kelvo
