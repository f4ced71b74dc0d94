#pragma once
// General game parameters (params/game), the arcade task catalogue
// (params/arcade_tasks) and the bank offers. Read once at start-up; read-only
// afterwards.
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/enums.hpp"
#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// One survival task kind: its possible targets and the reward of each.
struct TaskParam {
  TaskType Type = TaskType::None;
  std::vector<int> Values = std::vector<int>(1, 10);  // at least 1 entry
  std::vector<int> Rewards = std::vector<int>(1, 1);  // at least as many as Values (same index)

  static auto Fields() {
    using eng::Field;
    using eng::KeepDefaultTail;
    return std::tuple{Field("type", &TaskParam::Type),
                      Field("values", &TaskParam::Values).As<KeepDefaultTail>(),
                      Field("rewards", &TaskParam::Rewards).As<KeepDefaultTail>()};
  }
  /// Rewards missing for the last targets are 1.
  void OnFieldsLoaded(eng::LoadContext&);
};

struct BonusModel {
  BonusType Bonus = BonusType::Any;
  float Duration = 0.0f;  // seconds
  int Weight = 0;         // relative chance

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("type", &BonusModel::Bonus), Field("duration", &BonusModel::Duration),
                      Field("weight", &BonusModel::Weight)};
  }
};

/// One achievement ladder: step thresholds and the reward of each step.
struct AchieveParam {
  AchieveType Type = AchieveType::LevelCount;
  std::vector<int> Values = std::vector<int>(6, 1);   // at least 6 entries
  std::vector<int> Rewards = std::vector<int>(6, 1);  // at least as many as Values

  static auto Fields() {
    using eng::Field;
    using eng::KeepDefaultTail;
    return std::tuple{Field("type", &AchieveParam::Type),
                      Field("values", &AchieveParam::Values).As<KeepDefaultTail>(),
                      Field("rewards", &AchieveParam::Rewards).As<KeepDefaultTail>()};
  }
  /// Rewards missing for the last steps are 1.
  void OnFieldsLoaded(eng::LoadContext&);
};

class ParamsModel {
 public:
  std::vector<int> HelmetPrice = std::vector<int>(3, 10);
  std::vector<int> UmbrellaPrice = std::vector<int>(3, 10);
  std::vector<int> SuitPrice = std::vector<int>(3, 10);
  std::vector<int> StarReward = std::vector<int>(3, 10);    // coins for star 1, 2, 3 of a level
  std::vector<int> RibbonPrice = std::vector<int>(3, 30);   // continue offers
  std::vector<int> UpgradePrice = std::vector<int>(10, 5);  // by upgrade level reached
  int TaskSpeedupPrice = 300;
  std::map<TaskType, TaskParam> Tasks;  // from the file's "tasks" list
  std::vector<AchieveParam> Achieve;

  static auto Fields() {
    using eng::Field;
    using eng::KeepDefaultTail;
    using P = ParamsModel;
    return std::tuple{Field("helmet_price", &P::HelmetPrice).As<KeepDefaultTail>(),
                      Field("umbrella_price", &P::UmbrellaPrice).As<KeepDefaultTail>(),
                      Field("suit_price", &P::SuitPrice).As<KeepDefaultTail>(),
                      Field("star_rewards", &P::StarReward).As<KeepDefaultTail>(),
                      Field("task_speedup_price", &P::TaskSpeedupPrice),
                      Field("ribbon_price", &P::RibbonPrice).As<KeepDefaultTail>(),
                      Field("upgrade_price", &P::UpgradePrice).As<KeepDefaultTail>(),
                      Field("tasks", &P::taskList_),
                      Field("bonuses", &P::bonuses_),
                      Field("achieve", &P::Achieve)};
  }
  /// Builds Tasks from the list read.
  void OnFieldsLoaded(eng::LoadContext& ctx);

  /// Reads params/game; a missing or damaged resource leaves the defaults (logged).
  void Load();
  /// Replaces every parameter from a parsed params/game object. Task entries
  /// naming no real task type, and repeats of a type, are skipped (logged).
  void Load(const eng::JSONNode& node);

  const std::vector<BonusModel>& Bonuses() const { return bonuses_; }
  /// The first bonus of `type`, or null.
  const BonusModel* GetBonus(BonusType type) const;

 private:
  std::vector<BonusModel> bonuses_;
  std::vector<TaskParam> taskList_;  // as read; emptied into Tasks
};

/// One arcade task of the catalogue (also the task held by an arcade slot).
struct ArcadeTaskModel {
  ArcadeTaskType Type = ArcadeTaskType::None;
  int Value = 0;  // target
  int Reward = 0;
  std::string Level;  // the level file or mission the task is played in

  /// DodgeBike, DodgeBus, DodgeCar and DodgeScores.
  bool IsDodge() const;

  static auto Fields() {
    using eng::Field;
    using T = ArcadeTaskModel;
    return std::tuple{Field("type", &T::Type), Field("value", &T::Value),
                      Field("reward", &T::Reward), Field("level", &T::Level)};
  }
};

class TasksStorage {
 public:
  /// Reads params/arcade_tasks (a JSON array) in file order.
  static void Load();
  static void Load(const eng::JSONNode& array);
  /// A uniformly chosen task; an empty task (type None) when the catalogue is empty.
  static const ArcadeTaskModel& GetRandomTask();
  /// The task at `index`; an empty task (logged) when out of range.
  static const ArcadeTaskModel& Get(int index);
  static int Count();
  static const std::vector<ArcadeTaskModel>& All();
  static void ResetForTests();
};

/// One bank offer.
struct InappProduct {
  std::string Sku;
  ResType Reward = ResType::None;
  int Value = 0;
  ResType BuyType = ResType::None;  // Jem, or Video for a video offer
  int BuyValue = 0;                 // price in jems, or videos allowed per day
};

}  // namespace kelvo
