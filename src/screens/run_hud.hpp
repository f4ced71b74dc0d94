#pragma once
// The run HUD: GameWnd (the screen "game" of both run scenes), its start,
// pause and task-pause nodes, and the on-screen stick. The HUD turns the
// player's input into the steering axes and the nitro and brake flags, adds
// speed and dodge points to the run's score and starts, pauses, resumes and
// restarts the run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens.hpp"
#include "app/timers.hpp"
#include "data/enums.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/ui/ui.hpp"
#include "run/game_context.hpp"

namespace kelvo {

class ScoresPanel;
class CoinsPanel;
class TimePanel;
class FinishPanel;
class StarsPanel;
class TaskPanel;
class BonusItem;
class BuyEquipNode;
class StartNode;
class PauseNode;
class PauseTaskNode;
class ProgressTaskView;

/// Which axes the stick steers.
enum class JoystickAxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

}  // namespace kelvo

template <>
struct eng::EnumNames<kelvo::JoystickAxisOption> {
  static constexpr std::array<std::string_view, 3> names = {"Both", "OnlyHorizontal",
                                                            "OnlyVertical"};
};

namespace kelvo {

/// The on-screen stick: its knob follows the pointer within MovementRange
/// of its rest position and sets the shared steering axes, with a dead zone
/// of half the range.
class Joystick : public eng::ComponentT<Joystick, ExtMonoBeh>, public eng::IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Joystick";
  using AxisOption = JoystickAxisOption;

  int MovementRange = 100;  ///< canvas units
  AxisOption axesToUse = AxisOption::Both;
  static auto Fields() {
    return std::tuple{eng::Field("MovementRange", &Joystick::MovementRange),
                      eng::Field("axesToUse", &Joystick::axesToUse)};
  }

  void Setup(AxisOption option);
  /// The knob's rest position on the canvas.
  eng::Vec2 StartPos() const { return startPos_; }

  unsigned HandledPointerKinds() const override { return Down | Drag | Up; }
  void OnPointerDown(eng::PointerEventData& e) override { Move(e.position); }
  void OnDrag(eng::PointerEventData& e) override { Move(e.position); }
  void OnPointerUp(eng::PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;

 private:
  void Move(eng::Vec2 pointer);
  void UpdateVirtualAxes(eng::Vec2 knob);
  eng::Vec2 startPos_;
  bool useX_ = true, useY_ = true;
};

class GameWnd;

/// The flight of one dodge pop-up: a short wait that plays the dodge sound,
/// the rise to the scores panel, the points added on arrival, a fade and the
/// hiding. Each step starts on the frame after the one before it ended (as in
/// a TweenSequence). A flight belongs to its pop-up and is run again for each
/// dodge the pop-up shows, so dodges cost no allocation during a run.
class DodgeFlight final : public IHaveUpdate {
 public:
  DodgeFlight(GameWnd& hud, eng::Text* text) : hud_(hud), text_(text) {}
  /// Starts the flight from the pop-up's current position; `to` is where it
  /// rises to (none: it waits there as long). Adds it to the timers.
  void Launch(int points, int run, eng::GameObject* to);
  void DoUpdate(float dt) override;
  bool IsDone() const override { return step_ >= kSteps; }

 private:
  enum Step : int { kSound, kRise, kScore, kFade, kHide, kSteps };
  void Begin(int step, float duration);
  /// One count-down update of the current step; true once it ended. `t` is
  /// the step's progress (0..1, exactly 1 when ended).
  bool CountDown(float dt, float& t);
  void Next();

  GameWnd& hud_;
  eng::Ref<eng::Text> text_;
  eng::Ref<eng::GameObject> to_;
  eng::Vec3 startPos_{};
  eng::Vec3 endPos_{};
  float timer_ = -1;
  float duration_ = 0;
  int step_ = kSteps;
  bool begun_ = false;  // the current step took its start values
  bool rises_ = false;  // launched with a panel to rise to
  int points_ = 0;
  int run_ = 0;
};

/// The HUD of a run.
class GameWnd : public eng::ComponentT<GameWnd, GuiScreen>, public IRunHud {
 public:
  static constexpr const char* kTypeName = "GameWnd";
  /// Seconds after the screen is created before losing may ask for an
  /// interstitial, and between two such asks.
  static constexpr std::uint32_t kFirstLoseAdv = 30, kLoseAdvPause = 60;
  /// Dodge pop-ups made with the screen (more are made when that many fly at once).
  static constexpr int kDodgePool = 6;

  // --- IRunHud ---------------------------------------------------------------------
  bool IsPause() const override;
  void ShowPause() override;
  void ShowLose() override;
  void HudUpdate(float dt) override;
  RunHudStats Stats() const override { return stats_; }
  bool StickRest(eng::Vec2& canvas, float& range) const override;

  /// Starts a run from the HUD: the countdown in survival runs, at once in arcade runs.
  void ShowStart();
  /// Resumes or restarts the run after the lose popup or a restart button.
  void OnLoose(LooseItemType type);
  /// Sets the run up again from the beginning.
  void RestartRace();
  void ShowShop();
  /// The equipment node closed: the run starts again.
  void OnCloseBuy();
  /// Takes the queued dodges and flies a pop-up to the scores panel for each.
  void ShowDodge();
  /// The resume button of a pause node: music and traffic sounds come back.
  void OnResume();

  Joystick* Stick() const { return joy_.Get(); }
  StartNode* NodeStart() const { return nodeStart_.Get(); }
  GuiScreen* NodePause() const;
  BuyEquipNode* NodeBuy() const { return nodeBuy_.Get(); }
  GuiScreen* NodeLose() const { return nodeLose_.Get(); }
  ScoresPanel* Scores() const { return scores_.Get(); }
  eng::GameObject* Gui() const { return guiNode_.Get(); }
  std::uint32_t LoseAdv() const { return loseAdv_; }

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  template <class T>
  T* Need(std::string_view name) const;
  void ReadKeys();
  void AddSpeedScores(float dt);
  friend class DodgeFlight;
  struct DodgePop {
    eng::Ref<eng::Text> text;
    std::unique_ptr<DodgeFlight> flight;
  };
  void LaunchDodge(int points);
  DodgePop* DodgeFromPool();
  DodgePop* CloneDodge();
  void ChooseControls();
  void ShowPanels();
  bool AnyNodeVisible() const;
  void SetupStick(Joystick::AxisOption option);

  eng::Ref<eng::Text> distVal_;
  eng::Ref<FinishPanel> finish_;
  eng::Ref<CoinsPanel> coins_;
  eng::Ref<ScoresPanel> scores_;
  eng::Ref<TimePanel> time_;
  eng::Ref<TaskPanel> task_;
  eng::Ref<StarsPanel> stars_;
  eng::Ref<eng::Image> nitro_;
  eng::Ref<eng::Image> break_;
  eng::Ref<eng::Text> dodgeSample_;
  eng::Ref<Joystick> joy_;
  eng::Ref<eng::GameObject> joyArcade_;
  eng::Ref<eng::GameObject> joySurvive_;
  eng::Ref<BonusItem> bonusSample_;
  eng::Ref<TouchCatcher> btnNitro_;
  eng::Ref<TouchCatcher> btnBreak_;
  eng::Ref<StartNode> nodeStart_;
  eng::Ref<GuiScreen> nodeLose_;
  eng::Ref<BuyEquipNode> nodeBuy_;
  eng::Ref<PauseNode> nodePause_;
  eng::Ref<PauseTaskNode> nodeTaskPause_;
  eng::Ref<eng::GameObject> guiNode_;
  float speedScores_ = 0;
  bool askControl_ = true;
  bool showTapjoy_ = true;
  std::uint32_t loseAdv_ = 0;

  Joystick::AxisOption option_ = Joystick::AxisOption::OnlyHorizontal;
  bool padSteering_ = false;  // the controller stick moved the flyer last frame
  int runId_ = 0;             // pop-ups of an earlier run add nothing to this one
  int shownTime_ = -1;
  RunHudStats stats_;
  std::vector<DodgePop> dodgePool_;
};

/// The start countdown "3", "2", "1", "go" with the level's achievement line.
class StartNode : public eng::ComponentT<StartNode, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "StartNode";
  /// Seconds from showing the node to the flyer's start.
  static constexpr float kLength = 3.0f;
  /// Each number fades out over this many seconds.
  static constexpr float kFade = 0.285f;

  bool Counting() const { return counting_; }
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  eng::Routine Countdown();
  void ShowAlone(int index);
  void FadeOut(int index);
  void SetEquipInteractable(bool on);
  std::array<eng::Ref<eng::Image>, 4> starts_;
  eng::Ref<eng::Text> achievDesc_;
  eng::Ref<eng::Image> achievIcon_;
  eng::Ref<GameWnd> game_;
  bool counting_ = false;
};

/// The pause node of runs that are no arcade task.
class PauseNode : public eng::ComponentT<PauseNode, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "PauseNode";
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 protected:
  eng::Ref<GameWnd> game_;
};

/// The pause node of arcade task runs: it also shows the running task.
class PauseTaskNode : public eng::ComponentT<PauseTaskNode, PauseNode> {
 public:
  static constexpr const char* kTypeName = "PauseTaskNode";
  void OnStart() override;
  void OnShow() override;

 private:
  eng::Ref<ProgressTaskView> task_;
};

void RegisterRunHudComponents();

}  // namespace kelvo
