#pragma once
// The shop: paging the flyers on the menu stage, buying them for coins or
// jems, getting the ones earned by videos or by the best arcade score, taking
// one for the runs; the flyer's parameters, and the upgrade screen that
// raises its five upgradable parameters level by level for jems.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screens.hpp"
#include "data/flyers.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// A flyer's parameter as the shop shows it: handling values ×10, whole
/// numbers with halves going to the even neighbour (1.25 shows 12).
int ShownParamValue(const FlyerModel& model, std::string_view param);

/// One parameter row: its name and value.
class ParamItem : public eng::ComponentT<ParamItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ParamItem";
  void Setup(std::string_view nameKey, int value, bool upgraded);
  void Awake() override;

 private:
  eng::Ref<eng::Text> _name, _val;
};

/// How a flyer the player does not own can be had.
enum class ShopOffer { Owned, Buy, Get, GetLocked, None };

/// The shop ("shop").
class ShopWnd : public eng::ComponentT<ShopWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ShopWnd";

  /// The offer for the flyer at `index` in DataStorage::Flyers for the
  /// current player; `condition` gets the text of an earned flyer.
  static ShopOffer OfferFor(int index, std::string* condition = nullptr);
  /// Whether a flyer of price type 3 or 4 has been earned.
  static bool ConditionMet(const FlyerModel& model);

  void ShowParams();

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  void Buy();
  void Get();
  const FlyerModel* Model() const;
  eng::Ref<ParamItem> _sample;
  std::vector<eng::Ref<ParamItem>> _pool;
  long long lastPaidFrame_ = -1;
};

/// The nine main parameters of the flyer on view ("flyer_info").
class FlyerInfoWnd : public eng::ComponentT<FlyerInfoWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "FlyerInfoWnd";
  void OnStart() override;
  void OnShow() override;

 private:
  eng::Ref<ParamItem> _sample;
  std::vector<eng::Ref<ParamItem>> _pool;
};

/// One upgradable parameter: its level marks and the next level's price.
class UpgradeItem : public eng::ComponentT<UpgradeItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "UpgradeItem";
  std::function<void(UpgradeItem*)> OnUpgrade;
  /// The price of the next level; 0 at the last level.
  int Price = 0;
  int Level() const { return level_; }
  int Levels() const { return levels_; }
  bool CanUpgrade() const { return level_ < levels_; }

  void Setup(std::string_view nameKey, int level, int levels);
  /// The level marks made so far (the template excluded).
  const std::vector<eng::Ref<eng::Toggle>>& Marks() const { return _pool; }

  void Awake() override;

 private:
  eng::Ref<eng::Text> _name, _price;
  eng::Ref<eng::Toggle> _sample;
  std::vector<eng::Ref<eng::Toggle>> _pool;
  eng::Ref<eng::Button> _btnUp;
  eng::Ref<eng::GameObject> _complete;
  int level_ = 0, levels_ = 0;
};

/// The upgrade screen ("upgrade").
class UpgradeWnd : public eng::ComponentT<UpgradeWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "UpgradeWnd";
  static constexpr int kItems = 5;
  int FlyerIndex() const { return _flyer; }
  UpgradeItem* Item(int i) const;

  void OnUpgrade(UpgradeItem* item);
  void OnStart() override;
  void OnShow() override;

 private:
  std::vector<eng::Ref<UpgradeItem>> _items;
  int _flyer = -1;
  long long lastPaidFrame_ = -1;
};

/// Registers this family's component types with the component registry.
void RegisterShopScreenComponents();

}  // namespace kelvo
