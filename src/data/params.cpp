#include "data/params.hpp"

#include <algorithm>
#include <array>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/random.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

namespace {

std::vector<ArcadeTaskModel>& ArcadeTasks() {
  static std::vector<ArcadeTaskModel> tasks;
  return tasks;
}

const ArcadeTaskModel& EmptyTask() {
  static const ArcadeTaskModel empty;
  return empty;
}

}  // namespace

std::vector<int> ReadIntArray(const eng::JSONNode& node, std::string_view key, int def,
                              std::size_t minSize, std::string_view what) {
  const eng::JSONNode& member = node.Get(key);
  if (!member.IsNone() && !member.IsArray())
    Helper::LogError(std::string(what) + ": \"" + std::string(key) +
                     "\" is not an array, using defaults");
  return node.GetIntArray(key, def, minSize);
}

TaskParam TaskParam::FromJson(const eng::JSONNode& node) {
  TaskParam p;
  p.Type = node.GetEnum("type", TaskType::None);
  p.Values = ReadIntArray(node, "values", 10, 1, "params/game task");
  p.Rewards = ReadIntArray(node, "rewards", 1, p.Values.size(), "params/game task");
  return p;
}

BonusModel BonusModel::FromJson(const eng::JSONNode& node) {
  BonusModel b;
  b.Bonus = node.GetEnum("type", BonusType::Any);
  b.Duration = node.GetFloat("duration", 0.0f);
  b.Weight = node.GetInt("weight", 0);
  return b;
}

AchieveParam AchieveParam::FromJson(const eng::JSONNode& node) {
  AchieveParam a;
  a.Type = node.GetEnum("type", AchieveType::LevelCount);
  a.Values = ReadIntArray(node, "values", 1, 6, "params/game achievement");
  a.Rewards = ReadIntArray(node, "rewards", 1, a.Values.size(), "params/game achievement");
  return a;
}

void ParamsModel::Load() {
  const auto text = eng::Resources::LoadText("params/game");
  if (!text) {
    Helper::LogError("Resource not found: params/game");
    Load(eng::JSONNode::MakeObject());
    return;
  }
  std::string error;
  const eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (!node.IsObject()) Helper::LogError("params/game is not a JSON object: " + error);
  Load(node);
}

void ParamsModel::Load(const eng::JSONNode& node) {
  constexpr std::string_view what = "params/game";
  HelmetPrice = ReadIntArray(node, "helmet_price", 10, 3, what);
  UmbrellaPrice = ReadIntArray(node, "umbrella_price", 10, 3, what);
  SuitPrice = ReadIntArray(node, "suit_price", 10, 3, what);
  StarReward = ReadIntArray(node, "star_rewards", 10, 3, what);
  TaskSpeedupPrice = node.GetInt("task_speedup_price", 300);
  RibbonPrice = ReadIntArray(node, "ribbon_price", 30, 3, what);
  UpgradePrice = ReadIntArray(node, "upgrade_price", 5, 10, what);

  Tasks.clear();
  for (const eng::JSONNode& e : node.GetArray("tasks").Elements()) {
    TaskParam p = TaskParam::FromJson(e);
    if (p.Type == TaskType::None || p.Type == TaskType::Last) {
      Helper::LogError("params/game: task with unknown type \"" + e.GetString("type") +
                       "\" skipped");
      continue;
    }
    if (Tasks.count(p.Type)) {
      Helper::LogError("params/game: task type " + std::string(eng::EnumToName(p.Type)) +
                       " listed twice, the first kept");
      continue;
    }
    Tasks.emplace(p.Type, std::move(p));
  }
  // The player model draws task types from all ten kinds.
  for (int t = static_cast<int>(TaskType::NoBreak); t < static_cast<int>(TaskType::Last); ++t)
    if (!Tasks.count(static_cast<TaskType>(t)))
      Helper::LogError("params/game: no task of type " +
                       std::string(eng::EnumToName(static_cast<TaskType>(t))));

  bonuses_ = node.GetList<BonusModel>("bonuses", BonusModel::FromJson);
  Achieve = node.GetList<AchieveParam>("achieve", AchieveParam::FromJson);
}

const BonusModel* ParamsModel::GetBonus(BonusType type) const {
  for (const BonusModel& b : bonuses_)
    if (b.Bonus == type) return &b;
  return nullptr;
}

bool ArcadeTaskModel::IsDodge() const {
  return Type == ArcadeTaskType::DodgeBike || Type == ArcadeTaskType::DodgeBus ||
         Type == ArcadeTaskType::DodgeCar || Type == ArcadeTaskType::DodgeScores;
}

ArcadeTaskModel ArcadeTaskModel::FromJson(const eng::JSONNode& node) {
  ArcadeTaskModel t;
  t.Type = node.GetEnum("type", ArcadeTaskType::None);
  t.Value = node.GetInt("value", 0);
  t.Reward = node.GetInt("reward", 0);
  t.Level = node.GetString("level", "");
  return t;
}

void TasksStorage::Load() {
  const auto text = eng::Resources::LoadText("params/arcade_tasks");
  if (!text) {
    Helper::LogError("Resource not found: params/arcade_tasks");
    Load(eng::JSONNode());
    return;
  }
  std::string error;
  const eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (!node.IsArray()) Helper::LogError("params/arcade_tasks is not a JSON array: " + error);
  Load(node);
}

void TasksStorage::Load(const eng::JSONNode& array) {
  auto& tasks = ArcadeTasks();
  tasks.clear();
  for (const eng::JSONNode& e : array.Elements()) {
    ArcadeTaskModel t = ArcadeTaskModel::FromJson(e);
    // An empty task is what an empty slot holds; drawing one would fill a
    // slot with nothing.
    if (t.Type == ArcadeTaskType::None) {
      Helper::LogError("params/arcade_tasks: task with unknown type \"" + e.GetString("type") +
                       "\" skipped");
      continue;
    }
    tasks.push_back(std::move(t));
  }
}

const ArcadeTaskModel& TasksStorage::GetRandomTask() {
  const auto& tasks = ArcadeTasks();
  if (tasks.empty()) return EmptyTask();
  return tasks[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(tasks.size())))];
}

const ArcadeTaskModel& TasksStorage::Get(int index) {
  const auto& tasks = ArcadeTasks();
  if (index < 0 || index >= static_cast<int>(tasks.size())) {
    Helper::LogError("TasksStorage: no arcade task " + std::to_string(index));
    return EmptyTask();
  }
  return tasks[static_cast<std::size_t>(index)];
}

int TasksStorage::Count() { return static_cast<int>(ArcadeTasks().size()); }

const std::vector<ArcadeTaskModel>& TasksStorage::All() { return ArcadeTasks(); }

void TasksStorage::ResetForTests() { ArcadeTasks().clear(); }

const eng::ResetEntry kTasksReset{"data.tasks", reset_layer::kData, &TasksStorage::ResetForTests};

}  // namespace kelvo
