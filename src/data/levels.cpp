#include "data/levels.hpp"

#include <algorithm>

#include "app/helper.hpp"
#include "app/resource_paths.hpp"
#include "app/state_layers.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

std::map<int, SetModel> LevelStorage::Sets;
std::vector<ALevelModel> ALevelStorage::Levels;

namespace {

// The parsed resource, or None (logged) when it is missing or not an object.
eng::JSONNode ReadObject(const std::string& path) {
  const auto text = eng::Resources::LoadText(path);
  if (!text) {
    Helper::LogError("Resource not found: " + path);
    return {};
  }
  std::string error;
  eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (!node.IsObject()) {
    Helper::LogError(path + " is not a JSON object: " + error);
    return {};
  }
  return node;
}

}  // namespace

void LevelModel::Load(const eng::JSONNode& node) {
  const eng::JSONNode& s = node.Get("settings");
  Dist = s.GetFloat("distance", 2500.0f);
  Daytime = s.GetInt("daytime", 0);
  Siding = s.GetString("siding", "");
  CoinsCount = s.GetInt("coinsCount", 0);
  HelmetCount = s.GetInt("helmetCount", 0);
  UmbrellaCount = s.GetInt("umbrellaCount", 0);
  Achiev = s.GetEnum("achiev_icon", AchievType::Dodge);
  AchievVal = s.GetInt("achiev_val", 0);
  Mode = s.GetInt("mode", 0);
  Star1 = s.GetInt("star1", 0);
  Star2 = s.GetInt("star2", 500);
  Star3 = s.GetInt("star3", 1000);

  Blocks.clear();
  const eng::JSONNode& blocks = node.Get("blocks");
  Blocks.reserve(blocks.Count());
  for (const eng::JSONNode& b : blocks.Elements())
    Blocks.push_back(ObstacleData{b.GetFloat("dist", 0.0f), b.GetString("prefab", "")});
  std::stable_sort(Blocks.begin(), Blocks.end(),
                   [](const ObstacleData& a, const ObstacleData& b) { return a.dist < b.dist; });
}

void LevelStorage::Load() { Load(ReadObject("levels/levels")); }

void LevelStorage::Load(const eng::JSONNode& catalogue) {
  Sets.clear();
  for (const eng::JSONNode& s : catalogue.GetArray("sets").Elements()) {
    SetModel set;
    set.Id = s.GetInt("id", 0);
    set.Name = s.GetString("name", "");
    for (const eng::JSONNode& n : s.GetArray("levels").Elements()) {
      const std::string& name = n.AsString();
      const std::string path = res_path::In(res_path::kLevels, name);
      const auto text = name.empty() ? std::nullopt : eng::Resources::LoadText(path);
      if (!text) {
        Helper::LogError("Unknown block: " + path);
        continue;
      }
      std::string error;
      const eng::JSONNode file = eng::JSONNode::Parse(*text, &error);
      if (!file.IsObject()) {
        // A damaged file is as unplayable as a missing one.
        Helper::LogError(path + " is not a JSON object, level skipped: " + error);
        continue;
      }
      LevelModel level;
      level.Load(file);
      level.Name = name;
      set.Levels.push_back(std::move(level));
    }
    Sets.insert_or_assign(set.Id, std::move(set));
  }
}

const LevelModel* LevelStorage::FindLevel(std::string_view name) {
  for (const auto& [id, set] : Sets)
    for (const LevelModel& l : set.Levels)
      if (l.Name == name) return &l;
  return nullptr;
}

const SetModel* LevelStorage::FindSet(int id) {
  const auto it = Sets.find(id);
  return it == Sets.end() ? nullptr : &it->second;
}

void LevelStorage::ResetForTests() { Sets.clear(); }

void ALevelModel::Load(const eng::JSONNode& node) {
  Name = node.GetString("name", "");
  Prefab = node.GetString("prefab", "");
  Star1 = node.GetInt("star1", 0);
  Star2 = node.GetInt("star2", 1);
  Star3 = node.GetInt("star3", 2);
  ReqStars = node.GetInt("req_stars", 0);
  Reward = node.GetString("reward", "");
  RewardVal = node.GetInt("reward_val", 0);
}

void ALevelStorage::Load() { Load(ReadObject("levels/alevels")); }

void ALevelStorage::Load(const eng::JSONNode& catalogue) {
  Levels.clear();
  const eng::JSONNode& list = catalogue.GetArray("levels");
  Levels.reserve(list.Count());
  for (const eng::JSONNode& e : list.Elements()) {
    ALevelModel m;
    m.Load(e);
    m.ReqLevel = Levels.empty() ? std::string() : Levels.back().Name;
    Levels.push_back(std::move(m));
  }
}

const ALevelModel* ALevelStorage::Find(std::string_view name) {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &Levels[static_cast<std::size_t>(i)];
}

int ALevelStorage::IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < Levels.size(); ++i)
    if (Levels[i].Name == name) return static_cast<int>(i);
  return -1;
}

void ALevelStorage::ResetForTests() { Levels.clear(); }

const eng::ResetEntry kLevelsReset{"data.levels", reset_layer::kData, &LevelStorage::ResetForTests};
const eng::ResetEntry kArcadeLevelsReset{"data.arcade_levels", reset_layer::kData,
                                         &ALevelStorage::ResetForTests};

}  // namespace kelvo
