/*
 * Holds the selection and tallies of the current run as process-wide statics, so they outlive the
 * scenes that write and read them. The sign of Set picks where the level comes from: below zero
 * LevelData looks at ArcadeTask, otherwise it looks in LevelStorage. ScoreName is worked out from
 * that level on each call, and Install passes it on to the player model.
 */
#include "run/game_data.hpp"

#include <algorithm>

#include "app/contexts.hpp"
#include "app/state_layers.hpp"

namespace kelvo {

int GameData::Set = -1;
int GameData::Level = 0;
bool GameData::IsSurvive = false;
int GameData::Scores = 0;
int GameData::TakedCoins = 0;
int GameData::TakedStars = 0;
int GameData::ContinueCounter = 0;
int GameData::EndlessVideoCount = 0;
bool GameData::HaveAdvContinue = true;
std::array<Equip, 5> GameData::Equips = {Equip::None, Equip::None, Equip::None, Equip::None,
                                         Equip::None};
std::optional<LevelModel> GameData::ArcadeTask;
std::optional<ALevelModel> GameData::ArcadeMission;
std::optional<::kelvo::UserArcadeTask> GameData::UserArcadeTask;

void GameData::Reset() {
  Scores = 0;
  TakedCoins = 0;
  TakedStars = 0;
  ContinueCounter = 0;
  EndlessVideoCount = 0;
  HaveAdvContinue = true;
}

// Equiped(Equip::None) is true as long as one slot is empty.
bool GameData::Equiped(Equip eq) {
  return std::find(Equips.begin(), Equips.end(), eq) != Equips.end();
}

// The pointer refers into ArcadeTask or the stored set, so it must not be kept across a change of
// either. In a set of 10 levels, Level 9 is the last one found and Level 10 gives null.
const LevelModel* GameData::LevelData() {
  if (Set < 0) return ArcadeTask ? &*ArcadeTask : nullptr;
  const SetModel* set = LevelStorage::FindSet(Set);
  if (!set || Level < 0 || Level >= static_cast<int>(set->Levels.size())) return nullptr;
  return &set->Levels[static_cast<std::size_t>(Level)];
}

const SetModel* GameData::SetData() { return Set < 0 ? nullptr : LevelStorage::FindSet(Set); }

std::string GameData::ScoreName() {
  const LevelModel* level = LevelData();
  return PlayerModel::ScoreName(level ? &level->Name : nullptr, DataLoader::IsArcade(), Set);
}

// The lambda asks at call time, so one Install also serves later selections.
void GameData::Install() {
  PlayerModel::CurrentScoreName = [] { return ScoreName(); };
}

void GameData::ResetForTests() {
  Set = -1;
  Level = 0;
  IsSurvive = false;
  Reset();
  Equips.fill(Equip::None);
  ArcadeTask.reset();
  ArcadeMission.reset();
  UserArcadeTask.reset();
}

const eng::ResetEntry kGameDataReset{"run.game_data", reset_layer::kRun, &GameData::ResetForTests};

}  // namespace kelvo
