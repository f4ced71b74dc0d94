#pragma once
// The arcade side of the menu: the hub "amap" (the endless run, the task
// counter, the best endless score and the mission progress) and the missions
// list "missions", a horizontal strip of one card per mission. A card shows
// the mission done (replayable), current (playable unless stars are short)
// or locked, each with the mission's reward or its stars and progress.
#include <functional>
#include <string>
#include <vector>

#include "app/screens.hpp"
#include "data/levels.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// What a card shows of a mission: its special reward, or its stars with
/// the progress toward the third.
class MissionRewardView : public eng::ComponentT<MissionRewardView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MissionRewardView";
  eng::Ref<eng::GameObject> _fly, _coins, _jem, _stars;
  static auto Fields() {
    return std::tuple{eng::Field("fly", &MissionRewardView::_fly),
                      eng::Field("coins", &MissionRewardView::_coins),
                      eng::Field("jem", &MissionRewardView::_jem),
                      eng::Field("stars", &MissionRewardView::_stars)};
  }

  void Setup(const ALevelModel& level);
  /// The share of the third star reached, 0..100 (a mission without a third
  /// star threshold is at 100 once done).
  static int Progress(int stored, int star3);

  void Awake() override;

 private:
  eng::Ref<eng::Image> flyIcon_, picDone_;
  eng::Ref<eng::Text> coinsVal_, jemsVal_, scores_;
  std::array<eng::Ref<eng::Image>, 3> starIcons_;
};

/// The parts the three card views share: the ribbons, the number and the reward.
class MissionViewBase : public ExtMonoBeh {
 public:
  void Awake() override;

 protected:
  void SetupCommon(const ALevelModel& level);
  /// Shown when the player lacks the mission's stars.
  static bool LacksStars(const ALevelModel& level);
  eng::Ref<eng::Image> rewardRibbon_, numberRibbon_;
  eng::Ref<eng::Text> number_, requireStars_;
  eng::Ref<MissionRewardView> reward_;
};

class MissionCurrentView : public eng::ComponentT<MissionCurrentView, MissionViewBase> {
 public:
  static constexpr const char* kTypeName = "MissionCurrentView";
  eng::Ref<eng::GameObject> _required;
  static auto Fields() {
    return std::tuple{eng::Field("required", &MissionCurrentView::_required)};
  }
  void Setup(const ALevelModel& level);
  bool CanPlay() const;
  void Awake() override;

 private:
  eng::Ref<eng::GameObject> btnPlay_;
};

class MissionLockView : public eng::ComponentT<MissionLockView, MissionViewBase> {
 public:
  static constexpr const char* kTypeName = "MissionLockView";
  eng::Ref<eng::GameObject> _required;
  static auto Fields() { return std::tuple{eng::Field("required", &MissionLockView::_required)}; }
  void Setup(const ALevelModel& level);
  void Awake() override;

 private:
  eng::Ref<eng::GameObject> lock_;
};

class MissionUnlockView : public eng::ComponentT<MissionUnlockView, MissionViewBase> {
 public:
  static constexpr const char* kTypeName = "MissionUnlockView";
  void Setup(const ALevelModel& level);
};

/// One mission's card on the missions list.
class ALevelItem : public eng::ComponentT<ALevelItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ALevelItem";
  enum class View { None, Done, Current, Locked };

  std::function<void(ALevelItem*)> OnPlay;

  void Setup(const ALevelModel& level);
  /// The card's own button and the play buttons: plays a done mission, or a
  /// current one the player has the stars for; otherwise nothing.
  void OnItemClick();
  const ALevelModel& Model() const { return model_; }
  bool IsCurrent() const;
  View Shown() const;
  MissionCurrentView* Current() const { return current_.Get(); }

  void Awake() override;

 private:
  ALevelModel model_;
  eng::Ref<MissionLockView> lock_;
  eng::Ref<MissionUnlockView> unlock_;
  eng::Ref<MissionCurrentView> current_;
};

/// "missions": every arcade mission, scrolled to the current one.
class ALevelsWnd : public eng::ComponentT<ALevelsWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ALevelsWnd";
  /// Room of one card along the strip, in canvas units.
  static constexpr float kItemStep = 250;

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
  void OnCreateLevelItem(ALevelItem* item);
  void OnPlay(ALevelItem* item);

  std::size_t ItemCount() const { return pool_.size(); }
  ALevelItem* Item(std::size_t i) const { return i < pool_.size() ? pool_[i].Get() : nullptr; }

 private:
  eng::Ref<ALevelItem> _sample;
  std::vector<eng::Ref<ALevelItem>> pool_;
  eng::Ref<eng::ScrollRect> _scroller;
  eng::Ref<eng::Text> _starsVal;
  bool busy_ = false;  // a mission was started: no further clicks
};

/// "amap": the arcade hub.
class AMapWnd : public eng::ComponentT<AMapWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "AMapWnd";

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// The unbroken run of done missions from the first, in percent of all
  /// missions (rounded half to even).
  static int MissionProgress();
  /// The menu's task counter: survival tasks ready to claim in survival
  /// mode, arcade task slots holding a task otherwise.
  static int TaskCount();

 private:
  eng::Ref<eng::Text> _taskCount, _bestScore, _missionProgress, _achieveCount;
  eng::Ref<eng::GameObject> _achieveBadge;  // shown while an achievement can be claimed
  bool busy_ = false;
};

/// Whether the player finished `level` (its stored stars are above 0).
bool IsMissionDone(const ALevelModel& level);

void RegisterArcadeScreenComponents();

}  // namespace kelvo
