#pragma once
// The level catalogue: survival level sets (levels/levels and one file per
// level) and the arcade missions (levels/alevels). Read once at start-up.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/enums.hpp"
#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// One obstacle block of a level.
struct ObstacleData {
  float dist = 0.0f;   // position along the road
  std::string prefab;  // block template name under blocks/

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("dist", &ObstacleData::dist), Field("prefab", &ObstacleData::prefab)};
  }
};

/// One stretch of road: the level file's "settings" and its blocks.
class LevelModel {
 public:
  std::string Name;  // the level's file name; its key in the player's scores
  float Dist = 2500.0f;
  int Daytime = 0;
  std::string Siding;
  int CoinsCount = 0, HelmetCount = 0, UmbrellaCount = 0;
  AchievType Achiev = AchievType::Dodge;
  int AchievVal = 0;
  int Star1 = 0, Star2 = 500, Star3 = 1000;
  int Mode = 0;
  std::vector<ObstacleData> Blocks;  // sorted by dist, smallest first

  /// The keys of the level file's "settings" object.
  static auto Fields() {
    using eng::Field;
    using L = LevelModel;
    return std::tuple{Field("distance", &L::Dist),
                      Field("daytime", &L::Daytime),
                      Field("siding", &L::Siding),
                      Field("coinsCount", &L::CoinsCount),
                      Field("helmetCount", &L::HelmetCount),
                      Field("umbrellaCount", &L::UmbrellaCount),
                      Field("achiev_icon", &L::Achiev),
                      Field("achiev_val", &L::AchievVal),
                      Field("mode", &L::Mode),
                      Field("star1", &L::Star1),
                      Field("star2", &L::Star2),
                      Field("star3", &L::Star3)};
  }
  /// Replaces the settings and blocks from a level file object (Name is kept).
  /// False (the level is unplayable) when a distance is not a finite number.
  bool Load(const eng::JSONNode& node);
};

struct SetModel {
  int Id = 0;
  std::string Name;  // language key of the set's name
  std::vector<LevelModel> Levels;

  /// The set's own keys in levels/levels; its "levels" list names level files.
  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("id", &SetModel::Id), Field("name", &SetModel::Name)};
  }
};

class LevelStorage {
 public:
  static std::map<int, SetModel> Sets;

  /// Reads levels/levels and every level file it names; a level without a
  /// file is skipped (logged).
  static void Load();
  static void Load(const eng::JSONNode& catalogue);
  /// The level named `name` in any set, or null.
  static const LevelModel* FindLevel(std::string_view name);
  /// The set with `id`, or null.
  static const SetModel* FindSet(int id);
  static void ResetForTests();
};

/// One arcade mission.
struct ALevelModel {
  std::string Name;    // also shown as the mission's number
  std::string Prefab;  // the mission's course template
  int Star1 = 0, Star2 = 1, Star3 = 2;
  int ReqStars = 0;      // arcade stars needed to play
  std::string ReqLevel;  // the mission to finish first ("" for none)
  std::string Reward;    // "", "coin", "jem" or "fly"
  int RewardVal = 0;

  static auto Fields() {
    using eng::Field;
    using M = ALevelModel;
    return std::tuple{Field("name", &M::Name),     Field("prefab", &M::Prefab),
                      Field("star1", &M::Star1),   Field("star2", &M::Star2),
                      Field("star3", &M::Star3),   Field("req_stars", &M::ReqStars),
                      Field("reward", &M::Reward), Field("reward_val", &M::RewardVal)};
  }
  /// Replaces every field but ReqLevel from a mission object.
  void Load(const eng::JSONNode& node);
};

class ALevelStorage {
 public:
  /// In file order; each requires the one before it.
  static std::vector<ALevelModel> Levels;

  /// Reads levels/alevels.
  static void Load();
  static void Load(const eng::JSONNode& catalogue);
  /// The mission named `name`, or null.
  static const ALevelModel* Find(std::string_view name);
  /// The position of the mission in Levels, or -1.
  static int IndexOf(std::string_view name);
  static void ResetForTests();
};

}  // namespace kelvo
