/*
 * Keeps the player's state: money, results, task slots, owned flyers and score upload. Load
 * restores the record, and UpdateParams then links each owned flyer to its catalogue model and
 * adds the bought upgrades into that shared model, with applied_ counting the levels already
 * added. UpdateTasks fills empty slots from the task parameters and the arcade catalogue, so both
 * must be loaded before it runs. Some changes, such as AddCoins and AddBug, save at once; others,
 * such as Pay, SaveScores and BuyUpgrade, only change the fields.
 */
#include "data/player_model.hpp"

#include <algorithm>
#include <utility>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "platform/core/random.hpp"

namespace kelvo {
namespace {

// Survival tasks are drawn among NoBreak .. UseNitro.
constexpr int kFirstTaskType = static_cast<int>(TaskType::NoBreak);
constexpr int kLastTaskType = static_cast<int>(TaskType::UseNitro);
// Draws tried before a task type (survival) or an acceptable task (arcade) is given up on.
constexpr int kTaskDraws = 11;

bool IsKnownFlyerId(std::string_view id) {
  // This checks the id list, not the models in Bugs, so an id can pass here and still have no
  // model when UpdateParams looks for it.
  for (const auto& f : DataStorage::Flyers)
    if (f == id) return true;
  return false;
}

// The pointer is not const because upgrades are written straight into the catalogue's model.
FlyerModel* CatalogueFlyer(const std::string& id) {
  auto it = DataStorage::Bugs.find(id);
  return it == DataStorage::Bugs.end() ? nullptr : &it->second;
}

}  // namespace

std::function<std::string()> PlayerModel::CurrentScoreName;
std::function<void(const std::string&, const std::string&, const LevelScores&)>
    PlayerModel::ScoreUploader;

// ---------------------------------------------------------------- records

void UserTask::OnFieldsLoaded(eng::LoadContext& ctx) {
  // Only the type is reset; the slot's other fields keep what was read until the slot is filled
  // again.
  if (static_cast<int>(Type) > kLastTaskType) {
    ctx.Error(std::string("task type ") + std::string(eng::EnumToName(Type)) +
              " is not a task, the slot is emptied");
    Type = TaskType::None;
  }
}

// Brings the shared model up to this flyer's levels by adding step times the difference between
// Ups and applied_. With step 0.5, level 3 and 1 level applied, the parameter grows by 1.0, and a
// second call adds nothing. This holds only while applied_ matches what was really added to the
// model.
void UserFlyer::UpdateParams() {
  FlyerModel* model = CatalogueFlyer(Id);
  if (model != Params)
    applied_.clear();  // a different (or reloaded) model carries none of our levels yet
  Params = model;
  if (!Params) {
    Helper::LogError("Owned flyer " + Id +
                     " is not in the flyer catalogue; its upgrades are not applied");
    return;
  }
  // Saved levels beyond the model's upgrade list are ignored, and upgrades without a saved level
  // add nothing. The resize below never shrinks applied_, so counts past n are kept.
  const std::size_t n = std::min(Ups.size(), Params->ups.size());
  applied_.resize(std::max(applied_.size(), n), 0);
  for (std::size_t i = 0; i < n; ++i) {
    const UpFlyerParam& up = Params->ups[i];
    // A negative count is taken as 0, since std::clamp needs its lower bound not to exceed the
    // upper one.
    const int top = std::max(up.count, 0);
    if (Ups[i] < 0 || Ups[i] > top) {
      // An edited save must not push a parameter past what the shop can sell.
      Helper::LogError("Owned flyer " + Id + ": upgrade " + std::to_string(i) + " level " +
                       std::to_string(Ups[i]) + " is outside 0.." + std::to_string(top) +
                       ", clamped");
      Ups[i] = std::clamp(Ups[i], 0, top);
    }
    // The difference can be negative: if a record read again holds level 1 where 3 were applied,
    // two steps are taken back off.
    const int delta = Ups[i] - applied_[i];
    if (delta != 0)
      Params->SetParamVal(up.param,
                          Params->GetParamVal(up.param) + up.step * static_cast<float>(delta));
    applied_[i] = Ups[i];
  }
}

// ---------------------------------------------------------------- save record

void PlayerModel::Load(const eng::JSONNode& data) {
  // A record without "ver" counts as version 0.
  const int ver = data.GetInt("ver", 0);
  if (ver < kVersion) {
    // An old record (or none) starts the player afresh.
    Coins = kStartCoins;
    AskControll = true;
    ShowTapJoy = true;
    IsLeft = false;
    Scores.clear();
    AScores.clear();
    Tasks.clear();
    ArcadeTasks.clear();
    Bugs.clear();
  } else {
    // Upgrades already added into the shared catalogue stay accounted for
    // when the record is read again.
    std::vector<UserFlyer> previous = std::move(Bugs);
    eng::LoadContext ctx{"Player save", "player"};
    eng::ReadRecord(*this, data, ctx);
    if (Flyer < 0 || Flyer >= static_cast<int>(std::size(DataStorage::Flyers))) {
      Helper::LogError("Player save: flyer index " + std::to_string(Flyer) +
                       " is out of range, the first flyer is taken");
      Flyer = 0;
    }
    // The entries are moved out and accepted one by one into an empty Bugs, so FindBug below sees
    // only those already accepted.
    std::vector<UserFlyer> read = std::move(Bugs);
    Bugs.clear();
    for (UserFlyer& f : read) {
      if (!IsKnownFlyerId(f.Id)) {
        Helper::LogError("Player save: unknown flyer id \"" + f.Id + "\" skipped");
        continue;
      }
      if (FindBug(f.Id)) {
        // A second copy would add its upgrades into the shared model twice.
        Helper::LogError("Player save: flyer \"" + f.Id +
                         "\" is listed twice, the second entry is skipped");
        continue;
      }
      for (UserFlyer& old : previous)
        if (old.Id == f.Id) {
          // Params must travel with applied_. UpdateParams clears the counts when the model
          // differs from Params, so a null here would make it add the same upgrades again.
          f.Params = old.Params;
          f.applied_ = std::move(old.applied_);
        }
      Bugs.push_back(std::move(f));
    }
  }
  // Both branches end here, so UpdateTasks has slots to fill. A saved list that is not empty keeps
  // its own length.
  if (Tasks.empty()) Tasks.assign(kTaskSlots, UserTask{});
  if (ArcadeTasks.empty()) ArcadeTasks.assign(kTaskSlots, UserArcadeTask{});
}

void PlayerModel::Save(eng::JSONNode& data) { eng::WriteRecord(*this, data); }
bool PlayerModel::Write(eng::FieldOut out) {
  eng::WriteRecord(*this, out);
  return true;
}

// ---------------------------------------------------------------- money

void PlayerModel::AddCoins(int value) {
  Coins += value;
  Saver::DoSave();
}

void PlayerModel::SubCoins(int value) {
  // The balance stops at zero: 5 coins less 8 leave 0, with no sign to the caller that the sum was
  // not covered.
  Coins = Coins < value ? 0 : Coins - value;
  Saver::DoSave();
}

void PlayerModel::AddJems(int value) {
  Jems += value;
  Saver::DoSave();
}

void PlayerModel::SubJems(int value) {
  Jems = Jems < value ? 0 : Jems - value;
  Saver::DoSave();
}

// Only jems and coins are credited; other types change nothing. Unlike AddCoins and AddJems, it
// does not save.
void PlayerModel::GainReward(ResType type, int value, ResPlace /*place*/) {
  if (value == 0) return;
  if (type == ResType::Jem)
    Jems += value;
  else if (type == ResType::Coin)
    Coins += value;
}

// Unlike SubCoins and SubJems, this neither stops at zero nor saves, so the balance must cover the
// value before the call.
void PlayerModel::Pay(ResType type, int value, ResPlace /*place*/, std::string_view /*what*/) {
  if (value == 0) return;
  if (type == ResType::Jem)
    Jems -= value;
  else if (type == ResType::Coin)
    Coins -= value;
}

// ---------------------------------------------------------------- results

LevelScores* PlayerModel::FindScores(std::string_view levelName) {
  // The pointer leads into Scores and is invalid once SaveScores appends a record.
  for (LevelScores& s : Scores)
    if (s.Name == levelName) return &s;
  return nullptr;
}

LevelScores PlayerModel::GetScores(std::string_view levelName) const {
  for (const LevelScores& s : Scores)
    if (s.Name == levelName) return s;
  // A level without a record yields a default one, so callers need no null check but cannot tell
  // the two apart by the call itself.
  return LevelScores{};
}

// The first result is stored whole. Later ones keep the best score and never take back completion,
// while the other values follow the latest run: 800 and complete, then 500 and failed, leaves 800
// and complete with the second run's coins.
void PlayerModel::SaveScores(const std::string& levelName, int scores, float achiev,
                             bool isComplete, int loose, int coins, int blocks) {
  LevelScores* s = FindScores(levelName);
  if (!s) {
    LevelScores fresh;
    fresh.Name = levelName;
    fresh.Scores = scores;
    fresh.Achiev = achiev;
    fresh.IsComplete = isComplete;
    fresh.Loose = loose;
    fresh.Coins = coins;
    fresh.Blocks = blocks;
    Scores.push_back(std::move(fresh));
    return;
  }
  s->Scores = std::max(s->Scores, scores);
  s->Achiev = achiev;
  s->IsComplete = s->IsComplete || isComplete;
  s->Loose = loose;
  s->Coins = coins;
  s->Blocks = blocks;
}

ALevelScores* PlayerModel::FindAScores(std::string_view levelName) {
  for (ALevelScores& s : AScores)
    if (s.Name == levelName) return &s;
  return nullptr;
}

ALevelScores PlayerModel::GetAScores(std::string_view levelName) const {
  for (const ALevelScores& s : AScores)
    if (s.Name == levelName) return s;
  return ALevelScores{};
}

void PlayerModel::SaveAScores(const std::string& levelName, int scores) {
  if (ALevelScores* s = FindAScores(levelName)) {
    // Only the best score is kept, which UpdateALevelStarsVal relies on so that a worse run loses
    // no stars.
    s->Scores = std::max(s->Scores, scores);
    return;
  }
  ALevelScores fresh;
  fresh.Name = levelName;
  fresh.Scores = scores;
  AScores.push_back(std::move(fresh));
}

// Recounts the total from scratch, so it can be repeated freely, but it has to run again after
// SaveAScores for ALevelStars to follow.
void PlayerModel::UpdateALevelStarsVal() {
  int stars = 0;
  for (const ALevelModel& m : ALevelStorage::Levels) {
    // With a threshold of 0, even a score of 0 would earn the first star.
    if (m.Star1 == 0) continue;  // a mission without stars (a special reward only)
    const int best = GetAScores(m.Name).Scores;
    // Each comparison adds 0 or 1: thresholds 10, 20, 30 and a best score of 25 give 2 stars.
    stars += (best >= m.Star1) + (best >= m.Star2) + (best >= m.Star3);
  }
  ALevelStars = stars;
}

// ---------------------------------------------------------------- tasks

bool PlayerModel::HoldsTaskType(TaskType type) const {
  for (const UserTask& t : Tasks)
    if (t.Type == type) return true;
  return false;
}

bool PlayerModel::HoldsArcadeType(ArcadeTaskType type) const {
  for (const UserArcadeTask& t : ArcadeTasks)
    if (t.Task.Type == type) return true;
  return false;
}

bool PlayerModel::RewardFits(int reward) const {
  // Bigger rewards open up as the player completes arcade tasks.
  if (reward >= 3) return TaskCounter >= 3;
  // Taken together, a TaskCounter of 0 allows rewards up to 1, a count of 1 or 2 allows a reward
  // of 2 as well, and 3 or more allows any.
  if (reward == 2) return TaskCounter >= 1;
  return true;
}

bool PlayerModel::FillSurviveSlot(UserTask& slot) {
  slot.Timer = 0;
  // The range is written with + 1 because Range leaves out its upper end and UseNitro must be
  // drawable too.
  int type = eng::Random::Range(kFirstTaskType, kLastTaskType + 1);
  // Walk the cycle of types from the drawn one to the first no slot holds.
  for (int step = 0; step < kTaskDraws && HoldsTaskType(static_cast<TaskType>(type)); ++step)
    type = type == kLastTaskType ? kFirstTaskType : type + 1;
  // If every type is held, the walk ends after kTaskDraws steps and a type already in a slot is
  // used again.
  const TaskType chosen = static_cast<TaskType>(type);
  auto it = DataStorage::Params.Tasks.find(chosen);
  if (it == DataStorage::Params.Tasks.end() || it->second.Values.empty()) {
    Helper::LogError("Task parameters lack the task type " + std::string(eng::EnumToName(chosen)) +
                     ", the slot stays empty");
    return false;
  }
  const TaskParam& param = it->second;
  // One index picks both target and reward: with Values {10, 20, 30} and Rewards {1, 2, 4}, k = 1
  // gives target 20 for reward 2.
  const int k = eng::Random::Range(0, static_cast<int>(param.Values.size()));
  slot.Type = chosen;
  slot.Progress = 0;
  slot.Value = param.Values[k];
  slot.Reward = k < static_cast<int>(param.Rewards.size()) ? param.Rewards[k] : 0;
  return true;
}

// Draws at random in two passes: first for a type no slot holds with a reward that fits, then with
// the reward rule dropped. Returns false, leaving the slot untouched, only when the catalogue is
// empty.
bool PlayerModel::FillArcadeSlot(UserArcadeTask& slot) {
  const int count = TasksStorage::Count();
  if (count <= 0) {
    Helper::LogError("The arcade task catalogue is empty, the arcade task slot stays empty");
    return false;
  }
  const ArcadeTaskModel* pick = nullptr;
  for (int i = 0; i < kTaskDraws && !pick; ++i) {
    // Keeping a pointer to the drawn task works because the catalogue does not change during this
    // call.
    const ArcadeTaskModel& t = TasksStorage::GetRandomTask();
    if (!HoldsArcadeType(t.Type) && RewardFits(t.Reward)) pick = &t;
  }
  if (!pick) {
    // No acceptable reward came up: take any task of a type no slot holds, or
    // at worst the last one drawn.
    const ArcadeTaskModel* last = &TasksStorage::GetRandomTask();
    // The draws are random and may repeat, so the limit of `count` ends the search even when each
    // one hits a held type.
    for (int i = 0; i < count && HoldsArcadeType(last->Type); ++i)
      last = &TasksStorage::GetRandomTask();
    pick = last;
  }
  // The slot gets its own copy, so a later reload of the catalogue does not alter a task in
  // progress.
  slot.Task = *pick;
  slot.Timer = 0;
  slot.IsComplete = false;
  return true;
}

void PlayerModel::UpdateTasks() {
  // In both loops the fill call stands to the left of ||. The other way round, the first success
  // would short-circuit the rest and leave later slots empty.
  bool filled = false;
  for (UserTask& slot : Tasks)
    if (slot.IsEmpty()) filled = FillSurviveSlot(slot) || filled;
  // An empty arcade slot waits until its Timer is reached: with Timer 100 it is filled from time
  // 100 on. Survival slots do not wait.
  const std::int64_t now = static_cast<std::int64_t>(Helper::TimeStamp());
  for (UserArcadeTask& slot : ArcadeTasks)
    if (slot.IsEmpty() && slot.Timer <= now) filled = FillArcadeSlot(slot) || filled;
  // One save covers all the slots filled above.
  if (filled) Saver::DoSave();
}

// ---------------------------------------------------------------- flyers

UserFlyer* PlayerModel::FindBug(std::string_view id) {
  // The pointer leads into Bugs, so it must not be kept across AddBug or Load, which can move the
  // entries.
  for (UserFlyer& f : Bugs)
    if (f.Id == id) return &f;
  return nullptr;
}

// Returns false, with nothing charged, when the flyer has no model or is already owned. The price
// is taken without a look at the balance, so that has to be checked before the call.
bool PlayerModel::AddBug(const std::string& id, bool pay) {
  FlyerModel* model = CatalogueFlyer(id);
  if (!model) {
    Helper::LogError("Flyer \"" + id + "\" is not in the flyer catalogue and cannot be added");
    return false;
  }
  if (FindBug(id)) return false;
  // Price types other than coins and jems, such as Video, take nothing here.
  if (pay) {
    if (model->price_type == static_cast<int>(BUG_BUY_TYPE::Coins))
      Coins -= model->price;
    else if (model->price_type == static_cast<int>(BUG_BUY_TYPE::Jems))
      Jems -= model->price;
  }
  UserFlyer f;
  f.Id = id;
  f.Ups.assign(model->ups.size(), 0);
  Bugs.push_back(std::move(f));
  // The call is made on the stored entry, after the push. With all levels at 0 it adds nothing to
  // the model and only sets Params and sizes applied_.
  Bugs.back().UpdateParams();
  Saver::DoSave();
  return true;
}

void PlayerModel::BuyBug(const std::string& id) { AddBug(id, true); }

void PlayerModel::GetBug(const std::string& id) { AddBug(id, false); }

// Returns the level reached, or 0 when the flyer is not owned or lacks that upgrade. It charges
// nothing and does not save; payment is separate.
int PlayerModel::BuyUpgrade(const std::string& id, int idx) {
  UserFlyer* f = FindBug(id);
  if (!f) return 0;
  // Params can still be null for a flyer read from a save, until UpdateParams has linked it.
  if (!f->Params) f->UpdateParams();
  if (!f->Params || idx < 0 || idx >= static_cast<int>(f->Params->ups.size())) {
    Helper::LogError("Flyer \"" + id + "\" has no upgrade " + std::to_string(idx));
    return 0;
  }
  const auto i = static_cast<std::size_t>(idx);
  // A save may hold fewer levels than the model has upgrades; the gap is filled with level 0
  // before indexing.
  if (f->Ups.size() <= i) f->Ups.resize(i + 1, 0);
  if (f->applied_.size() < f->Ups.size()) f->applied_.resize(f->Ups.size(), 0);
  const UpFlyerParam& up = f->Params->ups[i];
  if (f->Ups[i] >= up.count) {
    // The shop offers no level past the last; a parameter must not grow past its design.
    Helper::LogWarning("Flyer \"" + id + "\": upgrade " + std::to_string(idx) +
                       " is already at its last level");
    return f->Ups[i];
  }
  f->Ups[i] += 1;
  // Ups and applied_ rise together and the step is added right below, so a later UpdateParams does
  // not add this level a second time.
  f->applied_[i] += 1;
  f->Params->SetParamVal(up.param, f->Params->GetParamVal(up.param) + up.step);
  return f->Ups[i];
}

void PlayerModel::UpdateParams() {
  // Needs the flyer catalogue in place; a flyer without a model there is logged and left without
  // its upgrades.
  for (UserFlyer& f : Bugs) f.UpdateParams();
}

// ---------------------------------------------------------------- server

void PlayerModel::SetName(const std::string& name) {
  // An unchanged name causes neither a save nor an upload.
  if (name == Name) return;
  Name = name;
  Saver::DoSave();
  SyncScores();
}

void PlayerModel::SyncScores() {
  // Without a Vid nothing is sent, and this is not logged.
  if (Vid.empty()) return;
  if (!ScoreUploader) {
    Helper::LogWarning("Score upload is not available, the scores are not sent");
    return;
  }
  ScoreUploader(Vid, Name, GetScoresForTop());
}

LevelScores PlayerModel::GetScoresForTop() const {
  // Without the CurrentScoreName hook the set is passed as -1, so the key is "arcade" or
  // "survivel-1".
  return GetScores(CurrentScoreName ? CurrentScoreName()
                                    : ScoreName(nullptr, DataLoader::IsArcade(), -1));
}

// A level name wins over the arcade flag, and the flag over the set: with no name and no arcade,
// set 2 gives "survivel2". GetScoresForTop looks the result up in Scores, so a changed spelling
// would miss records saved under the old one.
std::string PlayerModel::ScoreName(const std::string* levelName, bool isArcade, int set) {
  if (levelName) return *levelName;
  if (isArcade) return "arcade";
  return "survivel" + std::to_string(set);
}

void PlayerModel::ResetForTests() {
  // Only the static hooks are cleared; the fields of PlayerModel objects are not touched.
  CurrentScoreName = nullptr;
  ScoreUploader = nullptr;
}

const eng::ResetEntry kPlayerModelReset{"data.player_model", reset_layer::kData,
                                        &PlayerModel::ResetForTests};

}  // namespace kelvo
