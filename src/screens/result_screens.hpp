#pragma once
// Level, mission and task result screens: "end_win" after a survival level,
// "task_end" after an arcade task run, "mission_end" after an arcade mission,
// the mission's special reward "mission_reward", the task reward
// "task_reward" (also opened from the tasks screen) and the lose screen
// "end_lose". They show the outcome, pay the rewards and lead on.
//
// Every payment here is made from state that the payment itself clears or
// marks (taken coins set to 0, star and mission "Rewarded" flags, an emptied
// task slot), so showing a screen again - coming back from a message on top
// of it, or a damaged command - never pays twice.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/screens.hpp"
#include "data/enums.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

struct ALevelModel;

/// One rewarded-video offer of a screen. The reward runs at most once per
/// offer, only when the video was watched to the end while the offering
/// object is still shown; an answer that arrives after Cancel (the screen
/// closed) or a repeated answer pays nothing.
class RewardVideo {
 public:
  /// Asks for a video; nothing while an earlier one is still unanswered.
  void Show(const eng::Component& owner, const std::string& what, std::function<void()> onWatched);
  /// Forgets the offer: a late answer is logged and ignored.
  void Cancel();
  bool Pending() const;

 private:
  struct State {
    bool answered = false;
  };
  std::shared_ptr<State> state_;
};

/// The child object `name` of `screen` (inactive ones included); a missing
/// child is logged with the screen's name and gives null.
eng::GameObject* FindChildPart(const eng::Component& screen, std::string_view name);
/// Logs that the part `name` of `screen` lacks the component it needs.
void LogPartWithout(const eng::Component& screen, std::string_view name, std::string_view kind);
template <class T>
T* FindChildPart(const eng::Component& screen, std::string_view name) {
  eng::GameObject* o = FindChildPart(screen, name);
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (o && !c) LogPartWithout(screen, name, T::kTypeName);
  return c;
}

/// Sets the text of a part when it exists.
void SetPartText(eng::Text* text, const std::string& value);

/// The menu's screens that result screens return to.
/// Arcade tasks are played from the arcade hub: their list reopens over it.
inline constexpr const char* kTasksScreen = "amap;tasks";
/// The missions list over the arcade hub, so that its back button leads to the hub.
inline constexpr const char* kMissionsScreen = "amap;missions";

/// The id of the player's flyer for runs (the first flyer when the index is bad).
std::string CurrentFlyerId();
/// An analytics custom event (logged where the platform has no analytics).
void SendAnalyticsEvent(std::string_view name);
/// The scene "menu" through the interim scene.
void LoadMenuScene();

/// "end_win": a survival level won.
class EndWinWnd : public eng::ComponentT<EndWinWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "EndWinWnd";
  void OnStart() override;
  void OnShow() override;
  void OnHide() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// This run's stars for score `s` against the thresholds: whether each is
  /// shown and how full.
  struct StarView {
    bool shown = false;
    float fill = 0;
  };
  static std::array<StarView, 3> RunStars(int s, int star1, int star2, int star3);
  /// The stored best's stars: a paid star is full.
  static std::array<StarView, 3> BestStars(int b, const std::array<bool, 3>& rewarded, int star1,
                                           int star2, int star3);

 private:
  static void ApplyStars(const std::array<eng::Ref<eng::Image>, 3>& images,
                         const std::array<StarView, 3>& views);
  eng::Ref<eng::GameObject> _btnAdv, _btnNext;
  eng::Ref<eng::Text> _topScore, _score, _coins, _advCoins, _achievVal, _ribbon;
  eng::Ref<eng::Image> _achievIcon;
  std::array<eng::Ref<eng::Image>, 3> _stars, _topStars;
  RewardVideo _video;
  bool _busy = false;  // a leaving button was pressed: no further clicks until shown anew
};

/// "end_lose": a lose screen the run never opens by itself.
class EndLoseWnd : public eng::ComponentT<EndLoseWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "EndLoseWnd";
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
};

/// "mission_end": an arcade mission finished; hosts the rate prompt.
class ALevelWinWnd : public eng::ComponentT<ALevelWinWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ALevelWinWnd";
  static auto Fields() {
    return std::tuple{eng::Field("bkgstars", &ALevelWinWnd::_bkgstars),
                      eng::Field("bkgspecial", &ALevelWinWnd::_bkgspecial)};
  }
  void OnStart() override;
  void OnShow() override;
  void OnHide() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// The mission's number (its name read as a whole number); 0 when it is none.
  static int MissionNumber(const ALevelModel& mission);

 private:
  void RatePrompt();
  std::array<eng::Ref<eng::Image>, 3> _star;
  eng::Ref<eng::GameObject> _btnAdv;
  eng::Ref<eng::GameObject> _bkgstars, _bkgspecial;
  eng::Ref<eng::Text> _textReward;
  int RewardGold = 30;
  RewardVideo _video;
  bool _shown = false;  // the once-per-show work ran; cleared when the screen is left
  bool _busy = false;
};

/// "mission_reward": a mission's special reward, paid once ever.
class ALevelRewardWnd : public eng::ComponentT<ALevelRewardWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "ALevelRewardWnd";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Ref<eng::Text> _jemReward, _coinReward;
  bool _busy = false;
};

/// "task_end": an arcade task run finished, won or lost.
class TaskEndWnd : public eng::ComponentT<TaskEndWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "TaskEndWnd";
  void OnStart() override;
  void OnShow() override;
  void OnHide() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// The slot of the running arcade task in the player's list, or -1.
  static int UserTaskIndex();

 private:
  void Claim();
  eng::Ref<eng::GameObject> _task;
  eng::Ref<eng::GameObject> _winCaption, _loseCaption;
  eng::Ref<eng::GameObject> _winButton, _winDoubleButton, _loseButton;
  RewardVideo _video;
  bool _shown = false;
  bool _busy = false;
};

/// "task_reward classic N" / "task_reward arcade N": pays a finished task of
/// slot N and puts the slot into its four-hour wait.
class TaskRewardWnd : public eng::ComponentT<TaskRewardWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "TaskRewardWnd";
  static constexpr int kWaitSeconds = 14400;
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

  /// Pays slot `index` of the arcade (`arcade`) or survival list: the jems
  /// given (doubled while "Orvdata_TaskDouble" holds 1), or 0 when the slot
  /// does not exist, is empty or its task is not finished.
  static int TakeReward(bool arcade, int index);

 private:
  eng::Ref<eng::Text> _reward;
  bool _busy = false;
};

/// Registers this family's component types with the component registry.
void RegisterResultScreenComponents();

}  // namespace kelvo
