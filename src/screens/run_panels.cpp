/*
 * Keeps the run's on-screen panels in step with the game and lets the player fill equipment slots
 * before a run. The panels look up their child widgets in Awake and then poll GameContext, the
 * runner controller, GameData or the player in Update, so nothing has to notify them. Many
 * remember the value last shown, to leave widgets alone while it stays the same. GameData::Equips
 * links the equipment half: BoostItem writes a bought item into a slot and EquipsPanel draws what
 * the slots hold. BuyEquipNode tells its parent GameWnd when the player leaves the equipment
 * choice.
 */
#include "screens/run_panels.hpp"

#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "app/widgets.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/time.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/registry.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "screens/run_hud.hpp"

namespace kelvo {
namespace {

// Returns null after logging when the child is missing, and logs the same message when the child
// exists but has no component T. Callers keep the result and test it at each use, so a resource
// lacking one widget still runs.
template <class T>
T* Part(const eng::Component* owner, std::string_view name) {
  eng::GameObject* o = owner->GetGameObject()->FindDeep(name, true);
  T* found = o ? o->GetComponent<T>() : nullptr;
  if (!found)
    Helper::LogError("panel " + owner->GetGameObject()->Name() + ": no child \"" +
                     std::string(name) + "\"");
  return found;
}

// Spares SetText when the text is already right, and accepts a null text.
void SetTextIfChanged(eng::Text* t, const std::string& s) {
  if (t && t->GetText() != s) t->SetText(s);
}

}  // namespace

// --- ScoresPanel ------------------------------------------------------------------

void ScoresPanel::Awake() {
  val_ = Part<eng::Text>(this, "txt_score");
  Show();
}

// Update only counts upwards, so a new run that starts from a lower score needs this call to bring
// the number down.
void ScoresPanel::Reset() {
  curScores_ = 0;
  Show();
}

void ScoresPanel::Show() {
  if (eng::Text* t = val_.Get()) t->SetText(std::to_string(curScores_));
}

// Moves the shown number towards the real score by a share of the gap equal to the frame time, so
// it runs fast when far behind and slows near the end. With 0 shown, a score of 1000 and a frame
// of 0.02 s, the next number is 20.
void ScoresPanel::Update() {
  const GameContext* ctx = GameContext::Instance;
  if (!ctx || curScores_ >= ctx->CurScores) return;
  int next = eng::math::RoundToInt(eng::math::Lerp(
      static_cast<float>(curScores_), static_cast<float>(ctx->CurScores), eng::Time::DeltaTime()));
  // Near the target the step rounds to nothing: from 990 towards 1000 at 0.02 s gives 990.2, which
  // is 990 again. Adding one keeps the count moving until it arrives.
  if (next == curScores_) next = curScores_ + 1;
  curScores_ = next;
  Show();
}

// --- CoinsPanel -------------------------------------------------------------------

void CoinsPanel::Awake() { coins_ = Part<eng::Text>(this, "txt_coin"); }

void CoinsPanel::Update() {
  const int coins = DataStorage::Player ? DataStorage::Player->Coins : 0;
  const int taked = GameData::TakedCoins;
  if (coins + taked == cache_ && taked == cacheTaked_) return;
  cache_ = coins + taked;
  cacheTaked_ = taked;
  // The text shows the coins taken in this run, not the balance: 3 taken reads "+3".
  if (eng::Text* t = coins_.Get()) t->SetText(taked > 0 ? "+" + std::to_string(taked) : "0");
}

// --- TimePanel --------------------------------------------------------------------

void TimePanel::Awake() { val_ = Part<eng::Text>(this, "txt_time"); }

void TimePanel::Update() {
  const RunnerController* road = GameContext::Controller();
  // Without a controller the clock reads 0.
  const int secs = road ? road->GetCurTime() : 0;
  if (secs == shown_) return;
  shown_ = secs;
  if (eng::Text* t = val_.Get()) t->SetText(std::to_string(secs));
}

// --- FinishPanel ------------------------------------------------------------------

void FinishPanel::Awake() { progress_ = Part<eng::Slider>(this, "pb_finish"); }

void FinishPanel::Update() {
  const RunnerController* road = GameContext::Controller();
  // The distance goes in unscaled, so the slider's range must use the same units as GetDist.
  if (eng::Slider* s = progress_.Get(); s && road) s->SetValue(road->GetDist());
}

// --- StarsPanel -------------------------------------------------------------------

void StarsPanel::Awake() {
  progress_ = Part<eng::Image>(this, "pb_progress");
  for (std::size_t i = 0; i < stars_.size(); ++i)
    stars_[i] = Part<ExToggle>(this, "star" + std::to_string(i));
}

// Puts the bar, the toggles and the remembered count back to zero together. Update skips a count
// equal to curStars_, so clearing only some of them would leave old stars on screen.
void StarsPanel::Setup() {
  if (eng::Image* p = progress_.Get()) p->SetFillAmount(0);
  for (auto& s : stars_)
    if (ExToggle* t = s.Get()) t->SetIsOn(false);
  curStars_ = 0;
}

void StarsPanel::Update() {
  // The count is remembered only once a mission exists, so stars counted before that are still
  // drawn later.
  if (GameData::TakedStars == curStars_ || !GameData::ArcadeMission) return;
  curStars_ = GameData::TakedStars;
  const ALevelModel& m = *GameData::ArcadeMission;
  // The bar is full at the third threshold: 10 stars with Star3 at 40 fill a quarter. A threshold
  // of zero or less shows a full bar and avoids dividing by zero.
  if (eng::Image* p = progress_.Get())
    p->SetFillAmount(m.Star3 > 0 ? static_cast<float>(curStars_) / static_cast<float>(m.Star3) : 1);
  const int need[3] = {m.Star1, m.Star2, m.Star3};
  for (std::size_t i = 0; i < stars_.size(); ++i)
    if (ExToggle* t = stars_[i].Get(); t && t->IsOn() != (curStars_ >= need[i]))
      t->SetIsOn(curStars_ >= need[i]);
}

// --- TaskPanel --------------------------------------------------------------------

void TaskPanel::Awake() {
  icon_ = Part<eng::Image>(this, "ico");
  val_ = Part<eng::Text>(this, "txt_task");
}

void TaskPanel::Setup() {
  eng::Image* icon = icon_.Get();
  if (!icon) return;
  // Forgetting the shown pair makes the next Update write the text for the new task.
  shownValue_ = shownTarget_ = -1;
  if (DataLoader::IsArcade() && GameData::UserArcadeTask) {
    // The enumerator's name is part of the sprite path, so renaming one means renaming the
    // resource too.
    icon->sprite = ResStorage::GetSprite(
        "icons/tasks/task_" + std::string(eng::EnumToName(GameData::UserArcadeTask->Task.Type)));
  } else if (const LevelModel* level = GameData::LevelData()) {
    icon->sprite =
        ResStorage::GetSprite("icons/achievs/" + std::string(eng::EnumToName(level->Achiev)));
  }
}

void TaskPanel::Update() {
  RunnerController* road = GameContext::Controller();
  if (!road) return;
  // An arcade task takes precedence over the level's achievement; with neither, the old text
  // stays.
  int target = -1;
  if (GameData::UserArcadeTask)
    target = GameData::UserArcadeTask->Task.Value;
  else if (const LevelModel* level = GameData::LevelData())
    target = level->AchievVal;
  else
    return;
  // Comparing the rounded value keeps a slowly growing float from rewriting the text: 2.1 and 2.4
  // both show as "2/5" for a target of 5.
  const int value = eng::math::RoundToInt(road->Achiev().Value());
  if (value == shownValue_ && target == shownTarget_) return;
  shownValue_ = value;
  shownTarget_ = target;
  if (eng::Text* t = val_.Get()) t->SetText(std::to_string(value) + "/" + std::to_string(target));
}

// --- BonusRow ---------------------------------------------------------------------

void BonusRow::LateUpdate() {
  // Places active children in child order, and a skipped child leaves no gap: with Spacing 50 and
  // the second of three inactive, the others sit at 0 and 50. Widths are not considered, so
  // Spacing must cover the widest item.
  float x = 0;
  for (std::size_t i = 0; i < Go().ChildCount(); ++i) {
    eng::GameObject* c = Go().Child(i);
    if (!c->ActiveSelf() || !c->HasRect()) continue;
    eng::RectTransform& r = c->Rect();
    if (r.anchoredPosition.x != x) r.anchoredPosition.x = x;
    x += Spacing;
  }
}

// --- BuyEquipNode -----------------------------------------------------------------

void BuyEquipNode::OnShow() {
  GuiScreen::OnShow();
  // The owner is looked up again at each showing, and the reference is empty when the parent has
  // no GameWnd.
  game_ = Parent.Get() ? Parent->GetComponent<GameWnd>() : nullptr;
}

void BuyEquipNode::OnBtnClick(const std::string& btn, ClickAction* action) {
  GuiScreen::OnBtnClick(btn, action);
  if (btn == "btn_buy" || btn == "btn_use") return;  // the items act on their own clicks
  // Every other button counts as leaving the node and restarts the run through the HUD.
  if (GameWnd* game = game_.Get()) game->OnCloseBuy();
}

// --- BoostItem --------------------------------------------------------------------

namespace {

// Gives the lowest empty slot, or -1 when all are taken; callers must test for that before
// indexing.
int FreeSlot() {
  for (std::size_t i = 0; i < GameData::Equips.size(); ++i)
    if (GameData::Equips[i] == Equip::None) return static_cast<int>(i);
  return -1;
}

}  // namespace

void BoostItem::Awake() {
  // The Overall item hides itself and leaves its widget references empty, which is why later code
  // tests each one.
  if (_type == Equip::Overall) {
    SetVisible(false);
    return;
  }
  count_ = Part<eng::Text>(this, "txt_val");
  price_ = Part<eng::Text>(this, "txt_support_coin");
  buy_ = Part<eng::Button>(this, "btn_buy");
  // Looked up without Part because this button is optional and its absence should not log an
  // error.
  if (eng::GameObject* u = Go().FindDeep("btn_use", true)) use_ = u->GetComponent<eng::Button>();
  // The listeners hold a reference and resolve it on each click instead of capturing the bare
  // pointer, so a click does nothing once the item can't be resolved.
  eng::Ref<BoostItem> self = this;
  if (eng::Button* b = buy_.Get())
    b->AddListener([self] {
      if (BoostItem* item = self.Get()) item->Buy();
    });
  if (eng::Button* u = use_.Get())
    u->AddListener([self] {
      if (BoostItem* item = self.Get()) item->Use();
    });
}

int BoostItem::Price() const {
  const ParamsModel& p = DataStorage::Params;
  // Types other than Helmet and Umbrella take the suit price. The first list entry counts, and an
  // empty list means a price of 0.
  const std::vector<int>& prices = _type == Equip::Helmet     ? p.HelmetPrice
                                   : _type == Equip::Umbrella ? p.UmbrellaPrice
                                                              : p.SuitPrice;
  return prices.empty() ? 0 : prices.front();
}

void BoostItem::Buy() {
  PlayerModel* player = DataStorage::Player;
  if (!player) return;
  // A bought item goes straight into a slot: with all five taken there is
  // nothing to buy it for.
  if (FreeSlot() < 0) return;
  const int price = Price();
  if (player->Coins < price) {
    // The popup gets the shortfall, not the price: 70 coins against a price of 100 sends
    // "not_enough coin 30".
    if (ScreenManager* m = ScreenManager::CurManager())
      m->SwitchScreen("not_enough coin " + std::to_string(price - player->Coins));
    return;
  }
  player->Pay(ResType::Coin, price, ResPlace::Equip, eng::EnumToName(_type));
  // Runs after the payment and before the save, and finds a slot because Buy checked for one
  // before charging.
  Use();
  Saver::DoSave();
}

// Fills a slot without charging, and does nothing when all are full. Types other than Helmet and
// Umbrella are stored as Overall.
void BoostItem::Use() {
  const int slot = FreeSlot();
  if (slot < 0) return;
  GameData::Equips[static_cast<std::size_t>(slot)] =
      _type == Equip::Helmet || _type == Equip::Umbrella ? _type : Equip::Overall;
}

void BoostItem::Update() {
  int count = 0;
  for (Equip e : GameData::Equips) count += e == _type;
  const int price = Price();
  const bool full = FreeSlot() < 0;
  if (count != shownCount_) {
    shownCount_ = count;
    SetTextIfChanged(count_.Get(), Lang::Get("txt_equip_count", count));
  }
  if (price != shownPrice_) {
    shownPrice_ = price;
    SetTextIfChanged(price_.Get(), std::to_string(price));
  }
  // shownOnce_ forces the first pass through, so the button gets its state even if shownFull_
  // already matches.
  if (full != shownFull_ || !shownOnce_) {
    shownFull_ = full;
    shownOnce_ = true;
    if (eng::Button* b = buy_.Get()) {
      b->interactable = !full;
      if (auto* img = b->GetComponent<eng::Image>()) img->grey = full;
    }
  }
  if (eng::Button* u = use_.Get(); u && u->Go().ActiveSelf()) u->Go().SetActive(false);
}

// --- EquipsPanel ------------------------------------------------------------------

void EquipsPanel::Awake() {
  count_ = 0;
  for (std::size_t i = 0; i < equips_.size(); ++i) {
    eng::GameObject* o = Go().FindDeep("boost" + std::to_string(i), true);
    eng::Image* img = o ? o->GetComponent<eng::Image>() : nullptr;
    // Images must be numbered without gaps: with boost0, boost1 and boost3 the count stops at 2.
    if (!img) break;  // a resource with fewer slot images shows fewer slots
    equips_[i] = img;
    shown_[i] = Equip::None;
    img->SetEnabled(false);
    ++count_;
  }
}

void EquipsPanel::Update() {
  for (std::size_t i = 0; i < count_; ++i) {
    eng::Image* img = equips_[i].Get();
    if (!img) break;
    const Equip e = GameData::Equips[i];
    if (img->Enabled() != (e != Equip::None)) img->SetEnabled(e != Equip::None);
    // shown_ keeps its value while a slot is empty, since the hidden image still has that sprite;
    // the same item coming back only needs the image enabled.
    if (e == Equip::None || e == shown_[i]) continue;
    shown_[i] = e;
    img->sprite = ResStorage::GetSprite("icons/boost/support_" + std::string(eng::EnumToName(e)));
  }
}

// --- registration -----------------------------------------------------------------

void RegisterRunPanelComponents() {
  // A component class added above needs its own line here for the registry to know it.
  eng::ComponentRegistry::Register<ScoresPanel>();
  eng::ComponentRegistry::Register<CoinsPanel>();
  eng::ComponentRegistry::Register<TimePanel>();
  eng::ComponentRegistry::Register<FinishPanel>();
  eng::ComponentRegistry::Register<StarsPanel>();
  eng::ComponentRegistry::Register<TaskPanel>();
  eng::ComponentRegistry::Register<BonusRow>();
  eng::ComponentRegistry::Register<BuyEquipNode>();
  eng::ComponentRegistry::Register<BoostItem>();
  eng::ComponentRegistry::Register<EquipsPanel>();
}

}  // namespace kelvo
