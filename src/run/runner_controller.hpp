#pragma once
// The plain object that drives one run: it owns the flyer's controller, the
// timed bonuses and the run's counters, keeps run time, distance and the
// nitro and brake gauges, walks the world bend from one direction to the
// next and scrolls the roadside scenery. Subclasses build their road.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/enums.hpp"
#include "data/levels.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "run/bonuses.hpp"
#include "run/flyer.hpp"
#include "run/run_counters.hpp"

namespace eng {
class WorldBend;
}

namespace kelvo {

class GameContext;
class RoadChunk;

class RunnerController {
 public:
  static constexpr int kSidingChunks = 6;
  static constexpr float kChunkStep = 60;

  /// `curve` receives the bend; `context` supplies the bend settings and the
  /// effects (either may be null: defaults, no effects).
  RunnerController(eng::WorldBend* curve, GameContext* context);
  virtual ~RunnerController();
  RunnerController(const RunnerController&) = delete;
  RunnerController& operator=(const RunnerController&) = delete;

  /// Prepares a run on `level` with the flyer whose id is `flyer` (also a restart).
  void Setup(const LevelModel& level, const std::string& flyer);
  /// One frame of the run; nothing while no run is going on.
  void DoUpdate(float dt);
  /// Stops the run.
  void GameOver();
  bool IsRunning() const { return curTime_ > -0.5f; }

  void TakeCoin();
  void TakeStar();
  void TakeNitro();
  void TakeBreak();
  /// A dodge with closeness `val` past a vehicle of model type `car`; returns its points.
  virtual float TakeDodge(float val, CarType car);
  /// The oldest queued dodge, or (-1, Default) when none is left.
  virtual std::pair<float, CarType> GetDodge();
  /// The flyer's dodge score, rounded.
  int GetDodgeScores() const;
  float GetNitro() const { return CurNitro; }
  float GetBreak() const { return CurBreak; }
  /// Run time in whole seconds (rounded).
  int GetCurTime() const;
  /// Share of the level flown, 0..1.
  float GetDist() const;
  float CurTime() const { return curTime_; }
  /// Seconds of the run so far, or of the last run once it stopped.
  float RunTime() const { return curTime_ > -0.5f ? curTime_ : lastRunTime_; }
  float CurDist() const { return curDist_; }
  virtual void CarsSoundPause(bool pause);
  /// Removes the roadside chunks (subclasses also their own pieces).
  virtual void HideRoad();

  BeeController& Bee() { return bee_; }
  BonusController& Bonuses() { return bonuses_; }
  AchievController& Achiev() { return achievs_; }
  const LevelModel& Level() const { return level_; }
  GameContext* Context() const;

  // --- bend -----------------------------------------------------------------------
  /// The bend of a direction from the context's Top, Bottom and LeftRight.
  eng::Vec2 BendOf(BendDir dir) const;
  BendDir CurBendDir() const { return curBendDir_; }
  BendDir ToBendDir() const { return toBendDir_; }
  eng::Vec2 CurBend() const { return curBend_; }
  float WaitNextBend() const { return waitNextBend_; }
  std::size_t SidingCount() const { return siding_.size(); }
  RoadChunk* Siding(std::size_t i) const;

  float EnvSpeed = 0;
  float CurNitro = 0;
  float CurBreak = 0;

 protected:
  virtual void OnSetup() {}
  virtual void OnUpdateCurves(float dt, float vel) {}

 private:
  BendDir FixedBend() const;
  void SendBend(eng::Vec2 bend);
  void CalcNextBend();
  void UpdateCurves(float dt);
  void BuildSiding();
  eng::GameObject* NitroFx() const;

  eng::Ref<eng::WorldBend> curve_;
  eng::Ref<GameContext> context_;
  BeeController bee_;
  BonusController bonuses_;
  AchievController achievs_;
  eng::Ref<RoadChunk> sideSample_;
  std::vector<eng::Ref<RoadChunk>> siding_;
  eng::Vec2 curBend_{-4, -4};
  BendDir curBendDir_ = BendDir::North;
  eng::Vec2 toBend_{};
  BendDir toBendDir_ = BendDir::North;
  eng::Vec2 toBendVel_{};
  float waitNextBend_ = -1;
  float curTime_ = -1;
  float lastRunTime_ = 0;
  float curDist_ = 0;
  LevelModel level_;
};

}  // namespace kelvo
