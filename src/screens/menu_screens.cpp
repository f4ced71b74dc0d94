/*
 * Runs the menu's choice of what to play, from the main menu through the dragged map to a set's
 * level list, and draws the currency bar, the set scenery and a leaderboard row. Progress is read
 * from DataStorage::Player and turned into badges, stars and locks when a screen is shown. The
 * choice travels in shared state: the map writes GameData::Set, the level list reads it and adds
 * GameData::Level and IsSurvive, and MenuContext::ReturnScreen records where to come back to.
 * These values have to be written before the screen switch or the load of the "runner" scene that
 * uses them. GuiSet follows the level list by polling it every frame.
 */
#include "screens/menu_screens.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/menu_focus.hpp"
#include "data/data_storage.hpp"
#include "platform/bridge/browser.hpp"
#include "platform/core/input.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/layout.hpp"
#include "run/flyer.hpp"
#include "run/game_data.hpp"
#include "run/world_dressing.hpp"
#include "screens/menu_stage.hpp"
#include "screens/messages.hpp"
#include "screens/screen_parts.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"

#ifndef KELVO_VERSION
// Fallback for a build that doesn't define the version; the main menu then shows "v0".
#define KELVO_VERSION "0"
#endif

namespace kelvo {

namespace {

// Returns a reference so that MapWnd::Move can shift its parallax layers in place. The object is
// expected to have a rect, as there is no HasRect() test here.
float& LocalX(eng::GameObject* o) { return o->Rect().anchoredPosition.x; }

// The number after `prefix` in `name` ("btn_play12" -> 12), or -1.
int NumberAfter(std::string_view name, std::string_view prefix) {
  // A name that is just the prefix gives -1, so a plain "btn_play" is not taken for a numbered
  // button.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
  int v = -1;
  auto tail = name.substr(prefix.size());
  auto r = std::from_chars(tail.data(), tail.data() + tail.size(), v);
  // The whole tail must be a number: "btn_play1x" stops before the end and gives -1, and so does a
  // value too large for int. A minus sign does parse, which is why callers test for >= 0.
  return r.ec == std::errc{} && r.ptr == tail.data() + tail.size() ? v : -1;
}

// Plays through the given screen's own manager; the current manager is used just when `screen` is
// null. With no manager there is no sound.
void PlayClick(GuiScreen* screen) {
  if (ScreenManager* m = screen ? screen->Manager.Get() : ScreenManager::CurManager())
    m->PlaySound("click", false, 0);
}

}  // namespace

// --- the menu stage -------------------------------------------------------------------

int CheckedFlyerIndex(int index, const char* what) {
  // Index 0 is the fallback, so the catalogue must hold at least one flyer.
  const int n = static_cast<int>(DataStorage::Flyers.size());
  if (index >= 0 && index < n) return index;
  Helper::LogError(std::string(what) + ": flyer index " + std::to_string(index) +
                   " is not in the catalogue; showing " + std::string(DataStorage::Flyers[0]));
  return 0;
}

BeeView* ShowFlyerOnStage(int index) {
  PlayerLoader* loader = PlayerLoader::Loader();
  if (!loader) {
    Helper::LogWarning("menu: no PlayerLoader on the stage, no flyer shown");
    return nullptr;
  }
  // The id is compared with the name of the object on the stage, so the "same flyer" test below
  // relies on a loaded flyer's object being named by its catalogue id.
  const std::string id(
      DataStorage::Flyers[static_cast<std::size_t>(CheckedFlyerIndex(index, "stage"))]);
  // The same flyer stays as it is: reloading would restart its wing beat.
  if (BeeView* v = loader->View(); v && v->GetGameObject()->Name() == id) return v;
  return loader->Load(id);
}

void PlaceMenuCamera() {
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return;
  eng::GameObject& o = cam->Go();
  // Height and depth stay as the scene has them; just x and the rotation are overwritten.
  eng::Vec3 p = o.LocalPosition();
  p.x = 0;
  o.SetLocalPosition(p);
  o.SetLocalEulerAngles({30, 0, 0});
}

// --- TopPlacer ---------------------------------------------------------------------------

void TopPlacer::Awake() {
  eng::GameObject* bar = Helper::Instantiate(kTemplate, GetGameObject());
  // shown_ stays false on this path, which keeps Update from doing anything.
  if (!bar) return;  // logged by the loader
  bar->SetActive(true);
  coins_ = FindComp<eng::Text>(bar, "txt_coin");
  jems_ = FindComp<eng::Text>(bar, "txt_jem");
  const std::pair<const char*, bool> parts[] = {{"btn_coin", _showCoin},
                                                {"btn_jem", _showJem},
                                                {"btn_back", _showBack},
                                                {"btn_home", _showHome}};
  // The handlers hold a Ref instead of `this` and resolve it at the press, so a press that comes
  // after the bar is gone does nothing.
  eng::Ref<TopPlacer> self = this;
  for (auto [name, shown] : parts) {
    eng::GameObject* o = Find(bar, name);
    if (!o) {
      Helper::LogError(std::string("top bar: no \"") + name + "\" in " + kTemplate);
      continue;
    }
    // A hidden button gets its handler too, so code that shows it later needs no further setup.
    o->SetActive(shown);
    UIExtensions::SetOnClick(o, [self](eng::GameObject* sender) {
      if (TopPlacer* t = self.Get()) t->OnBtn(sender->Name());
    });
  }
  shown_ = true;
}

// Walks up from the parent to the nearest GuiScreen, so the bar works at whatever depth a screen's
// template places it. Null when no ancestor is a screen.
GuiScreen* TopPlacer::Screen() const {
  for (eng::GameObject* p = GetGameObject()->Parent(); p; p = p->Parent())
    if (auto* s = p->GetComponent<GuiScreen>()) return s;
  return nullptr;
}

void TopPlacer::OnBtn(const std::string& name) {
  GuiScreen* screen = Screen();
  // A press during a screen switch is dropped whole: no sound, no second switch and no OnClick.
  if (!screen || screen->IsWaitingSwitch()) return;
  ScreenManager* m = screen->Manager.Get();
  // A bank is opened from the manager's current screen; the bar's own screen stands in when there
  // is none.
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (name == "btn_coin" || name == "btn_jem") {
    const char* bank = name == "btn_coin" ? "bank_coin" : "bank_jem";
    // This return also skips OnClick, so the listener hears nothing when the bank asked for is
    // already open.
    if (cur && cur->Name() == bank) return;  // already there: nothing at all
    PlayClick(screen);
    (cur ? cur : screen)->SwitchScreen(bank);
  } else if (name == "btn_back") {
    PlayClick(screen);
    screen->DelayedMoveBack();
  } else if (name == "btn_home") {
    PlayClick(screen);
    // Inside the menu scene going home is a screen switch; from another scene the menu scene has
    // to be loaded.
    if (eng::World::ActiveSceneName() == "menu")
      screen->SwitchScreen("_back_ menu");
    else
      InterimContext::LoadScene("menu");
  }
  if (OnClick) OnClick(name);
}

void TopPlacer::Update() {
  // Compares the balances with the last ones shown on every frame, and rewrites a text only after
  // a change. The shown values start at -1, so a first balance of 0 is written as well.
  if (!shown_ || !DataStorage::Player) return;
  const PlayerModel& p = *DataStorage::Player;
  if (eng::Text* t = coins_.Get(); t && p.Coins != shownCoins_) {
    shownCoins_ = p.Coins;
    t->SetText(std::to_string(p.Coins));
  }
  if (eng::Text* t = jems_.Get(); t && p.Jems != shownJems_) {
    shownJems_ = p.Jems;
    t->SetText(std::to_string(p.Jems));
  }
}

// --- MenuWnd -------------------------------------------------------------------------------

int MenuWnd::ClaimableAchievements() {
  if (!DataStorage::Player) return 0;
  PlayerModel& p = *DataStorage::Player;
  int missions = 0;
  // Adds 1 for a level with a score above 0, whatever the size of the score.
  for (const ALevelModel& m : ALevelStorage::Levels) missions += p.GetAScores(m.Name).Scores > 0;
  // Has to run before ALevelStars is read into the table below.
  p.UpdateALevelStarsVal();
  // The order is a contract: entry i is measured against ladder i of Params.Achieve and step i of
  // the player's Achieve.
  const int values[4] = {missions, p.ALevelStars, p.GetScores("arcade").Scores,
                         OrvData::Get(OrvData::kVideoCount)};
  int claimable = 0;
  const auto& ladders = DataStorage::Params.Achieve;
  for (std::size_t i = 0; i < 4 && i < ladders.size(); ++i) {
    // The player's step is the index of the ladder value to reach next. With values 5, 10, 20,
    // step 1 and a result of 12, 12 >= 10 counts as claimable. A ladder adds at most 1 even if
    // later steps are reached too, and a step past the end means the ladder is finished and adds
    // nothing.
    const int step = p.Achieve[i];
    const auto& steps = ladders[i].Values;
    if (step >= 0 && step < static_cast<int>(steps.size()) &&
        values[i] >= steps[static_cast<std::size_t>(step)])
      ++claimable;
  }
  return claimable;
}

int MenuWnd::ReadyTasks() {
  if (!DataStorage::Player) return 0;
  const PlayerModel& p = *DataStorage::Player;
  int n = 0;
  if (DataLoader::IsSurvive()) {
    // Empty tasks are excluded explicitly, because one with Progress and Value both 0 would pass
    // the comparison.
    for (const UserTask& t : p.Tasks) n += !t.IsEmpty() && t.Progress >= t.Value;
  } else {
    for (const UserArcadeTask& t : p.ArcadeTasks) n += t.Timer == 0;
  }
  return n;
}

// OnShow makes the same call; when the flyer is already on the stage, ShowFlyerOnStage returns it
// without a reload.
void MenuWnd::OnStart() {
  if (DataStorage::Player) ShowFlyerOnStage(DataStorage::Player->Flyer);
}

void MenuWnd::OnShow() {
  GuiScreen::OnShow();
  eng::GameObject* root = GetGameObject();
  if (DataStorage::Player) ShowFlyerOnStage(DataStorage::Player->Flyer);
  SetText(root, "txt_datchik", std::string("v") + KELVO_VERSION);
  PlaceMenuCamera();

  const int best = DataStorage::Player ? DataStorage::Player->GetScores("arcade").Scores : 0;
  // Without an arcade score the label is hidden and its text is left alone.
  SetShown(root, "txt_best_score", best > 0);
  if (best > 0) SetText(root, "txt_best_score", Lang::Get("txt_val_score", best));

  // The count is written even when it is 0; hiding the badge background is what marks "nothing to
  // claim".
  const int tasks = ReadyTasks();
  SetText(root, "txt_task_col", std::to_string(tasks));
  SetShown(root, "fon_task", tasks > 0);
  const int claimable = ClaimableAchievements();
  SetText(root, "txt_rating_col", std::to_string(claimable));
  SetShown(root, "fon_rating", claimable > 0);

  SetShown(root, "btn_offer_coin", false);
  SetShown(root, "btn_offer_jem", false);
  if (DataStorage::Player) DataStorage::Player->curFlyer = -1;
  AdSDK::HideBanner("");
  const AndroidChannel ch = OrvSDK::buildSetting.androidChannel;
  SetShown(root, "btn_rate_us", ch == AndroidChannel::TapTap || ch == AndroidChannel::HaoYou);
}

// Buttons not fully handled here go on to GuiScreen::OnBtnClick. "btn_arcade" is one of them: its
// mode is set here, and the base class then carries out its action.
void MenuWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_varnel") {
    eng::JSONNode s = ResStorage::GetJson(kMakerSettings);
    const std::string url = s.GetString("url", "");
    if (url.empty())
      Helper::LogWarning("menu: the maker's page has no address in " + std::string(kMakerSettings));
    else if (!eng::bridge::OpenInBrowser(url))
      Helper::LogWarning("menu: the maker's page " + url + " cannot be opened");
    return;
  }
  if (btn == "btn_play") {
    // The mode is set before the switch, so the map opens with survival already active.
    DataLoader::SwitchToSurvive();
    SwitchScreen("map");
    return;
  }
  // An arcade button whose action opens a message leaves the mode unchanged.
  if (btn == "btn_arcade" && action && !action->Action.starts_with("message"))
    DataLoader::SwitchToArcade();
  if (btn == "btn_rate_us") {
    SwitchScreen("message txt_rrr_menutext");
    // Read straight after SwitchScreen, so this relies on the message being current by the time
    // that call returns. If it is null, no callbacks are attached.
    MsgWnd* msg = MsgWnd::Current();
    if (!msg) return;
    eng::Ref<MenuWnd> self = this;
    // The second callback is left empty, so declining does nothing extra. On success the result is
    // recorded even if the menu window is gone by then; just the success message needs the window.
    msg->SetCallbacks(
        [self] {
          OrvSDK::appraise([self] {
            if (MenuWnd* w = self.Get()) w->SwitchScreen("message txt_rrr_success");
            OrvData::rrrDataSuccess();
          });
        },
        {});
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

// --- map pictures ------------------------------------------------------------------------------

void MapPic::Awake() {
  // Keeps the threshold within 0..1, the range Apply's division is written for.
  _zero = eng::math::Clamp01(_zero);
  image_ = GetGameObject()->GetComponent<eng::Image>();
}

void MapPic::Apply(float v) {
  _value = v;
  float t = 0;
  // Stretches the part above the threshold to 0..1. With _zero 0.2 and v 0.6, t is 0.4 / 0.8 =
  // 0.5, halfway between the two states. A threshold of 1 would divide by zero, so there the piece
  // jumps to state 1 when v reaches 1.
  if (v >= _zero) t = _zero >= 1 ? 1 : (v - _zero) / (1 - _zero);
  eng::GameObject* o = GetGameObject();
  // UI pieces move by their anchored position; other objects move in local x and y and keep their
  // depth.
  if (o->HasRect()) {
    auto& rt = o->Rect();
    rt.anchoredPosition = {
        eng::math::Lerp(static_cast<float>(_posX0), static_cast<float>(_posX1), t),
        eng::math::Lerp(static_cast<float>(_posY0), static_cast<float>(_posY1), t)};
  } else {
    eng::Vec3 p = o->LocalPosition();
    o->SetLocalPosition({eng::math::Lerp(static_cast<float>(_posX0), static_cast<float>(_posX1), t),
                         eng::math::Lerp(static_cast<float>(_posY0), static_cast<float>(_posY1), t),
                         p.z});
  }
  o->SetLocalScale({eng::math::Lerp(_scale0.x, _scale1.x, t),
                    eng::math::Lerp(_scale0.y, _scale1.y, t),
                    eng::math::Lerp(_scale0.z, _scale1.z, t)});
  // With equal alphas the image keeps the alpha it already has, so a piece that doesn't fade isn't
  // forced to _alpha0.
  if (eng::Image* img = image_.Get(); img && !Helper::IsEqual(_alpha0, _alpha1))
    img->color.a = eng::math::Lerp(_alpha0, _alpha1, t);
}

// Pieces are collected once; one added under the picture later would not follow SetPosition.
void MapPicContainer::Awake() {
  std::vector<MapPic*> found;
  GetGameObject()->GetComponentsInChildren(found, true);
  for (MapPic* p : found) _pics.emplace_back(p);
}

// The value is kept even for a picture without pieces, because MapWnd::Centred ranks the pictures
// by it.
void MapPicContainer::SetPosition(float v) {
  _value = v;
  for (const auto& r : _pics)
    if (MapPic* p = r.Get()) p->Apply(v);
}

float MapPicContainer::LocalX() const {
  eng::GameObject* o = GetGameObject();
  return o->HasRect() ? o->RectOrNull()->anchoredPosition.x : o->LocalPosition().x;
}

void MapPicContainer::SetLocalX(float x) {
  eng::GameObject* o = GetGameObject();
  if (o->HasRect()) {
    o->Rect().anchoredPosition.x = x;
  } else {
    eng::Vec3 p = o->LocalPosition();
    p.x = x;
    o->SetLocalPosition(p);
  }
}

// --- SetItem -------------------------------------------------------------------------------------

SetItem::Summary SetItem::Count(int set, const PlayerModel& player) {
  Summary s;
  const SetModel* model = LevelStorage::FindSet(set);
  // An unknown set gives all zeros, which Setup shows as "0/0".
  if (!model) return s;
  s.levels = static_cast<int>(model->Levels.size());
  s.maxStars = 3 * s.levels;
  for (const LevelModel& level : model->Levels) {
    LevelScores sc = player.GetScores(level.Name);
    // A level without a score is skipped completely, including its Rewarded flags.
    if (sc.Scores <= 0) continue;
    const int thresholds[3] = {level.Star1, level.Star2, level.Star3};
    // A star counts when it was rewarded or when the score reaches its threshold. With thresholds
    // 100, 200, 300 and a score of 250 that makes 2 stars, or 3 if Rewarded[2] is set.
    for (int k = 0; k < 3; ++k) s.stars += sc.Rewarded[k] || sc.Scores >= thresholds[k];
    s.achievs += sc.IsComplete;
  }
  return s;
}

void SetItem::Setup() {
  if (!DataStorage::Player) return;
  Summary s = Count(_set, *DataStorage::Player);
  eng::GameObject* root = GetGameObject();
  SetText(root, "txt_set_achiv", std::to_string(s.achievs) + "/" + std::to_string(s.levels));
  SetText(root, "txt_set_stars", std::to_string(s.stars) + "/" + std::to_string(s.maxStars));
}

// --- MapWnd
// ------------------------------------------------------------------------------------------

void MapWnd::OnStart() {
  eng::GameObject* root = GetGameObject();
  auto add = [&](std::string_view name) {
    eng::GameObject* o = Find(root, name);
    auto* c = o ? o->GetComponent<MapPicContainer>() : nullptr;
    if (c) _mapPics.emplace_back(c);
    return c != nullptr;
  };
  // The order of these calls sets the order on the map and the meaning of _selSet: "action" is 0,
  // "task" is 1, "map0" is 2. A missing container is left out and the later ones move down by one.
  add("action");
  add("task");
  // Stops at the first gap: with map0, map1 and map3 in the template, map3 is not added.
  for (int i = 0; add("map" + std::to_string(i)); ++i) {
  }
  std::vector<SetItem*> sets;
  root->GetComponentsInChildren(sets, true);
  for (SetItem* s : sets) _sets.emplace_back(s);
  _near = Find(root, "node_near");
  _middle = Find(root, "node_middle");
  _far = Find(root, "node_far");
}

void MapWnd::OnShow() {
  GuiScreen::OnShow();
  ShowNodes();
  // The selection survives from the last visit, so the map reopens where it was left. The inner
  // max keeps the range valid when there are no pictures.
  _selSet = std::clamp(_selSet, 0, std::max(0, static_cast<int>(_mapPics.size()) - 1));
  for (std::size_t i = 0; i < _mapPics.size(); ++i) {
    MapPicContainer* c = _mapPics[i].Get();
    if (!c) continue;
    const int idx = static_cast<int>(i);
    c->SetPosition(idx == _selSet ? 1.0f : 0.0f);
    // Lays the pictures out around the selected one. With a distance of 500 and picture 2
    // selected, picture 0 sits at -1000 and picture 3 at 500.
    c->SetLocalX(_itemsDist * static_cast<float>(idx - _selSet));
  }
  for (const auto& s : _sets)
    if (SetItem* item = s.Get()) item->Setup();
  _drag = false;
}

// The background layers shift by 100, 50.5 and 20.2 units per picture width, so farther ones seem
// to move more slowly. They keep no target position, so their offset is the sum of the moves made.
void MapWnd::Move(float d) {
  if (eng::GameObject* o = _near.Get()) LocalX(o) -= 100 * d;
  if (eng::GameObject* o = _middle.Get()) LocalX(o) -= 50.5f * d;
  if (eng::GameObject* o = _far.Get()) LocalX(o) -= 20.2f * d;
  for (const auto& r : _mapPics) {
    MapPicContainer* c = r.Get();
    if (!c) continue;
    const float x = c->LocalX() - _itemsDist * d;
    c->SetLocalX(x);
    // Rounding to whole units lets a picture that is a fraction off centre still count as fully
    // centred. At distance 500 a picture at -250 gets the value 0.5. A distance of 0 or less gives
    // 0 for all pictures.
    const float off = std::fabs(static_cast<float>(eng::math::RoundToInt(x)));
    c->SetPosition(1 - std::min(1.0f, _itemsDist > 0 ? off / _itemsDist : 1.0f));
  }
}

int MapWnd::Centred() const {
  // The most centred picture; with several equally far (all out of range
  // after a long drag) the nearest one, so the map never glides back across
  // every picture to the first.
  int best = -1;
  // Equal values above 0 keep the earlier picture: two at -250 and 250 both have 0.5 and the lower
  // index wins. The result is -1 only when no picture exists, so a returned index refers to a live
  // container.
  float bestValue = -1, bestX = 0;
  for (std::size_t i = 0; i < _mapPics.size(); ++i) {
    MapPicContainer* c = _mapPics[i].Get();
    if (!c) continue;
    const float v = c->Position(), x = std::fabs(c->LocalX());
    if (best < 0 || v > bestValue || (v == bestValue && v <= 0 && x < bestX)) {
      best = static_cast<int>(i);
      bestValue = v;
      bestX = x;
    }
  }
  return best;
}

// Works in a fixed order: pointer input, then the click block's countdown, then the glide to the
// centre. The glide needs the drag state of this same frame, or it would pull against the finger.
void MapWnd::Update() {
  GuiScreen::Update();
  if (!GetGameObject()->ActiveInHierarchy()) return;
  // At least 1, because drag distances are divided by it.
  const float width = std::max(1.0f, eng::Input::ScreenSize().x);
  const eng::Vec2 pointer = eng::Input::PointerPosition();
  if (eng::Input::PointerDown()) {
    _drag = true;
    _lastMousePos = pointer;
  }
  if (_drag && eng::Input::PointerHeld()) {
    const float dx = _lastMousePos.x - pointer.x;
    // _lastMousePos still holds the press point until the drag starts, so slow movement adds up.
    // On a screen 1000 wide the pointer must travel more than 50; that distance is then included
    // in the first Move.
    if (!_wasDrag && std::fabs(dx) > kDragShare * width) {
      _wasDrag = true;
      clearWasDragIn_ = -1;
    }
    if (_wasDrag) {
      // A drag across the full width moves 2.5 pictures; 400 of 1000 moves exactly one. Resetting
      // the last position makes the next frame count just the new movement.
      Move(dx * 2.5f / width);
      _lastMousePos = pointer;
    }
  }
  if (_drag && !eng::Input::PointerHeld()) {
    _drag = false;
    // _wasDrag outlives the release so that OnBtnClick can swallow the click the release may
    // cause. The timer clears it when no such click arrives, as after a release over empty space.
    if (_wasDrag) clearWasDragIn_ = kClickBlock;
  }
  if (clearWasDragIn_ >= 0) {
    clearWasDragIn_ -= eng::Time::DeltaTime();
    if (clearWasDragIn_ < 0) _wasDrag = false;
  }
  // No glide while the pointer is held, even before the press has become a drag.
  if (_drag) return;
  int target = Centred();
  // A picture the keys put the focus on glides to the centre.
  if (eng::Button* f = MenuFocus::Focused())
    for (std::size_t i = 0; i < _mapPics.size(); ++i)
      if (MapPicContainer* c = _mapPics[i].Get();
          c && f->GetGameObject()->IsChildOf(c->GetGameObject()))
        target = static_cast<int>(i);
  if (target < 0) return;
  MapPicContainer* c = _mapPics[static_cast<std::size_t>(target)].Get();
  const float x = c->LocalX();
  // The glide covers one picture width per second. At distance 500 and a frame of 0.02 s, a
  // picture at 400 moves 10 units to 390. A positive x needs a positive step, since Move
  // subtracts.
  if (std::fabs(x) > kSnap) {
    // Never past the centre in one frame.
    const float step = std::min(eng::Time::DeltaTime(), std::fabs(x) / _itemsDist);
    Move(x > 0 ? step : -step);
  }
  // Follows the target while it is still gliding, so leaving the map midway reopens it on that
  // picture.
  _selSet = target;
}

void MapWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (_wasDrag) {
    // The release of a drag, or a click right after one.
    _wasDrag = false;
    // Just one click is swallowed; with the flag and timer cleared, the next click counts.
    clearWasDragIn_ = -1;
    return;
  }
  // The set number comes from the button's name: "btn_play3" opens set 3. It is checked before
  // GameData::Set is written, so a bad name leaves the current choice alone.
  if (const int set = NumberAfter(btn, "btn_play"); set >= 0) {
    if (!LevelStorage::FindSet(set)) {
      Helper::LogError("map: " + btn + " names set " + std::to_string(set) +
                       ", which does not exist");
      return;
    }
    GameData::Set = set;
    SwitchScreen("checkpoints");
    return;
  }
  // The button needs a number to match, but its value is not used.
  if (NumberAfter(btn, "btn_survival") >= 0) {
    // The endless run belongs to no set or level, so a choice left from the level list is cleared.
    GameData::Set = -1;
    GameData::Level = -1;
    GameData::IsSurvive = true;
    // Back from the endless run the menu opens the map again.
    MenuContext::ReturnScreen = "map";
    InterimContext::LoadScene("runner");
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

// --- LevelItem
// -----------------------------------------------------------------------------------------

LevelItemState LevelItem::Compute(const LevelModel& level, const LevelScores& own,
                                  const LevelScores& prev, int num) {
  LevelItemState s;
  // Level 1 is open from the start; a later one opens once the level before it has a score above
  // 0. A locked level returns with no stars shown.
  s.locked = num >= 2 && prev.Scores <= 0;
  if (s.locked) return s;
  const float b = static_cast<float>(own.Scores);
  const float t[3] = {static_cast<float>(level.Star1), static_cast<float>(level.Star2),
                      static_cast<float>(level.Star3)};
  auto part = [](float v, float from, float to) {
    // A zero-wide step is full as soon as it is reached.
    return to > from ? eng::math::Clamp01((v - from) / (to - from)) : (v >= to ? 1.0f : 0.0f);
  };
  // The first star appears at any score above 0, a later one when the threshold before it is
  // reached, and each fills towards its own threshold. With thresholds 100, 200, 400 and a score
  // of 150, the first is full, the second half full and the third hidden. A rewarded star is shown
  // full whatever the score.
  s.starShown[0] = own.Rewarded[0] || b > 0;
  s.starFill[0] = own.Rewarded[0] ? 1.0f : (b > 0 ? part(b, 0, t[0]) : 0.0f);
  for (int k = 1; k < 3; ++k) {
    s.starShown[k] = own.Rewarded[k] || (b > 0 && b >= t[k - 1]);
    s.starFill[k] = own.Rewarded[k] ? 1.0f : part(b, t[k - 1], t[k]);
  }
  return s;
}

void LevelItem::Awake() {
  eng::GameObject* root = GetGameObject();
  _lock = Find(root, "lock");
  _unlock = Find(root, "unlock");
  _play = FindComp<eng::Button>(root, "btn_play");
  _achiev = FindComp<eng::Button>(root, "btn_achiv");
  // Items are numbered from 1 but the callbacks take a 0-based index, hence the - 1 in both
  // handlers. The lock is checked at the press because an item is set up again for other levels.
  eng::Ref<LevelItem> self = this;
  if (eng::Button* b = _play.Get())
    UIExtensions::SetOnClick(b, [self](eng::GameObject*) {
      if (LevelItem* i = self.Get(); i && !i->locked_ && i->OnPlay) i->OnPlay(i->_num - 1);
    });
  if (eng::Button* b = _achiev.Get())
    UIExtensions::SetOnClick(b, [self](eng::GameObject*) {
      if (LevelItem* i = self.Get(); i && !i->locked_ && i->OnAchiev) i->OnAchiev(i->_num - 1);
    });
}

void LevelItem::Setup(const LevelModel& level, int num) {
  _num = num;
  const PlayerModel* p = DataStorage::Player;
  LevelScores own = p ? p->GetScores(level.Name) : LevelScores{};
  LevelScores prev;
  // num - 2 is the 0-based index of the previous level: level 3 looks at index 1. The name is
  // taken from the set in GameData::Set, so that must be the set `level` belongs to.
  if (num >= 2)
    if (const SetModel* set = GameData::SetData();
        set && num - 2 < static_cast<int>(set->Levels.size()))
      prev = p ? p->GetScores(set->Levels[static_cast<std::size_t>(num - 2)].Name) : LevelScores{};
  LevelItemState s = Compute(level, own, prev, num);
  locked_ = s.locked;
  eng::GameObject* root = GetGameObject();
  if (eng::GameObject* o = _lock.Get()) o->SetActive(s.locked);
  if (eng::GameObject* o = _unlock.Get()) o->SetActive(!s.locked);
  // The lock state has no play button; the flag also stops a scripted press.
  if (eng::Button* b = _play.Get()) b->interactable = !s.locked;
  if (eng::Button* b = _achiev.Get()) b->interactable = !s.locked;
  // The locked and unlocked looks carry their own number and title, so the texts go to the visible
  // one. The item's root is used when that part is missing.
  eng::GameObject* shown = s.locked ? _lock.Get() : _unlock.Get();
  if (!shown) shown = root;
  SetText(shown, "txt_number", std::to_string(num));
  SetText(shown, "txt_title", Lang::Get("txt_level_n", num));
  // Stars, icon and results are filled in for open levels; a locked item leaves them untouched.
  if (s.locked) return;
  for (int k = 0; k < 3; ++k) {
    const std::string name = "star" + std::to_string(k);
    SetShown(shown, name, s.starShown[static_cast<std::size_t>(k)]);
    if (auto* img = FindComp<eng::Image>(shown, name))
      img->SetFillAmount(s.starFill[static_cast<std::size_t>(k)]);
  }
  if (auto* icon = FindComp<eng::Image>(shown, "icon")) {
    icon->sprite =
        ResStorage::GetSprite("icons/achievs/" + std::string(eng::EnumToName(level.Achiev)));
    // The icon stays grey until the level's achievement is complete.
    icon->grey = !own.IsComplete;
  }
  SetText(
      shown, "txt_achiv",
      std::to_string(eng::math::RoundToInt(own.Achiev)) + "/" + std::to_string(level.AchievVal));
  SetText(shown, "txt_val_score", std::to_string(own.Scores));
}

// --- LevelsWnd
// -------------------------------------------------------------------------------------------

void LevelsWnd::OnStart() {
  eng::GameObject* root = GetGameObject();
  if (eng::GameObject* o = Find(root, "item")) _sample = o->GetComponent<LevelItem>();
  if (!_sample) Helper::LogError("checkpoints: no level item template \"item\"");
  _scroller = FindComp<eng::ScrollRect>(root, "fon");
}

// Position 0, the left end, stands in when there is no scroller; GuiSet uses this to place the
// scenery.
float LevelsWnd::Pos() const {
  eng::ScrollRect* s = _scroller.Get();
  return s ? s->HorizontalNormalizedPosition() : 0.0f;
}

void LevelsWnd::OnShow() {
  GuiScreen::OnShow();
  PlaceMenuCamera();
  const SetModel* set = GameData::SetData();
  SetText(GetGameObject(), "txt_title", set ? Lang::Get(set->Name) : std::string());
  const int count = set ? static_cast<int>(set->Levels.size()) : 0;
  eng::Ref<LevelsWnd> self = this;
  // The pool is resized before the items are placed, and its items are reused from one set to the
  // next. Later loops also stop at the pool's size, so a pool shorter than `count` is not read
  // past its end.
  Helper::ResizePool(_pool, _sample.Get(), count, [self](LevelItem* item) {
    item->OnPlay = [self](int i) {
      if (LevelsWnd* w = self.Get()) w->OnLevelClick(i);
    };
    item->OnAchiev = [self](int i) {
      if (LevelsWnd* w = self.Get()) w->OnAchievClick(i);
    };
  });
  // Becomes the index of the last unlocked level. With levels 1 and 2 scored and level 3 not,
  // level 3 is open and level 4 locked, so it ends at 2.
  int lastOpen = 0;
  for (int i = 0; i < count && i < static_cast<int>(_pool.size()); ++i) {
    LevelItem* item = _pool[static_cast<std::size_t>(i)].Get();
    if (!item) continue;
    item->GetGameObject()->Rect().anchoredPosition.x = _margin + _itemStep * static_cast<float>(i);
    item->Setup(set->Levels[static_cast<std::size_t>(i)], i + 1);
    if (!item->Locked()) lastOpen = i;
  }
  // The keys start on the level to play next.
  for (int i = 0; i < count && i < static_cast<int>(_pool.size()); ++i)
    if (LevelItem* item = _pool[static_cast<std::size_t>(i)].Get())
      if (auto* mark = FindComp<DefaultFocus>(item->GetGameObject(), "btn_play"))
        mark->priority = i == lastOpen ? 1 : 0;
  eng::ScrollRect* s = _scroller.Get();
  eng::GameObject* content = s ? s->content.Get() : nullptr;
  if (!content) return;
  // The last item gets the same margin as the first: 5 levels with the default step and margin
  // need 2 * 150 + 250 * 4 = 1300. This must be set before ContentSize() is read below.
  content->Rect().sizeDelta.x =
      2 * _margin + _itemStep * static_cast<float>(std::max(0, count - 1));
  // Showing the same set again, as after its achievement message, keeps the scroll position.
  if (GameData::Set != shownSet_) {
    // A new set opens on its next level to play.
    shownSet_ = GameData::Set;
    const float view = s->ViewportSize().x, width = s->ContentSize().x;
    const float at = _margin + _itemStep * static_cast<float>(lastOpen);
    // Stopped first so that a scroll still in motion can't carry the list away from the new
    // position.
    s->StopMovement();
    // Puts the chosen level in the middle of the view where the ends allow it. With a width of
    // 1300, a view of 800 and the level at 650, this is (650 - 400) / 500 = 0.5. Content that fits
    // the view stays at 0, which also avoids dividing by zero.
    s->SetNormalizedPosition(
        {width > view ? eng::math::Clamp01((at - view * 0.5f) / (width - view)) : 0, 0});
  }
}

void LevelsWnd::OnLevelClick(int index) {
  if (IsWaitingSwitch()) return;
  const SetModel* set = GameData::SetData();
  // The set may be missing or shorter than the index; the press then ends here without a sound or
  // a change to the choice.
  if (!set || index < 0 || index >= static_cast<int>(set->Levels.size())) return;
  PlayClick(this);
  SetVisible(false);
  GameData::Level = index;
  GameData::IsSurvive = false;
  MenuContext::ReturnScreen = "map;checkpoints";
  InterimContext::LoadScene("runner");
}

void LevelsWnd::OnAchievClick(int index) {
  if (IsWaitingSwitch()) return;
  PlayClick(this);
  // Written before the switch, so the message opens with the tapped level already chosen.
  GameData::Level = index;
  SwitchScreen("message cur_achiev");
}

// --- GuiSet
// ----------------------------------------------------------------------------------------------

void GuiSet::Start() { DayTimeSettings::ApplyClock(_dayTime); }

void GuiSet::Update() {
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  LevelsWnd* list = cur && cur->Name() == "checkpoints" ? cur->GetComponent<LevelsWnd>() : nullptr;
  if (!list) {
    // Leaving the list hides the scenery instead of destroying it, so coming back to the same set
    // needs no new load.
    if (eng::GameObject* v = _view.Get(); v && v->ActiveSelf()) v->SetActive(false);
    return;
  }
  // Rebuilds when the set has changed or the old view no longer exists. The old one is destroyed
  // first, so two sets don't stand behind the list together.
  if (!_view || viewSet_ != GameData::Set) {
    if (eng::GameObject* old = _view.Get()) eng::GameObject::Destroy(old);
    _view.Reset();
    viewSet_ = GameData::Set;
    _view = Helper::Instantiate(_path + std::to_string(GameData::Set), GetGameObject());
  }
  eng::GameObject* v = _view.Get();
  if (!v) return;
  if (!v->ActiveSelf()) v->SetActive(true);
  eng::Vec3 p = v->LocalPosition();
  // Slides the scenery against the scroll: with the defaults, x goes from 0 at the left end to -40
  // at the right end, and is -20 halfway.
  p.x = _offset - list->Pos() * _size;
  v->SetLocalPosition(p);
}

// --- MenuPlayerItem
// ----------------------------------------------------------------------------------------

void MenuPlayerItem::Setup(int idx, bool isAdmin) {
  // Blanks the texts and shows the row's content again, so a reused row carries nothing over from
  // its previous entry. The index is 0-based and the number on the row is one higher.
  eng::GameObject* root = GetGameObject();
  for (const char* name : {"txt_name", "txt_rating", "txt_info"}) SetText(root, name, "");
  HideContent(false);
  _idx = idx;
  _isAdmin = isAdmin;
  SetText(root, "txt_num", std::to_string(idx + 1));
}

// Acts as a switch: the "select" mark shows for an index above 0 and is hidden for 0 or less.
void MenuPlayerItem::SetColor(int idx) { SetShown(GetGameObject(), "select", idx > 0); }

void MenuPlayerItem::HideContent(bool hide) { SetShown(GetGameObject(), "fon", !hide); }

// --- registration
// ------------------------------------------------------------------------------------------

void RegisterMenuScreenComponents() {
  // The stage's components have their own registration function, called from here so that one call
  // covers both groups. A new component type of these screens needs its own line below.
  RegisterMenuStageComponents();
  eng::ComponentRegistry::Register<TopPlacer>();
  eng::ComponentRegistry::Register<MenuWnd>();
  eng::ComponentRegistry::Register<MapPic>();
  eng::ComponentRegistry::Register<MapPicContainer>();
  eng::ComponentRegistry::Register<SetItem>();
  eng::ComponentRegistry::Register<MapWnd>();
  eng::ComponentRegistry::Register<LevelItem>();
  eng::ComponentRegistry::Register<LevelsWnd>();
  eng::ComponentRegistry::Register<GuiSet>();
  eng::ComponentRegistry::Register<MenuPlayerItem>();
}

}  // namespace kelvo
