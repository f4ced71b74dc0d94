/*
 * Counts down the run's timed bonuses and shows each on its panel item. The controller's pool is
 * indexed by BonusType value, so the slot tells which bonus has ended. Setup has to fill the pool
 * first; each update then runs the visible items only. Visibility doubles as the active flag:
 * taking a bonus shows its item, while expiry and removal hide it and then call the finish
 * handlers.
 */
#include "run/bonuses.hpp"

#include <string>

#include "app/helper.hpp"
#include "data/data_storage.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {
namespace {

std::string BonusName(BonusType b) {
  // A value past the name table becomes its number, so the log line and the icon path still get
  // some text.
  const auto i = static_cast<std::size_t>(b);
  const auto& names = eng::EnumNames<BonusType>::names;
  return i < names.size() ? std::string(names[i]) : std::to_string(i);
}

}  // namespace

// --- BonusItem --------------------------------------------------------------------------------

void BonusItem::Awake() { FindParts(); }

void BonusItem::FindParts() {
  // A copy made while its screen is still being built is set up before it
  // wakes: the parts are looked up on first use, shown or not.
  auto find = [this](std::string_view name) -> eng::Image* {
    eng::GameObject* o = Go().FindDeep(name, true);
    return o ? o->GetComponent<eng::Image>() : nullptr;
  };
  if (!bkg_) bkg_ = find("ico_bkg");
  if (!progress_) progress_ = find("pb");
}

void BonusItem::Setup(BonusType bonus) {
  FindParts();
  bonus_ = bonus;
  if (bonus == BonusType::Nitro || bonus == BonusType::Break) return;
  const std::string base = "icons/boost/buster" + BonusName(bonus);
  if (eng::Image* b = bkg_.Get()) b->sprite = ResStorage::GetSprite(base + "_2");
  if (eng::Image* p = progress_.Get()) p->sprite = ResStorage::GetSprite(base + "_1");
}

void BonusItem::Take(float duration) {
  SetVisible(true);
  timer_ = duration;
  duration_ = duration;
  if (eng::Image* p = progress_.Get()) p->SetFillAmount(1);
}

bool BonusItem::DoUpdate(float dt) {
  timer_ -= dt;
  // With 2 of 8 seconds left the bar is 0.25 full; the duration test keeps a zero duration from
  // dividing by zero.
  if (eng::Image* p = progress_.Get())
    p->SetFillAmount(timer_ > 0 && duration_ > 0 ? timer_ / duration_ : 0);
  // The test is strict: a timer landing exactly on 0 stays shown, with an empty bar, until the
  // next update.
  return timer_ < 0;
}

// --- BonusController ---------------------------------------------------------------------------

void BonusController::Setup(BonusItem* sample) {
  Helper::ResizePool(pool_, sample, kSlots);
  for (int i = static_cast<int>(BonusType::Helmet); i <= static_cast<int>(BonusType::Break); ++i)
    if (BonusItem* item = Item(static_cast<BonusType>(i))) item->Setup(static_cast<BonusType>(i));
  for (auto& r : pool_)
    if (BonusItem* item = r.Get()) item->SetVisible(false);
}

BonusItem* BonusController::Item(BonusType bonus) const {
  const auto i = static_cast<std::size_t>(bonus);
  return i < pool_.size() ? pool_[i].Get() : nullptr;
}

void BonusController::TakeBonus(BonusType bonus) {
  if (bonus == BonusType::Any || bonus == BonusType::Coin) return;
  BonusItem* item = Item(bonus);
  if (!item) {
    Helper::LogWarning("Bonus " + BonusName(bonus) + " taken with no bonus panel");
    return;
  }
  // Without a model the duration is 0, so the next update with a positive step ends the bonus.
  const BonusModel* model = DataStorage::Params.GetBonus(bonus);
  item->Take(model ? model->Duration : 0.0f);
}

void BonusController::DoUpdate(float dt) {
  for (std::size_t i = 0; i < pool_.size(); ++i) {
    BonusItem* item = pool_[i].Get();
    if (!item || !item->Visible()) continue;
    if (item->DoUpdate(dt)) {
      // Hiding comes before the handlers, so they see the bonus as inactive, and one that takes it
      // again leaves it shown.
      item->SetVisible(false);
      RaiseFinish(static_cast<BonusType>(i));
    }
  }
}

void BonusController::RemoveBonus(BonusType bonus) {
  if (!IsActive(bonus)) return;
  Item(bonus)->SetVisible(false);
  RaiseFinish(bonus);
}

bool BonusController::IsActive(BonusType bonus) const {
  BonusItem* item = Item(bonus);
  return item && item->Visible();
}

void BonusController::Clear() {
  for (auto& r : pool_)
    if (BonusItem* item = r.Get()) item->SetVisible(false);
}

void BonusController::RaiseFinish(BonusType bonus) {
  for (auto& h : onFinish_)
    if (h) h(bonus);
}

}  // namespace kelvo
