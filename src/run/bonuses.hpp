#pragma once
// Timed bonuses (helmet, magnet, double score, umbrella, ...): one slot per
// bonus kind, each mirrored by an item of the HUD's bonus panel that shows
// its icon and the time left. A bonus is active exactly while its item is shown.
#include <array>
#include <functional>
#include <vector>

#include "app/game_component.hpp"
#include "data/enums.hpp"
#include "platform/core/object.hpp"

namespace eng {
class Image;
}

namespace kelvo {

/// One bonus timer of the HUD's panel: background "ico_bkg" and bar "pb".
class BonusItem : public eng::ComponentT<BonusItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BonusItem";

  /// Icons of the bonus kind (not for nitro and brake, which are no timers).
  void Setup(BonusType bonus);
  /// Shows the item with the full duration (seconds).
  void Take(float duration);
  /// Runs the timer down; true once the time left is below 0.
  bool DoUpdate(float dt);
  float TimeLeft() const { return timer_; }
  BonusType Bonus() const { return bonus_; }

  void Awake() override;

 private:
  void FindParts();
  eng::Ref<eng::Image> bkg_;
  eng::Ref<eng::Image> progress_;
  BonusType bonus_ = BonusType::Any;
  float timer_ = 0;
  float duration_ = 0;
};

/// The run's timed bonuses.
class BonusController {
 public:
  static constexpr int kSlots = static_cast<int>(BonusType::Last);
  using FinishHandler = std::function<void(BonusType)>;

  /// Brings the pool to one clone of `sample` per bonus kind, all hidden.
  void Setup(BonusItem* sample);
  /// Starts (or restarts at full duration) the timed bonus; Any and Coin are ignored.
  void TakeBonus(BonusType bonus);
  /// Runs the timers; each bonus that ends is hidden and reported.
  void DoUpdate(float dt);
  /// Ends an active bonus early (reported); nothing for an inactive one.
  void RemoveBonus(BonusType bonus);
  bool IsActive(BonusType bonus) const;
  /// Hides every item without reporting.
  void Clear();
  bool HasItems() const { return !pool_.empty(); }
  BonusItem* Item(BonusType bonus) const;

  /// Adds a handler of the bonus-ended event.
  void AddFinishHandler(FinishHandler h) { onFinish_.push_back(std::move(h)); }

 private:
  void RaiseFinish(BonusType bonus);
  std::vector<eng::Ref<BonusItem>> pool_;
  std::vector<FinishHandler> onFinish_;
};

/// A place in an arcade block where a bonus or coin may be put.
class BonusPointView : public eng::ComponentT<BonusPointView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BonusPointView";
  BonusType _type = BonusType::Any;
  InOut _inOut = InOut::Any;
  static auto Fields() {
    return std::tuple{eng::Field("_type", &BonusPointView::_type),
                      eng::Field("_inOut", &BonusPointView::_inOut)};
  }
  BonusType Bonus() const { return _type; }
  InOut Side() const { return _inOut; }
  bool IsBonus(BonusType bonus) const { return bonus == _type || _type == BonusType::Any; }
};

}  // namespace kelvo
