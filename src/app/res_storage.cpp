#include "app/res_storage.hpp"

#include "app/game_log.hpp"
#include "app/resource_paths.hpp"
#include "app/state_layers.hpp"

namespace kelvo {

ResStorage::SpriteMap ResStorage::Sprites;
ResStorage::PrefabMap ResStorage::Prefabs;
ResStorage::SoundMap ResStorage::Sounds;

namespace {
// Looks `path` up in `cache`, loading and remembering it (even when missing)
// on first use; the error is logged only on that first use.
template <class Map, class LoadFn>
typename Map::mapped_type Cached(Map& cache, const std::string& path, LoadFn load,
                                 const char* kind) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto res = load(path);
  if (!res) GameLog::LogError(std::string("Invalid path for ") + kind + ": [" + path + "]");
  cache.emplace(path, res);
  return res;
}
}  // namespace

std::shared_ptr<eng::Sprite> ResStorage::GetSprite(const std::string& path) {
  return Cached(Sprites, path, eng::Resources::LoadSprite, "icon");
}

std::shared_ptr<eng::Prefab> ResStorage::GetPrefab(const std::string& path) {
  return Cached(Prefabs, path, eng::Resources::LoadPrefab, "prefab");
}

std::shared_ptr<eng::AudioClip> ResStorage::GetSound(const std::string& path) {
  return Cached(Sounds, path, eng::Resources::LoadClip, "sound");
}

eng::JSONNode ResStorage::GetJson(const std::string& path) {
  return GetJson(path, eng::JSONKind::None);
}

eng::JSONNode ResStorage::GetJson(const std::string& path, eng::JSONKind kind) {
  auto text = eng::Resources::LoadText(path);
  if (!text || text->empty()) {
    GameLog::LogError("Invalid path for json: [" + path + "]");
    return {};
  }
  return ParseJson(*text, path, kind);
}

eng::JSONNode ResStorage::ParseJson(std::string_view text, std::string_view where,
                                    eng::JSONKind kind, std::string_view then) {
  const std::string tail = then.empty() ? std::string() : "; " + std::string(then);
  const std::string wanted = kind == eng::JSONKind::Array ? "array" : "object";
  std::string error;
  // A text read ahead may come with its tree already built.
  std::unique_ptr<eng::JSONNode> ahead = eng::Resources::TakeParsedText(text);
  eng::JSONNode node = ahead ? std::move(*ahead) : eng::JSONNode::Parse(text, &error);
  if (node.IsNone()) {
    if (kind == eng::JSONKind::None)
      GameLog::LogError("Invalid json in [" + std::string(where) + "]: " + error + tail);
    else
      GameLog::LogError(std::string(where) + " is not a JSON " + wanted + " (" + error + ")" +
                        tail);
    return node;
  }
  if (kind != eng::JSONKind::None && node.Kind() != kind) {
    GameLog::LogError(std::string(where) + " is not a JSON " + wanted + tail);
    return {};
  }
  return node;
}

void ResStorage::ReadAhead() {
  // The texts the data loading reads at once: the language table, the level
  // catalogue and levels, the parameters.
  std::vector<std::string> texts{"lang"};
  for (const char* folder : {"levels", "params"})
    for (std::string& p : eng::Resources::PathsIn(folder, ".json")) texts.push_back(std::move(p));
  eng::Resources::ReadAheadTexts(texts);

  std::vector<std::string> paths;
  for (std::string_view screen :
       {"loading", "menu", "items/top", "game", "end_popup", "controls", "joystick", "end_win"})
    paths.push_back(res_path::In(res_path::kScreens, screen));
  // The flyer's effects and sounds, beside its template.
  for (const char* path : {"player_fx", "player_sounds"}) paths.emplace_back(path);
  // Only what a session surely opens: other screens and the roadside of
  // other sets are read when asked for (a small machine has no core to spare).
  for (std::string_view folder : {res_path::kCars, res_path::kBlocks}) {
    std::string dir(folder);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    for (std::string& p : eng::Resources::PathsIn(dir, ".prefab")) paths.push_back(std::move(p));
  }
  // Repeats are read once, where they first appear.
  eng::Resources::ReadAhead(paths);
}

void ResStorage::ResetForTests() {
  Sprites.clear();
  Prefabs.clear();
  Sounds.clear();
}

const eng::ResetEntry kResStorageReset{"app.res_storage", reset_layer::kApp,
                                       &ResStorage::ResetForTests};

}  // namespace kelvo
