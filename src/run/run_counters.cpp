/*
 * Turns the events of a run into one number, value_, that tells whether the run's goal is met.
 * Setup with the level's achievement comes first and clears any arcade task; the arcade Setup may
 * follow and then decides which goal IsComplete(target) judges. The same events also advance the
 * player's timed tasks in DataStorage, whatever the run's own goal is.
 */
#include "run/run_counters.hpp"

#include <cmath>

#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/math.hpp"
#include "run/game_data.hpp"

namespace kelvo {
namespace {

using eng::math::RoundToInt;

// The player's timed tasks; none before the data is loaded (unit tests of the counters).
template <class Fn>
void ForEachTask(TaskType type, Fn&& fn) {
  // Every task of the type advances here, unlike in AdvanceFirst.
  if (!DataStorage::Player) return;
  for (UserTask& t : DataStorage::Player->Tasks)
    if (t.Type == type) fn(t);
}

// Only the first task of a type advances for these counters.
void AdvanceFirst(TaskType type, int by) {
  if (!DataStorage::Player) return;
  for (UserTask& t : DataStorage::Player->Tasks)
    if (t.Type == type) {
      t.Progress += by;
      return;
    }
}

// Rounding both sides lets 9.6 meet a target of 10, while 9.4 does not.
bool AtLeast(float val, float target) { return RoundToInt(val) >= RoundToInt(target); }
// Not rounded, since 0.4 would then pass as zero; the small margin only absorbs float error.
bool None(float val) { return val <= 0.001f; }

}  // namespace

void AchievController::Setup(AchievType type) {
  type_ = type;
  arcade_ = ArcadeTaskType::None;
  value_ = 0;
  breakUsed_ = false;
  taskNitro_ = 0;
}

// type_ is left alone, so the level's Setup has to run before this one: called afterwards, it
// would set arcade_ back to None.
void AchievController::Setup(ArcadeTaskType type) {
  arcade_ = type;
  value_ = 0;
  breakUsed_ = false;
  taskNitro_ = 0;
}

void AchievController::DodgeCar(CarType car, float scores) {
  // With an arcade task set, the level's own Dodge achievement gets nothing from a dodge. The
  // vehicle goals add up points, not the number of vehicles passed.
  if (arcade_ == ArcadeTaskType::None) {
    if (type_ == AchievType::Dodge) value_ += scores;
  } else if (arcade_ == ArcadeTaskType::DodgeScores ||
             (arcade_ == ArcadeTaskType::DodgeCar && car == CarType::Car) ||
             (arcade_ == ArcadeTaskType::DodgeBus && car == CarType::Bus) ||
             (arcade_ == ArcadeTaskType::DodgeBike && car == CarType::Bike)) {
    value_ += scores;
  }
  // Vehicle-count tasks advance even for a dodge worth 0 points.
  if (car == CarType::Bike) ForEachTask(TaskType::DodgeBike, [](UserTask& t) { t.Progress += 1; });
  if (car == CarType::Bus) ForEachTask(TaskType::DodgeBus, [](UserTask& t) { t.Progress += 1; });
  if (car == CarType::Car) ForEachTask(TaskType::DodgeCar, [](UserTask& t) { t.Progress += 1; });
  // Fractions are dropped for the timed tasks, so a dodge worth less than 1 point adds nothing to
  // them.
  const int whole = static_cast<int>(std::floor(scores));
  ForEachTask(TaskType::DodgeScores, [whole](UserTask& t) { t.Progress += whole; });
}

// The value is a flag, not a sum: one frame of braking is enough to fail a no-brake goal, and the
// strength passed in is ignored.
void AchievController::DoBreak(float) {
  breakUsed_ = true;
  if (arcade_ == ArcadeTaskType::NoBreak) value_ = 1;
  if (type_ == AchievType::Nobrakes) value_ = 1;
}

// Nitro counts 10 units per second of burning.
void AchievController::UseNitro(float dt) {
  const float u = 10 * dt;
  if (arcade_ == ArcadeTaskType::UseNitro) value_ += u;
  if (type_ == AchievType::Nitro) value_ += u;
  taskNitro_ += u;
  // Task progress is whole, so the fraction is carried between frames. At dt 0.016 a frame adds
  // 0.16; the seventh reaches 1.12, which advances the tasks by 1 and keeps 0.12. Flooring each
  // frame alone would always give 0.
  const int n = static_cast<int>(std::floor(taskNitro_));
  if (n > 0) {
    ForEachTask(TaskType::UseNitro, [n](UserTask& t) { t.Progress += n; });
    taskNitro_ -= static_cast<float>(n);
  }
}

// The glass goals count only crashes into their own vehicle type, whereas the UseHelmet goal and
// the timed task count every one.
void AchievController::UseHelmet(CarType car) {
  if (arcade_ == ArcadeTaskType::UseHelmet ||
      (arcade_ == ArcadeTaskType::BusGlass && car == CarType::Bus) ||
      (arcade_ == ArcadeTaskType::CarGlass && car == CarType::Car) ||
      (arcade_ == ArcadeTaskType::MotoGlass && car == CarType::Bike))
    value_ += 1;
  if ((type_ == AchievType::Busglass && car == CarType::Bus) ||
      (type_ == AchievType::Carglass && car == CarType::Car) ||
      (type_ == AchievType::Motoglass && car == CarType::Bike))
    value_ += 1;
  AdvanceFirst(TaskType::UseHelmet, 1);
}

// Keeps the highest speed seen, so slowing down later does not lose the goal.
void AchievController::SetVelocity(float v) {
  if (arcade_ == ArcadeTaskType::MaxVel && value_ < v) value_ = v;
  if (type_ == AchievType::Maxvel && value_ < v) value_ = v;
}

// The same count serves opposite goals; IsComplete decides whether it has to reach the target or
// stay at zero.
void AchievController::UseUmbrella() {
  if (arcade_ == ArcadeTaskType::DontUseUmbrella || arcade_ == ArcadeTaskType::UseUmbrella)
    value_ += 1;
  if (type_ == AchievType::Noumbrella) value_ += 1;
  AdvanceFirst(TaskType::UseUmbrella, 1);
}

void AchievController::Turbulent() {
  if (arcade_ == ArcadeTaskType::OutTurbulence || arcade_ == ArcadeTaskType::InTurbulence)
    value_ += 1;
  if (type_ == AchievType::Noturbulent) value_ += 1;
}

// Sums closeness, so several faint passes add up against NoElectro.
void AchievController::Electricity(float val) {
  if (type_ == AchievType::NoElectro) value_ += val;
}

void AchievController::TakeCoin() {
  if (arcade_ == ArcadeTaskType::TakeCoins) value_ += 1;
  AdvanceFirst(TaskType::TakeCoins, 1);
}

void AchievController::AddTime(float dt) {
  // The score is copied, not added, so the value is as fresh as the last AddTime call.
  if (arcade_ == ArcadeTaskType::TakeScores)
    value_ = static_cast<float>(GameData::Scores);
  else if (arcade_ == ArcadeTaskType::MinTime)
    value_ += dt;
}

// An arcade task takes precedence over the level's achievement.
bool AchievController::IsComplete(float target) const {
  return arcade_ != ArcadeTaskType::None ? IsComplete(arcade_, value_, target)
                                         : IsComplete(type_, value_, target);
}

bool AchievController::IsComplete(AchievType type, float val, float target) {
  switch (type) {
    case AchievType::Dodge:
    case AchievType::Nitro:
    case AchievType::Motoglass:
    case AchievType::Busglass:
    case AchievType::Carglass:
    case AchievType::Maxvel:
      return AtLeast(val, target);
    case AchievType::Nobrakes:
    case AchievType::Noturbulent:
    case AchievType::Noumbrella:
    case AchievType::NoElectro:
      return None(val);
  }
  // Reached only by a value outside the listed types, which then counts as not met.
  return false;
}

bool AchievController::IsComplete(ArcadeTaskType type, float val, float target) {
  switch (type) {
    case ArcadeTaskType::TakeCoins:
    case ArcadeTaskType::UseUmbrella:
    case ArcadeTaskType::UseHelmet:
    case ArcadeTaskType::MotoGlass:
    case ArcadeTaskType::BusGlass:
    case ArcadeTaskType::CarGlass:
    case ArcadeTaskType::DodgeBike:
    case ArcadeTaskType::DodgeBus:
    case ArcadeTaskType::DodgeCar:
    case ArcadeTaskType::DodgeScores:
    case ArcadeTaskType::InTurbulence:
    case ArcadeTaskType::MaxVel:
    case ArcadeTaskType::TakeScores:
    case ArcadeTaskType::UseNitro:
      return AtLeast(val, target);
    case ArcadeTaskType::NoBreak:
    case ArcadeTaskType::DontUseUmbrella:
    case ArcadeTaskType::OutTurbulence:
      return None(val);
    case ArcadeTaskType::MinTime:
      // The one goal with an upper limit: for a target of 60, a time of 60.4 rounds to 60 and
      // passes, while 60.6 rounds to 61 and fails.
      return RoundToInt(target) >= RoundToInt(val);
    case ArcadeTaskType::None:
      return false;
  }
  return false;
}

float AchievController::GetBest(AchievType type, float val0, float val1) {
  switch (type) {
    case AchievType::Dodge:
    case AchievType::Nitro:
    case AchievType::Motoglass:
    case AchievType::Busglass:
    case AchievType::Carglass:
    case AchievType::Maxvel:
      return val0 > val1 ? val0 : val1;
    // These goals ask for none of something, so the smaller value is the better one.
    case AchievType::Nobrakes:
    case AchievType::Noturbulent:
    case AchievType::Noumbrella:
    case AchievType::NoElectro:
      return val0 < val1 ? val0 : val1;
  }
  return val0;
}

}  // namespace kelvo
