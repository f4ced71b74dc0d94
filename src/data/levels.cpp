/*
 * Turns the parsed level catalogues into the static lists LevelStorage::Sets and
 * ALevelStorage::Levels and looks entries up in them. The survival side reads one catalogue and
 * then a file for each level name in it, while arcade missions come whole from a single catalogue.
 * Both catalogue loads clear their list first, so pointers handed out by FindLevel, FindSet or
 * Find do not outlive a reload.
 */
#include "data/levels.hpp"

#include <algorithm>
#include <cmath>

#include "app/helper.hpp"
#include "app/resource_paths.hpp"
#include "app/state_layers.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

std::map<int, SetModel> LevelStorage::Sets;
std::vector<ALevelModel> ALevelStorage::Levels;

bool LevelModel::Load(const eng::JSONNode& node) {
  // Name has to be set before the call, since it forms the path held by the load context.
  eng::LoadContext ctx{"levels/" + Name, "settings"};
  eng::ReadRecord(*this, node.Get("settings"), ctx);
  Blocks.clear();
  ctx.where = "blocks";
  eng::ReadValue(Blocks, node.Get("blocks"), ctx);
  // A distance the file gives but that is no finite number ("NaN",
  // "Infinity", "far") leaves no road to fly: the level is refused rather than
  // played on a default length.
  const auto finiteOrAbsent = [](const eng::JSONNode& n) {
    float v = 0;
    return n.IsNone() || (n.TryFloat(v) && std::isfinite(v));
  };
  // The raw nodes are tested, because a number already stored in a field cannot tell an absent key
  // from an unreadable one.
  bool finite = finiteOrAbsent(node.Get("settings").Get("distance"));
  for (const eng::JSONNode& b : node.Get("blocks").Elements())
    finite = finite && finiteOrAbsent(b.Get("dist"));
  // A stable sort keeps blocks at the same distance in file order: 30, 10, 30 becomes 10 and then
  // the two 30s as listed.
  std::stable_sort(Blocks.begin(), Blocks.end(),
                   [](const ObstacleData& a, const ObstacleData& b) { return a.dist < b.dist; });
  return finite;
}

void LevelStorage::Load() { Load(ResStorage::GetJson("levels/levels", eng::JSONKind::Object)); }

void LevelStorage::Load(const eng::JSONNode& catalogue) {
  Sets.clear();
  for (const eng::JSONNode& s : catalogue.GetArray("sets").Elements()) {
    SetModel set;
    eng::LoadContext ctx{"levels/levels", "set"};
    eng::ReadRecord(set, s, ctx);
    for (const eng::JSONNode& n : s.GetArray("levels").Elements()) {
      const std::string& name = n.AsString();
      const std::string path = res_path::In(res_path::kLevels, name);
      // An empty name is not looked up and is handled like a file that cannot be loaded.
      const auto text = name.empty() ? std::nullopt : eng::Resources::LoadText(path);
      if (!text) {
        Helper::LogError("Unknown block: " + path);
        continue;
      }
      // A damaged file is as unplayable as a missing one.
      const eng::JSONNode file = ResStorage::ParseJson(*text, path, eng::JSONKind::Object);
      if (file.IsNone()) continue;
      LevelModel level;
      level.Name = name;
      if (!level.Load(file)) {
        Helper::LogError(path + ": a distance is not a finite number, level skipped");
        continue;
      }
      set.Levels.push_back(std::move(level));
    }
    // When two sets share an id, the later one replaces the earlier with all its levels.
    Sets.insert_or_assign(set.Id, std::move(set));
  }
}

const LevelModel* LevelStorage::FindLevel(std::string_view name) {
  // Sets are visited in ascending id, so a level name used in two sets resolves to the set with
  // the lower id.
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
  eng::LoadContext ctx{"levels/alevels", "mission"};
  eng::ReadRecord(*this, node, ctx);
}

void ALevelStorage::Load() { Load(ResStorage::GetJson("levels/alevels", eng::JSONKind::Object)); }

void ALevelStorage::Load(const eng::JSONNode& catalogue) {
  Levels.clear();
  const eng::JSONNode& list = catalogue.GetArray("levels");
  Levels.reserve(list.Count());
  for (const eng::JSONNode& e : list.Elements()) {
    ALevelModel m;
    m.Load(e);
    // ReqLevel is not a key of the file but follows from the order: missions "1", "2", "3" get "",
    // "1", "2". It must be set before the push, while back() is still the previous mission.
    m.ReqLevel = Levels.empty() ? std::string() : Levels.back().Name;
    Levels.push_back(std::move(m));
  }
}

const ALevelModel* ALevelStorage::Find(std::string_view name) {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &Levels[static_cast<std::size_t>(i)];
}

int ALevelStorage::IndexOf(std::string_view name) {
  // With a repeated name the first mission wins, in Find as well.
  for (std::size_t i = 0; i < Levels.size(); ++i)
    if (Levels[i].Name == name) return static_cast<int>(i);
  return -1;
}

void ALevelStorage::ResetForTests() { Levels.clear(); }

const eng::ResetEntry kLevelsReset{"data.levels", reset_layer::kData, &LevelStorage::ResetForTests};
const eng::ResetEntry kArcadeLevelsReset{"data.arcade_levels", reset_layer::kData,
                                         &ALevelStorage::ResetForTests};

}  // namespace kelvo
