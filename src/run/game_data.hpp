#pragma once
// The record of the current run: what the menus selected (survival set and
// level, arcade task or mission) and the run's tallies. It lives for the
// whole process; the menus write it before they load a run scene.
#include <array>
#include <optional>
#include <string>

#include "data/enums.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"

namespace kelvo {

class GameData {
 public:
  /// Id of the survival level set; negative when the run is not a survival level.
  static int Set;
  /// Index of the level inside the set.
  static int Level;
  /// An endless survival run chosen from the survival map.
  static bool IsSurvive;
  static int Scores;
  static int TakedCoins;
  static int TakedStars;
  /// Priced continue offers shown in this run.
  static int ContinueCounter;
  /// Continues granted by video in this run.
  static int EndlessVideoCount;
  static bool HaveAdvContinue;
  /// Equipment slots chosen before the run; kept for the whole process.
  static std::array<Equip, 5> Equips;
  /// Level of the arcade task being played.
  static std::optional<LevelModel> ArcadeTask;
  /// Arcade mission being played.
  static std::optional<ALevelModel> ArcadeMission;
  /// The player's task record behind ArcadeTask.
  static std::optional<::kelvo::UserArcadeTask> UserArcadeTask;

  /// Clears the run's tallies; the selection and the equipment stay.
  static void Reset();
  /// Whether any equipment slot holds `eq`.
  static bool Equiped(Equip eq);
  /// The level of the run: the arcade task's when Set < 0 (may be none),
  /// otherwise level `Level` of set `Set` (none when either does not exist).
  static const LevelModel* LevelData();
  /// The set of the run; none when Set < 0 or unknown.
  static const SetModel* SetData();

  /// The score name of the run in progress ("set0_01", "arcade", "survivel0").
  static std::string ScoreName();
  /// Hands ScoreName to the player model as its current-run name.
  static void Install();
  /// A fresh process state: the initial selection, tallies and equipment.
  static void ResetForTests();
};

}  // namespace kelvo
