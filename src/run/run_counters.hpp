#pragma once
// The run's counters: the one value the level's achievement (or the arcade
// task's goal) needs, whether the goal is met, and the player's timed tasks
// advanced on the way.
#include "data/enums.hpp"

namespace kelvo {

class AchievController {
 public:
  /// A run on a level with achievement `type`: the value, the brake flag
  /// and the nitro remainder start afresh; no arcade task.
  void Setup(AchievType type);
  /// The run is also an arcade task of `type` (the level's type stays).
  void Setup(ArcadeTaskType type);

  // --- events of the run --------------------------------------------------
  /// A dodge worth `scores` points (already rounded) past a vehicle of type `car`.
  void DodgeCar(CarType car, float scores);
  /// The brake is held this frame.
  void DoBreak(float val);
  /// Nitro burned for `dt` seconds.
  void UseNitro(float dt);
  /// The helmet absorbed a crash into a vehicle of type `car`.
  void UseHelmet(CarType car);
  /// The forward speed this frame.
  void SetVelocity(float v);
  /// An umbrella was put on.
  void UseUmbrella();
  /// A turbulence hit.
  void Turbulent();
  /// A dodge with closeness `val` past an electric vehicle.
  void Electricity(float val);
  void TakeCoin();
  /// A frame of `dt` seconds passed.
  void AddTime(float dt);

  // --- queries ----------------------------------------------------------------
  float Value() const { return value_; }
  bool BreakUsed() const { return breakUsed_; }
  AchievType Type() const { return type_; }
  ArcadeTaskType Arcade() const { return arcade_; }
  /// Whether the run's goal (the arcade task's, else the level's) is met for `target`.
  bool IsComplete(float target) const;
  /// Goals "at least": value >= target; "none": value <= 0.001 (unrounded).
  /// Value and target are rounded to whole numbers (halfway to even) before >= and <=.
  static bool IsComplete(AchievType type, float val, float target);
  static bool IsComplete(ArcadeTaskType type, float val, float target);
  /// The better of two values for the goal (larger or smaller); `val0` for unknown types.
  static float GetBest(AchievType type, float val0, float val1);

 private:
  AchievType type_ = AchievType::Dodge;
  ArcadeTaskType arcade_ = ArcadeTaskType::None;
  float value_ = 0;
  bool breakUsed_ = false;
  float taskNitro_ = 0;
};

}  // namespace kelvo
