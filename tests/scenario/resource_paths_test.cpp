// Every resource a template or scene file names exists, and every screen a
// button switches to has a template: nothing the player can reach points
// at nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = KELVO_RESOURCE_DIR;

bool Exists(const std::string& path, std::initializer_list<const char*> exts) {
  for (const char* e : exts)
    if (fs::exists(kRoot / (path + e))) return true;
  return false;
}

struct Walker {
  std::string file;
  std::vector<std::string> missing;
  std::set<std::string> names;  // object names of the file, for node commands
  std::vector<std::pair<std::string, std::string>> commands;  // (kind, command)

  void Object(const json& o) {
    if (!o.is_object()) return;
    if (auto n = o.find("name"); n != o.end() && n->is_string())
      names.insert(n->get<std::string>());
    if (auto p = o.find("prefab");
        p != o.end() && p->is_string() && !Exists(p->get<std::string>(), {".prefab"}))
      missing.push_back(file + ": template " + p->get<std::string>());
    if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
      for (const auto& c : *cs) Component(c);
    for (const char* list : {"children", "roots"})
      if (auto ch = o.find(list); ch != o.end() && ch->is_array())
        for (const auto& k : *ch) Object(k);
  }

  void Need(const json& c, const char* field, std::initializer_list<const char*> exts,
            const char* what) {
    auto it = c.find(field);
    if (it == c.end() || !it->is_string() || it->get<std::string>().empty()) return;
    std::string v = it->get<std::string>();
    if (!Exists(v, exts)) missing.push_back(file + ": " + what + " " + v);
  }

  void Component(const json& c) {
    std::string type = c.value("type", "");
    if (type == "Image" || type == "SpriteRenderer" || type == "ParticleEmitter")
      Need(c, "sprite", {".png"}, "picture");
    if (type == "MeshRenderer") {
      static const std::set<std::string> builtIn = {"box",    "quad",    "cylinder",
                                                    "sphere", "capsule", "cone"};
      if (!builtIn.count(c.value("mesh", "box"))) Need(c, "mesh", {".mesh"}, "mesh");
      Need(c, "texture", {".png"}, "picture");
    }
    if (type == "AudioSource") Need(c, "clip", {".wav", ".ogg"}, "sound");
    if (type == "AnimationPlayer") Need(c, "clip", {".anim"}, "animation");
    if (type == "ClickAction") {
      if (c.contains("action") && c["action"].is_string())
        commands.emplace_back("action", c["action"].get<std::string>());
      if (c.contains("node") && c["node"].is_string())
        commands.emplace_back("node", c["node"].get<std::string>());
    }
  }
};

std::vector<fs::path> Files(const char* ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(kRoot))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  return out;
}

json Read(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return json::parse(ss.str(), nullptr, false);
}

TEST(ResourcePaths, EverythingTemplatesAndScenesNameExists) {
  std::vector<std::string> missing;
  int files = 0;
  for (const char* ext : {".prefab", ".scene"})
    for (const auto& p : Files(ext)) {
      json j = Read(p);
      ASSERT_FALSE(j.is_discarded()) << p << " is not JSON";
      Walker w;
      w.file = fs::relative(p, kRoot).string();
      w.Object(j);
      missing.insert(missing.end(), w.missing.begin(), w.missing.end());
      ++files;
    }
  EXPECT_GT(files, 50);
  for (const auto& m : missing) ADD_FAILURE() << m;
}

TEST(ResourcePaths, EveryButtonCommandReachesAScreenOrANodeOfItsScreen) {
  for (const auto& p : Files(".prefab")) {
    if (p.parent_path().filename() != "screens") continue;
    Walker w;
    w.file = p.filename().string();
    w.Object(Read(p));
    for (const auto& [kind, command] : w.commands) {
      std::string first = command.substr(0, command.find(' '));
      if (first.empty() || first == "_back_" || first == "_backnode_") continue;
      if (kind == "action")
        EXPECT_TRUE(Exists("screens/" + first, {".prefab"}))
            << w.file << ": button opens missing screen " << first;
      else
        EXPECT_TRUE(w.names.count(first)) << w.file << ": button shows missing node " << first;
    }
  }
}

}  // namespace
