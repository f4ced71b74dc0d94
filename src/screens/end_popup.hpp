#pragma once
// The lose popup of the game screen, its continue offers and the run result
// nodes. The popup (the game screen's node "node_lose", made from the template
// "screens/end_popup") opens when the flyer crashes; its first node offers to
// continue for coins, jems or a rewarded video, with prices doubling with
// every offer of the run; when the player declines it shows the result of the
// run.
#include <array>
#include <functional>
#include <string>

#include "app/screens.hpp"
#include "data/enums.hpp"
#include "platform/ui/ui.hpp"
#include "screens/result_screens.hpp"

namespace kelvo {

class EndPopup;

/// One continue offer of a lose node; its kind is set in the screen resource.
class LooseItem : public eng::ComponentT<LooseItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "LooseItem";
  static auto Fields() { return std::tuple{eng::Field("_type", &LooseItem::_type)}; }

  /// The node that owns the item listens here.
  std::function<void(LooseItemType)> OnLoose;

  /// Run each time the item's node is shown: a priced offer raises the run's
  /// offer counter and shows its price; in endless runs the video offer
  /// shows how many video continues are left and hides itself at none.
  void Refresh();
  void OnClick();
  /// Reports the item's kind (the video offer asks for its video itself).
  void OnVideoFinished();

  LooseItemType Type() const { return _type; }
  /// The price a priced offer shows for `counter` offers made so far.
  static int PriceFor(LooseItemType type, int counter);
  /// Video continues an endless run allows.
  static constexpr int kEndlessVideos = 2;

  void Awake() override;

 private:
  LooseItemType _type = LooseItemType::ContinueMoney;
  eng::Ref<eng::Text> _price;
  eng::Ref<eng::GameObject> _item1;
  eng::Ref<eng::Text> txt_endless_adv;
};

/// Shared part of the two continue nodes.
class NodeEndBase : public GuiScreen {
 public:
  void OnStart() override;
  void OnShow() override;
  void OnHide() override;

  /// The answer to an offer: the continue once the player can pay, the
  /// video, or giving up. Acted on once per showing of the node.
  virtual void OnLoose(LooseItemType type);

 protected:
  /// What the node's restart offer does.
  virtual void OnRestart() = 0;
  /// Hides this node and the popup, then resumes or restarts the run.
  void Resume(LooseItemType type);
  std::array<eng::Ref<LooseItem>, 3> _looseItems;
  eng::Ref<GuiScreen> _game;
  eng::Ref<EndPopup> _end;
  RewardVideo _video;
  bool _answered = false;
};

/// The continue node of endless runs (and of the arcade mission's offer).
class NodeEnd : public eng::ComponentT<NodeEnd, NodeEndBase> {
 public:
  static constexpr const char* kTypeName = "NodeEnd";
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 protected:
  void OnRestart() override;
};

/// The continue node of survival levels and arcade task runs.
class NodeEndTask : public eng::ComponentT<NodeEndTask, NodeEndBase> {
 public:
  static constexpr const char* kTypeName = "NodeEndTask";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 protected:
  void OnRestart() override;

 private:
  eng::Ref<eng::GameObject> _task;
};

/// A new best score of an endless arcade run.
class NodeEndBest : public eng::ComponentT<NodeEndBest, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "NodeEndBest";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Ref<eng::Text> _bestScore;
};

/// The result of an endless run, with its video reward.
class NodeEndResult : public eng::ComponentT<NodeEndResult, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "NodeEndResult";
  /// The smallest and largest block count the video reward counts.
  static constexpr int MixGold = 30;
  static constexpr int kMaxBlocks = 1000;
  /// Result videos that give the jem bonus, and the bonus.
  static constexpr int kVideosForJems = 5;
  static constexpr int kBonusJems = 5;

  void OnStart() override;
  void OnShow() override;
  void OnHide() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// The block count behind the video reward (endless arcade only), bounded.
  static int RewardBlocks(int blocks);
  /// The bar's value for a count of result videos.
  static float ProgressFor(int count);

 private:
  void PayVideo();
  eng::Ref<eng::Text> _score, _coins, _reward, _videoTitle;
  eng::Ref<eng::GameObject> _btnReward;
  eng::Ref<eng::Slider> _progress;
  int _taked = 0;
  RewardVideo _video;
  bool _busy = false;
};

/// The result of an arcade mission that was lost.
class NodeEndMissionResult : public eng::ComponentT<NodeEndMissionResult, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "NodeEndMissionResult";
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  bool _busy = false;
};

/// The lose popup, a node of the game screen.
class EndPopup : public eng::ComponentT<EndPopup, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "EndPopup";
  /// The popup's node name in the game screen.
  static constexpr const char* kNodeName = "node_lose";

  void OnStart() override;
  void OnShow() override;
  /// Shows the run's result (a new best, the run result or the mission result).
  void ShowResult();
  /// The provisional save of an endless arcade score, one below the run's,
  /// so that it survives the application closing while the popup is open.
  void TempSaveScores();

  /// The game screen that holds the popup.
  GuiScreen* Game() const;

 private:
  eng::Ref<NodeEnd> _nodeEnd;
  eng::Ref<NodeEndTask> _taskEnd;
  eng::Ref<NodeEndMissionResult> _missionResult;
};

/// Whether the run is an endless arcade run (the one whose best the popup keeps).
bool IsEndlessArcadeRun();
/// Arcade blocks passed in the run (0 outside endless arcade runs).
int RunBlocks();
/// The game screen's answer to the popup: continue, video continue or restart.
void GameOnLoose(GuiScreen* game, LooseItemType type);

/// Registers this family's component types with the component registry.
void RegisterEndPopupComponents();

}  // namespace kelvo
