/*
 * Loads the general game parameters and the arcade task catalogue and tidies what was read. The
 * OnFieldsLoaded methods complete short reward lists and move the task list into a map keyed by
 * type. TasksStorage keeps its catalogue in one static vector behind ArcadeTasks(), and hands out
 * references into it that hold until the next Load or reset.
 */
#include "data/params.hpp"

#include <algorithm>
#include <array>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/random.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

namespace {

// A function-local static is built on first use, so it is ready even if other static initialisers
// ask for it.
std::vector<ArcadeTaskModel>& ArcadeTasks() {
  static std::vector<ArcadeTaskModel> tasks;
  return tasks;
}

// Get and GetRandomTask return references, so the fallback task has to outlive the call.
const ArcadeTaskModel& EmptyTask() {
  static const ArcadeTaskModel empty;
  return empty;
}

}  // namespace

namespace {
// Entries of a reward list that has fewer entries than its targets.
constexpr int kMissingReward = 1;

void PadRewards(std::vector<int>& rewards, std::size_t targets) {
  // Only short lists change: three targets with Rewards {5} end up with {5, 1, 1}, while surplus
  // rewards stay.
  if (rewards.size() < targets) rewards.resize(targets, kMissingReward);
}
}  // namespace

void TaskParam::OnFieldsLoaded(eng::LoadContext&) { PadRewards(Rewards, Values.size()); }

void AchieveParam::OnFieldsLoaded(eng::LoadContext&) { PadRewards(Rewards, Values.size()); }

void ParamsModel::Load() { Load(ResStorage::GetJson("params/game", eng::JSONKind::Object)); }

void ParamsModel::Load(const eng::JSONNode& node) {
  eng::LoadContext ctx{"params/game", "game"};
  eng::ReadRecord(*this, node, ctx);
}

void ParamsModel::OnFieldsLoaded(eng::LoadContext& ctx) {
  Tasks.clear();
  for (TaskParam& p : taskList_) {
    if (p.Type == TaskType::None || p.Type == TaskType::Last) {
      ctx.Error("a task of unknown type is skipped");
      continue;
    }
    // The test comes before the move, so a repeated entry cannot disturb the one already stored.
    if (Tasks.count(p.Type)) {
      ctx.Error("task type " + std::string(eng::EnumToName(p.Type)) +
                " listed twice, the first kept");
      continue;
    }
    Tasks.emplace(p.Type, std::move(p));
  }
  // Only skipped entries and moved-out shells are left in the list by now.
  taskList_.clear();
  // The player model draws task types from all ten kinds.
  for (int t = static_cast<int>(TaskType::NoBreak); t < static_cast<int>(TaskType::Last); ++t)
    if (!Tasks.count(static_cast<TaskType>(t)))
      ctx.Error("no task of type " + std::string(eng::EnumToName(static_cast<TaskType>(t))));
}

const BonusModel* ParamsModel::GetBonus(BonusType type) const {
  // The pointer leads into bonuses_ and is valid until the parameters are loaded again.
  for (const BonusModel& b : bonuses_)
    if (b.Bonus == type) return &b;
  return nullptr;
}

bool ArcadeTaskModel::IsDodge() const {
  return Type == ArcadeTaskType::DodgeBike || Type == ArcadeTaskType::DodgeBus ||
         Type == ArcadeTaskType::DodgeCar || Type == ArcadeTaskType::DodgeScores;
}

void TasksStorage::Load() {
  Load(ResStorage::GetJson("params/arcade_tasks", eng::JSONKind::Array));
}

void TasksStorage::Load(const eng::JSONNode& array) {
  auto& tasks = ArcadeTasks();
  tasks.clear();
  eng::LoadContext ctx{"params/arcade_tasks", "tasks"};
  // Entries go through a local list first, so that those of type None can be dropped before they
  // reach the catalogue. Indexes used with Get therefore count the kept tasks, not the file's
  // entries.
  std::vector<ArcadeTaskModel> read;
  eng::ReadValue(read, array, ctx);
  for (ArcadeTaskModel& t : read) {
    // An empty task is what an empty slot holds; drawing one would fill a
    // slot with nothing.
    if (t.Type == ArcadeTaskType::None) {
      ctx.Error("a task of unknown type is skipped");
      continue;
    }
    tasks.push_back(std::move(t));
  }
}

const ArcadeTaskModel& TasksStorage::GetRandomTask() {
  const auto& tasks = ArcadeTasks();
  if (tasks.empty()) return EmptyTask();
  // The index relies on Range leaving out its upper end: 4 tasks give 0 to 3.
  return tasks[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(tasks.size())))];
}

const ArcadeTaskModel& TasksStorage::Get(int index) {
  const auto& tasks = ArcadeTasks();
  // The test for negatives must come before the cast, which would turn -1 into a huge index.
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
