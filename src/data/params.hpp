#pragma once
// General game parameters (params/game), the arcade task catalogue
// (params/arcade_tasks) and the bank offers. Read once at start-up; read-only
// afterwards.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "data/enums.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// One survival task kind: its possible targets and the reward of each.
struct TaskParam {
  TaskType Type = TaskType::None;
  std::vector<int> Values;   // at least 1 entry
  std::vector<int> Rewards;  // at least as many as Values (same index)

  static TaskParam FromJson(const eng::JSONNode& node);
};

struct BonusModel {
  BonusType Bonus = BonusType::Any;
  float Duration = 0.0f;  // seconds
  int Weight = 0;         // relative chance

  static BonusModel FromJson(const eng::JSONNode& node);
};

/// One achievement ladder: step thresholds and the reward of each step.
struct AchieveParam {
  AchieveType Type = AchieveType::LevelCount;
  std::vector<int> Values;   // at least 6 entries
  std::vector<int> Rewards;  // at least as many as Values

  static AchieveParam FromJson(const eng::JSONNode& node);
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
  std::map<TaskType, TaskParam> Tasks;
  std::vector<AchieveParam> Achieve;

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
};

/// One arcade task of the catalogue (also the task held by an arcade slot).
struct ArcadeTaskModel {
  ArcadeTaskType Type = ArcadeTaskType::None;
  int Value = 0;  // target
  int Reward = 0;
  std::string Level;  // the level file or mission the task is played in

  /// DodgeBike, DodgeBus, DodgeCar and DodgeScores.
  bool IsDodge() const;
  static ArcadeTaskModel FromJson(const eng::JSONNode& node);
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

/// Reads an int member into an array of at least `minSize` entries, padded
/// with `def`; a member that is present but not an array is logged and
/// treated as absent. `what` names the record in the message.
std::vector<int> ReadIntArray(const eng::JSONNode& node, std::string_view key, int def,
                              std::size_t minSize, std::string_view what);

}  // namespace kelvo
