#pragma once
// The context of the two run scenes ("runner", "arcade"): the scene's screen
// manager, the guard that sends a scene opened without data through
// "loading", the choice of run controller and level, the per-frame step of
// the run, and the end of a run turned into stored results.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/screens.hpp"
#include "data/enums.hpp"
#include "data/levels.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/math.hpp"

namespace eng {
class WorldBend;
}

namespace kelvo {

class RunnerController;

/// Tallies the HUD keeps of the run in progress (reports and tests read them).
struct RunHudStats {
  int speedPoints = 0;  ///< speed points added to the score
  int dodgePoints = 0;  ///< dodge points that reached the score
  int dodgeShown = 0;   ///< points of the dodge pop-ups shown (before doubling)
  int dodges = 0;       ///< dodges taken from the run, worthless ones included
  int loses = 0;        ///< lose popups opened
};

/// What the run needs of its HUD, the screen named "game".
class IRunHud {
 public:
  virtual ~IRunHud() = default;
  /// A node or another screen covers the run.
  virtual bool IsPause() const = 0;
  virtual void ShowPause() = 0;
  /// The flyer crashed: the lose popup with its continue offers.
  virtual void ShowLose() = 0;
  /// The HUD's part of a frame, before the run steps (also while paused):
  /// the player's input to the steering, speed and dodge points, panels.
  virtual void HudUpdate(float dt) = 0;
  virtual RunHudStats Stats() const = 0;
  /// Where the on-screen stick rests (canvas units) and how far its knob
  /// moves; false while no stick is shown.
  virtual bool StickRest(eng::Vec2& canvas, float& range) const = 0;
};

class GameContext : public eng::ComponentT<GameContext, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "GameContext";
  static GameContext* Instance;

  BendDir Bend = BendDir::Random;
  float Top = -0.4f;
  float Bottom = -2.4f;
  float LeftRight = -3.2f;
  float BendSpeed = 0.12f;
  eng::Ref<eng::GameObject> PivotPoint;
  eng::Ref<eng::GameObject> NitroFx;
  eng::Ref<eng::GameObject> RainFx;
  /// Text resource with the level of endless arcade runs.
  std::string _block;
  /// Template of an arcade mission's course.
  std::string _mission;
  float TimeScale = 1;
  static auto Fields() {
    return std::tuple{eng::Field("Bend", &GameContext::Bend),
                      eng::Field("Top", &GameContext::Top),
                      eng::Field("Bottom", &GameContext::Bottom),
                      eng::Field("LeftRight", &GameContext::LeftRight),
                      eng::Field("BendSpeed", &GameContext::BendSpeed),
                      eng::Field("PivotPoint", &GameContext::PivotPoint),
                      eng::Field("NitroFx", &GameContext::NitroFx),
                      eng::Field("RainFx", &GameContext::RainFx),
                      eng::Field("_block", &GameContext::_block),
                      eng::Field("_mission", &GameContext::_mission),
                      eng::Field("TimeScale", &GameContext::TimeScale)};
  }

  /// The live run controller (null without a live context).
  static RunnerController* Controller();

  /// The run's level; chosen once per scene and kept across restarts.
  std::optional<LevelModel> Level;
  int CurScores = 0;

  /// Chooses the level (once) and sets the controller up on it; called again,
  /// it restarts the run on the same level.
  void LoadRoad();
  /// The flyer crashed: the HUD's lose popup.
  void LoseGame();
  /// The run reached its end: stores the result and goes to the end screen.
  void GameFinish();
  /// Plays (true) or pauses (false) the run music, as the music option allows.
  void SwitchMusic(bool game);
  bool IsSoundOn() override;

  /// Told when a run ends: true for its finish, false for a crash.
  static std::function<void(bool finished)> OnRunEnded;
  /// Makes the controller of arcade runs (mission course or endless); unset,
  /// arcade runs play the endless level on a road controller.
  static std::function<std::unique_ptr<RunnerController>(GameContext&, eng::WorldBend*,
                                                         bool mission)>
      ArcadeControllerFactory;
  /// The level played by endless runs that have no level of their own.
  static constexpr const char* kEndlessLevel = "levels/endless";

  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
  ~GameContext() override;
  static void ResetForTests();

  /// The HUD, the screen "game" once it exists (null before and without one).
  IRunHud* Hud();

 private:
  bool HasScreenTemplate(const std::string& name) const;
  std::optional<LevelModel> EndlessLevel() const;

  std::unique_ptr<RunnerController> road_;
  eng::Ref<GuiScreen> game_;
  // The HUD side of game_, cast once for the screen whose handle is kept with
  // it (a handle that still resolves names that same object).
  IRunHud* hud_ = nullptr;
  eng::Handle hudOf_{};
  eng::Ref<eng::AudioSource> gameMusic_;
  bool redirected_ = false;
};

void RegisterGameContextComponents();

}  // namespace kelvo
