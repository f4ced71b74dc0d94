/*
 * Runs the flyer shop: browsing, buying or earning a flyer, listing its parameters and upgrading
 * an owned one. The windows share one cursor, the player's curFlyer, so the information and
 * upgrade screens open on the flyer last viewed in the shop. A paid action first checks the
 * balance, then opens a message window and hands it a callback; the callback looks everything up
 * again before it pays, saves and redraws, since the state may have changed while the question was
 * open. Earned flyers skip the question.
 */
#include "screens/shop_screens.hpp"

#include <algorithm>
#include <array>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/math.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "screens/menu_screens.hpp"
#include "screens/messages.hpp"
#include "screens/screen_parts.hpp"
#include "services/ad_pacing.hpp"

namespace kelvo {

namespace {

// The parameters the information screen lists, in order.
constexpr std::array<std::string_view, 9> kInfoParams = {
    "start_speed", "max_speed", "acc",           "acc_break",        "nitro",
    "dodge_score", "handling",  "rain_handling", "umbrella_handling"};

// Every index passes CheckedFlyerIndex before it subscripts Flyers, so callers here hand over a
// cursor or a saved index as it is.
std::string FlyerId(int index) {
  return std::string(
      DataStorage::Flyers[static_cast<std::size_t>(CheckedFlyerIndex(index, "shop"))]);
}

// The flyer on view in the shop: the cursor, else the taken flyer.
int ViewedFlyer() {
  // A negative curFlyer means that nothing has been viewed yet: with curFlyer -1 and Flyer 2 the
  // result is 2, with curFlyer 0 it is 0.
  if (!DataStorage::Player) return 0;
  const PlayerModel& p = *DataStorage::Player;
  return CheckedFlyerIndex(p.curFlyer >= 0 ? p.curFlyer : p.Flyer, "shop");
}

// Fills `pool` with one row per entry of `rows` (name key, shown value).
template <class Rows>
void FillRows(std::vector<eng::Ref<ParamItem>>& pool, ParamItem* sample, const Rows& rows,
              const FlyerModel& m) {
  // The pool is sized first, but the loop is still bounded by both sizes, so a pool that came out
  // shorter than the list just shows fewer rows.
  Helper::ResizePool(pool, sample, static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size() && i < pool.size(); ++i)
    if (ParamItem* row = pool[i].Get()) {
      const std::string param(rows[i]);
      row->Setup("param_" + param, ShownParamValue(m, param), false);
      // Rows stack downwards from the template's place.
      if (sample) {
        // The place is computed from the template each time, not from the row before, so refilling
        // never makes rows drift. With the template at y 100 and a height of 40, row 2 lands at y
        // 20.
        eng::Vec2 at = sample->GetGameObject()->Rect().anchoredPosition;
        const float h = sample->GetGameObject()->Rect().sizeDelta.y;
        row->GetGameObject()->Rect().anchoredPosition = {at.x, at.y - h * static_cast<float>(i)};
      }
    }
}

}  // namespace

// Handling values are shown in tenths, so 0.84 appears as 8; other parameters are only rounded.
// Double matters near a half: the float nearest 0.35 lies just below it and gives 3, while a float
// product would round up to exactly 3.5 and then to 4.
int ShownParamValue(const FlyerModel& model, std::string_view param) {
  const bool tenth =
      param == "handling" || param == "rain_handling" || param == "umbrella_handling";
  // In double, so a value like 1.25 is halved exactly and goes to the even neighbour.
  const double v = static_cast<double>(model.GetParamVal(param)) * (tenth ? 10.0 : 1.0);
  return eng::math::RoundToInt(v);
}

// --- ParamItem -----------------------------------------------------------------------------

void ParamItem::Awake() {
  // Both texts are optional here and in Setup. The value takes the name's colour once, at this
  // point, so a later change to the name's colour does not carry over.
  _name = FindComp<eng::Text>(GetGameObject(), "txt_name");
  _val = FindComp<eng::Text>(GetGameObject(), "txt_param");
  if (eng::Text* n = _name.Get())
    if (eng::Text* v = _val.Get()) v->color = n->color;
}

void ParamItem::Setup(std::string_view nameKey, int value, bool upgraded) {
  (void)upgraded;  // no visible difference
  if (eng::Text* t = _name.Get()) t->SetText(Lang::Get(nameKey));
  if (eng::Text* t = _val.Get()) t->SetText(std::to_string(value));
}

// --- ShopWnd -------------------------------------------------------------------------------

bool ShopWnd::ConditionMet(const FlyerModel& m) {
  // Types 3 and 4 are earned, not paid for: price is then a threshold, on the video count or on
  // the arcade score, and reaching it exactly is enough. Other types are never met here, so they
  // cannot be had through Get.
  if (m.price_type == 3) return OrvData::Get(OrvData::kVideoCount) >= m.price;
  if (m.price_type == 4)
    return DataStorage::Player && DataStorage::Player->GetScores("arcade").Scores >= m.price;
  return false;
}

// Ownership is tested before the price type, so an owned flyer is Owned whatever it once cost. The
// condition text is written only for types 3 and 4 and is otherwise left untouched; callers may
// pass null for it.
ShopOffer ShopWnd::OfferFor(int index, std::string* condition) {
  const FlyerModel* m = DataStorage::GetBug(FlyerId(index));
  if (!m || !DataStorage::Player) return ShopOffer::None;
  if (DataStorage::Player->FindBug(m->id.empty() ? FlyerId(index) : m->id)) return ShopOffer::Owned;
  switch (m->price_type) {
    case 1:
    case 2:
      return ShopOffer::Buy;
    case 3:
    case 4:
      // For example, a type 3 flyer at price 10 with 4 videos counted gets the values "4" and "10"
      // in its text and comes out as GetLocked; at 10 videos it becomes Get.
      if (condition)
        *condition = m->price_type == 3
                         ? Lang::GetFormat("txt_shop_type3",
                                           {std::to_string(OrvData::Get(OrvData::kVideoCount)),
                                            std::to_string(m->price)})
                         : Lang::GetFormat("txt_shop_type4", {std::to_string(m->price)});
      return ConditionMet(*m) ? ShopOffer::Get : ShopOffer::GetLocked;
    default:
      return ShopOffer::None;
  }
}

const FlyerModel* ShopWnd::Model() const { return DataStorage::GetBug(FlyerId(ViewedFlyer())); }

void ShopWnd::OnStart() {
  if (eng::GameObject* o = Find(GetGameObject(), "item")) _sample = o->GetComponent<ParamItem>();
  // Leaving through the top bar puts the taken flyer back on the stage too.
  if (auto* top = GetGameObject()->GetComponentInChildren<TopPlacer>(true)) {
    eng::Ref<ShopWnd> self = this;
    // The handler holds a Ref and tests it at the click, because the window may be gone by then.
    // Only the stage is reset; the cursor keeps its place.
    top->OnClick = [self](const std::string&) {
      if (self && DataStorage::Player) ShowFlyerOnStage(DataStorage::Player->Flyer);
    };
  }
}

void ShopWnd::OnShow() {
  GuiScreen::OnShow();
  if (!DataStorage::Player) return;
  PlayerModel& p = *DataStorage::Player;
  // The cursor is set only when it is still negative, so coming back from the upgrade or
  // information screen keeps the flyer that was on view.
  if (p.curFlyer < 0) p.curFlyer = p.Flyer;
  p.curFlyer = CheckedFlyerIndex(p.curFlyer, "shop");
  ShowFlyerOnStage(p.curFlyer);
  ShowParams();
}

// Redraws everything that depends on the cursor or on ownership, so it has to run after each
// change to either. Parts the layout lacks are skipped.
void ShopWnd::ShowParams() {
  const FlyerModel* m = Model();
  if (!m || !DataStorage::Player) return;
  const PlayerModel& p = *DataStorage::Player;
  const int cur = ViewedFlyer();
  eng::GameObject* root = GetGameObject();
  SetText(root, "txt_title", Lang::Get(m->name));
  // These views borrow the strings inside the model's ups, which is enough because the list is
  // used up within this call.
  std::vector<std::string_view> params;
  for (const UpFlyerParam& up : m->ups) params.push_back(up.param);
  FillRows(_pool, _sample.Get(), params, *m);

  // Each arrow has a disabled twin and exactly one of the two is shown. With five flyers last is
  // 4, so cursor 4 shows the left arrow and the disabled right one.
  const int last = static_cast<int>(DataStorage::Flyers.size()) - 1;
  SetShown(root, "btn_arrow_left", cur > 0);
  SetShown(root, "btn_arrow_left_disable", cur <= 0);
  SetShown(root, "btn_arrow_right", cur < last);
  SetShown(root, "btn_arrow_right_disable", cur >= last);

  std::string condition;
  // One offer drives all the buttons below, which keeps the buy, get and owned groups from being
  // shown together. An offer of None hides all three.
  const ShopOffer offer = OfferFor(cur, &condition);
  const bool owned = offer == ShopOffer::Owned;
  SetShown(root, "btn_up", owned);
  SetShown(root, "btn_up_disable", !owned);
  SetShown(root, "btn_take", owned);
  SetShown(root, "txt_selected", owned && cur == p.Flyer);
  const bool buy = offer == ShopOffer::Buy;
  SetShown(root, "btn_buy", buy);
  SetShown(root, "txt_price", buy);
  SetShown(root, "price", buy);
  if (buy) {
    SetText(root, "txt_price", std::to_string(m->price));
    // Buy comes only from types 1 and 2, so whatever is not coins here is priced in jems.
    if (auto* icon = FindComp<eng::Image>(root, "price"))
      icon->sprite = ResStorage::GetSprite(m->price_type == 1 ? "icons/resource/icon_coin"
                                                              : "icons/resource/icon_jem");
  }
  const bool earned = offer == ShopOffer::Get || offer == ShopOffer::GetLocked;
  SetShown(root, "txt_pricemsg", earned);
  if (earned) SetText(root, "txt_pricemsg", condition);
  SetShown(root, "btn_get", offer == ShopOffer::Get);
  SetShown(root, "btn_get_disable", offer == ShopOffer::GetLocked);
}

void ShopWnd::Buy() {
  const FlyerModel* m = Model();
  if (!m || !DataStorage::Player || (m->price_type != 1 && m->price_type != 2)) return;
  PlayerModel& p = *DataStorage::Player;
  const std::string id = FlyerId(ViewedFlyer());
  if (p.FindBug(id)) return;  // owned already: nothing to pay
  // Type 1 is paid in coins and type 2 in jems. The shortfall goes into the screen command: 120
  // coins against a price of 200 opens "not_enough coin 80".
  const bool coins = m->price_type == 1;
  const int have = coins ? p.Coins : p.Jems;
  if (have < m->price) {
    SwitchScreen(std::string(coins ? "not_enough coin " : "not_enough jem ") +
                 std::to_string(m->price - have));
    return;
  }
  // The switch has to come first, since the callbacks are attached to the message window it brings
  // up. If there is none, nothing is bought.
  SwitchScreen("message txt_shop_askbuy");
  MsgWnd* msg = MsgWnd::Current();
  if (!msg) return;
  // The id is captured by value, so OK buys the flyer the question was about even if the cursor
  // has moved since.
  eng::Ref<ShopWnd> self = this;
  msg->SetCallbacks(
      [self, id] {
        ShopWnd* w = self.Get();
        if (!w || !DataStorage::Player) return;
        // One payment per frame, whatever reaches the button twice.
        if (w->lastPaidFrame_ == eng::Time::FrameCount()) return;
        PlayerModel& pl = *DataStorage::Player;
        // Model, ownership and balance are read afresh, because the checks made before the
        // question may no longer hold.
        const FlyerModel* fm = DataStorage::GetBug(id);
        if (!fm || pl.FindBug(id)) return;
        const int now = fm->price_type == 1 ? pl.Coins : pl.Jems;
        if (now < fm->price) return;  // spent meanwhile: pay nothing
        // The frame is marked before the purchase, so a second call within the same frame stops at
        // the test above.
        w->lastPaidFrame_ = eng::Time::FrameCount();
        pl.BuyBug(id);
        Saver::DoSave();
        w->ShowParams();
      },
      {});
}

// Grants an earned flyer at once, with no question and no payment. The condition is tested again
// here, not left to the button's visibility, and the save is done at the end of OnBtnClick.
void ShopWnd::Get() {
  const FlyerModel* m = Model();
  if (!m || !DataStorage::Player) return;
  if ((m->price_type != 3 && m->price_type != 4) || !ConditionMet(*m)) return;
  DataStorage::Player->GetBug(FlyerId(ViewedFlyer()));
  ShowParams();
}

void ShopWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (!DataStorage::Player) return;
  PlayerModel& p = *DataStorage::Player;
  const int last = static_cast<int>(DataStorage::Flyers.size()) - 1;
  if (btn == "btn_arrow_left" || btn == "btn_arrow_right") {
    const int cur = ViewedFlyer();
    const int to = btn == "btn_arrow_left" ? cur - 1 : cur + 1;
    // A step off either end is ignored: left from cursor 0 gives -1 and changes nothing.
    if (to >= 0 && to <= last) {
      p.curFlyer = to;
      ShowFlyerOnStage(to);
      ShowParams();
    }
  } else if (btn == "btn_up") {
    SwitchScreen("upgrade");
  } else if (btn == "btn_info") {
    SwitchScreen("flyer_info");
  } else if (btn == "btn_buy") {
    // This only opens the question. The save at the end of this method runs before the answer,
    // which is why the OK callback saves for itself.
    Buy();
  } else if (btn == "btn_get") {
    Get();
  } else if (btn == "btn_take") {
    const int cur = ViewedFlyer();
    // Only an owned flyer can become the taken one; otherwise the click ends here, without a save
    // or a move back.
    if (!p.FindBug(FlyerId(cur))) return;
    p.Flyer = cur;
    DelayedMoveBack();
  } else {
    // Any other button may leave the shop, so the taken flyer goes back on the stage before the
    // base class handles the click. This branch returns before the save.
    ShowFlyerOnStage(p.Flyer);
    GuiScreen::OnBtnClick(btn, action);
    return;
  }
  Saver::DoSave();
}

// --- FlyerInfoWnd ------------------------------------------------------------------------------

void FlyerInfoWnd::OnStart() {
  if (eng::GameObject* o = Find(GetGameObject(), "item")) _sample = o->GetComponent<ParamItem>();
}

void FlyerInfoWnd::OnShow() {
  GuiScreen::OnShow();
  const FlyerModel* m = DataStorage::GetBug(FlyerId(ViewedFlyer()));
  if (!m) return;
  SetText(GetGameObject(), "txt_title", Lang::Get(m->name));
  // Unlike the shop's list, which follows the model's upgradable parameters, this one has the same
  // fixed rows for each flyer.
  FillRows(_pool, _sample.Get(), kInfoParams, *m);
}

// --- UpgradeItem ---------------------------------------------------------------------------------

void UpgradeItem::Awake() {
  eng::GameObject* root = GetGameObject();
  _name = FindComp<eng::Text>(root, "txt_name");
  _price = FindComp<eng::Text>(root, "txt_price_up");
  _sample = FindComp<eng::Toggle>(root, "item");
  _btnUp = FindComp<eng::Button>(root, "btn_up");
  _complete = Find(root, "complete");
  // The template mark stays hidden; Setup clones it into the marks that are shown.
  if (eng::Toggle* t = _sample.Get()) t->GetGameObject()->SetActive(false);
  eng::Ref<UpgradeItem> self = this;
  if (eng::Button* b = _btnUp.Get())
    UIExtensions::SetOnClick(b, [self](eng::GameObject*) {
      // OnUpgrade is filled in by UpgradeWnd when it starts, so a press before that does nothing.
      if (UpgradeItem* i = self.Get(); i && i->OnUpgrade) i->OnUpgrade(i);
    });
}

void UpgradeItem::Setup(std::string_view nameKey, int level, int levels) {
  level_ = std::max(0, level);
  levels_ = std::max(0, levels);
  eng::Toggle* sample = _sample.Get();
  // The pool only grows, up to one mark more than there are levels, and the loop below hides the
  // surplus. A window reused for a flyer with fewer levels therefore needs no cleanup.
  while (sample && static_cast<int>(_pool.size()) < levels_ + 1) {
    eng::GameObject* src = sample->GetGameObject();
    src->SetActive(true);
    eng::GameObject* copy = Helper::Clone(src, src->Parent());
    src->SetActive(false);
    // Without this exit a failed clone would leave the pool size unchanged and the loop would
    // never end.
    if (!copy) break;
    // Marks in a row from the template's place, as wide apart as the template.
    eng::Vec2 at = src->Rect().anchoredPosition;
    const float step = src->Rect().sizeDelta.x * 1.15f;
    // The pool size before the new mark is added serves as its index: a template 40 wide gives
    // steps of 46, so marks stand at x, x + 46, x + 92.
    copy->Rect().anchoredPosition = {at.x + step * static_cast<float>(_pool.size()), at.y};
    _pool.emplace_back(copy->GetComponent<eng::Toggle>());
  }
  for (std::size_t k = 0; k < _pool.size(); ++k) {
    eng::Toggle* mark = _pool[k].Get();
    if (!mark) continue;
    const int ki = static_cast<int>(k);
    mark->GetGameObject()->SetActive(ki < levels_);
    // Marks only display the level: at level 2 of 5 the first two are on, and a press must not
    // change them.
    mark->interactable = false;
    mark->SetIsOn(ki < level_);
  }
  if (eng::Text* t = _name.Get()) t->SetText(Lang::Get(nameKey));
  const bool more = level_ < levels_;
  const auto& prices = DataStorage::Params.UpgradePrice;
  // The price goes by the level already reached, and the last entry serves all levels beyond the
  // table. With prices 5, 10, 20, level 1 costs 10 and level 4 costs 20. It stays 0 at full level
  // or with an empty table.
  Price = 0;
  if (more && !prices.empty())
    Price = prices[static_cast<std::size_t>(
        std::min<int>(level_, static_cast<int>(prices.size()) - 1))];
  if (eng::Text* t = _price.Get()) t->SetText(std::to_string(Price));
  if (eng::Button* b = _btnUp.Get()) b->GetGameObject()->SetActive(more);
  if (eng::GameObject* c = _complete.Get()) c->SetActive(!more);
}

// --- UpgradeWnd
// ------------------------------------------------------------------------------------

UpgradeItem* UpgradeWnd::Item(int i) const {
  return i >= 0 && i < static_cast<int>(_items.size()) ? _items[static_cast<std::size_t>(i)].Get()
                                                       : nullptr;
}

void UpgradeWnd::OnStart() {
  eng::Ref<UpgradeWnd> self = this;
  for (int i = 0; i < kItems; ++i) {
    auto* item = FindComp<UpgradeItem>(GetGameObject(), "item" + std::to_string(i));
    if (!item) Helper::LogError("upgrade: no \"item" + std::to_string(i) + "\"");
    // A missing item is stored as null on purpose: position i in the list must match both the part
    // "item" + i and entry i of the model's ups.
    _items.emplace_back(item);
    if (item)
      item->OnUpgrade = [self](UpgradeItem* it) {
        if (UpgradeWnd* w = self.Get()) w->OnUpgrade(it);
      };
  }
}

void UpgradeWnd::OnShow() {
  GuiScreen::OnShow();
  // The flyer is fixed here and OnUpgrade uses this value, so a purchase always concerns the flyer
  // the rows were drawn for.
  _flyer = ViewedFlyer();
  const std::string id = FlyerId(_flyer);
  const FlyerModel* m = DataStorage::GetBug(id);
  const UserFlyer* u = DataStorage::Player ? DataStorage::Player->FindBug(id) : nullptr;
  if (m) SetText(GetGameObject(), "txt_title", Lang::Get(m->name));
  for (int i = 0; i < kItems; ++i) {
    UpgradeItem* item = Item(i);
    if (!item) continue;
    const bool exists = m && i < static_cast<int>(m->ups.size());
    item->GetGameObject()->SetActive(exists);
    if (!exists) continue;
    const UpFlyerParam& up = m->ups[static_cast<std::size_t>(i)];
    const int level =
        u && i < static_cast<int>(u->Ups.size()) ? u->Ups[static_cast<std::size_t>(i)] : 0;
    // Setup shows the button whenever levels remain, so hiding it for a flyer not owned has to
    // come afterwards.
    item->Setup("param_" + up.param, level, up.count);
    // Only an owned flyer can be upgraded.
    if (!u) SetShown(item->GetGameObject(), "btn_up", false);
  }
}

void UpgradeWnd::OnUpgrade(UpgradeItem* item) {
  if (!item || !DataStorage::Player || IsWaitingSwitch()) return;
  PlayerModel& p = *DataStorage::Player;
  const std::string id = FlyerId(_flyer);
  int idx = -1;
  // The row's position is also the index of the upgrade; an item that is not in the list leaves -1
  // and is refused below.
  for (int i = 0; i < kItems; ++i)
    if (Item(i) == item) idx = i;
  const UserFlyer* u = p.FindBug(id);
  if (idx < 0 || !u || !item->CanUpgrade()) return;
  if (p.Jems < item->Price) {
    SwitchScreen("not_enough jem " + std::to_string(item->Price - p.Jems));
    return;
  }
  // Level and price are copied now because the item's own fields change when the window is
  // redrawn. The callback compares the level and charges the price that was asked about.
  const int level = item->Level();
  const int price = item->Price;
  SwitchScreen("message txt_shop_askupgrade");
  MsgWnd* msg = MsgWnd::Current();
  if (!msg) return;
  eng::Ref<UpgradeWnd> self = this;
  msg->SetCallbacks(
      [self, id, idx, level, price] {
        UpgradeWnd* w = self.Get();
        if (!w || !DataStorage::Player) return;
        PlayerModel& pl = *DataStorage::Player;
        UserFlyer* own = pl.FindBug(id);
        const FlyerModel* fm = DataStorage::GetBug(id);
        // The level asked about must still be the level reached: a second OK
        // (two presses in one frame) pays nothing.
        if (!own || !fm || idx >= static_cast<int>(own->Ups.size()) ||
            idx >= static_cast<int>(fm->ups.size()))
          return;
        // If level 2 was asked about and bought, the stored level is now 3 and a repeated OK stops
        // here. The balance is checked again against the captured price.
        if (own->Ups[static_cast<std::size_t>(idx)] != level ||
            level >= fm->ups[static_cast<std::size_t>(idx)].count || pl.Jems < price ||
            w->lastPaidFrame_ == eng::Time::FrameCount())
          return;
        w->lastPaidFrame_ = eng::Time::FrameCount();
        // The upgrade comes before the payment: a result of 0 ends the call with no jems taken.
        if (pl.BuyUpgrade(id, idx) == 0) return;
        pl.Pay(ResType::Jem, price, ResPlace::Upgrade, id);
        Saver::DoSave();
        // Redraws all rows from the new levels, which also moves the next price forward.
        w->OnShow();
      },
      {});
}

// --- registration
// ------------------------------------------------------------------------------------

void RegisterShopScreenComponents() {
  // The windows find their rows through GetComponent on layout parts, so the two item types have
  // to be registered along with the windows.
  eng::ComponentRegistry::Register<ParamItem>();
  eng::ComponentRegistry::Register<ShopWnd>();
  eng::ComponentRegistry::Register<FlyerInfoWnd>();
  eng::ComponentRegistry::Register<UpgradeItem>();
  eng::ComponentRegistry::Register<UpgradeWnd>();
}

}  // namespace kelvo
