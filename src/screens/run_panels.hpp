#pragma once
// The run HUD's panels (scores, coins, time, finish progress, mission stars,
// task progress), the row that lays out the bonus timers, and the equipment
// node with its items and the five equipment slots.
#include <array>
#include <string>

#include "app/game_component.hpp"
#include "app/screens.hpp"
#include "data/enums.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

class ExToggle;
class GameWnd;

/// Counts up towards the run's score.
class ScoresPanel : public eng::ComponentT<ScoresPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ScoresPanel";
  /// Shows "0" and counts from there.
  void Reset();
  int Shown() const { return curScores_; }
  void Awake() override;
  void Update() override;

 private:
  void Show();
  eng::Ref<eng::Text> val_;
  int curScores_ = 0;
};

/// The coins taken in this run ("+3"; "0" before the first).
class CoinsPanel : public eng::ComponentT<CoinsPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "CoinsPanel";
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Text> coins_;
  int cache_ = -1, cacheTaked_ = -1;
};

/// The run time in whole seconds.
class TimePanel : public eng::ComponentT<TimePanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TimePanel";
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Text> val_;
  int shown_ = -1;
};

/// The share of the level flown.
class FinishPanel : public eng::ComponentT<FinishPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "FinishPanel";
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Slider> progress_;
};

/// The stars taken on a mission course against its three thresholds.
class StarsPanel : public eng::ComponentT<StarsPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "StarsPanel";
  void Setup();
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Image> progress_;
  std::array<eng::Ref<ExToggle>, 3> stars_;
  int curStars_ = 0;
};

/// The progress of the arcade task or of the level's achievement.
class TaskPanel : public eng::ComponentT<TaskPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TaskPanel";
  void Setup();
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::Text> val_;
  int shownValue_ = -1, shownTarget_ = -1;
};

/// Lays its shown children out in a row from its left edge, in sibling
/// order (the bonus timers appear and go in any order).
class BonusRow : public eng::ComponentT<BonusRow, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BonusRow";
  float Spacing = 96;  ///< canvas units from one item's centre to the next
  static auto Fields() { return std::tuple{eng::Field("spacing", &BonusRow::Spacing)}; }
  void LateUpdate() override;
};

/// The equipment offered before a run.
class BuyEquipNode : public eng::ComponentT<BuyEquipNode, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "BuyEquipNode";
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Ref<GameWnd> game_;
};

/// One equipment offer: buying it pays its price and puts it into the first
/// empty equipment slot.
class BoostItem : public eng::ComponentT<BoostItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BoostItem";
  Equip _type = Equip::Helmet;
  static auto Fields() { return std::tuple{eng::Field("_type", &BoostItem::_type)}; }

  int Price() const;
  void Buy();
  void Use();
  void Awake() override;
  void Update() override;

 private:
  eng::Ref<eng::Text> count_;
  eng::Ref<eng::Text> price_;
  eng::Ref<eng::Button> buy_;
  eng::Ref<eng::Button> use_;
  int shownCount_ = -1, shownPrice_ = -1;
  bool shownFull_ = false, shownOnce_ = false;
};

/// The five equipment slots "boost0".."boost4".
class EquipsPanel : public eng::ComponentT<EquipsPanel, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "EquipsPanel";
  void Awake() override;
  void Update() override;

 private:
  std::array<eng::Ref<eng::Image>, 5> equips_;
  std::array<Equip, 5> shown_{};
  std::size_t count_ = 0;
};

void RegisterRunPanelComponents();

}  // namespace kelvo
