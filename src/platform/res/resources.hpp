#pragma once
// Resources by path. A path has no extension; the kind decides the file:
// text PATH.json / PATH.txt, template PATH.prefab, scene scenes/NAME.scene,
// picture PATH.png, sound PATH.wav / PATH.ogg, mesh PATH.mesh, clip PATH.anim.
// Loaded resources are cached and shared; UnloadUnused drops what nothing holds.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/math.hpp"

namespace eng {

class GameObject;
class JSONNode;

/// A template: a prototype object tree that clones are made from.
class Prefab {
 public:
  std::string path;
  std::unique_ptr<GameObject> root;
  Prefab();
  ~Prefab();
  const std::string& Path() const { return path; }
  static std::shared_ptr<Prefab> LoadByPath(const std::string& path);
};

class Resources {
 public:
  /// Folder the resource paths are relative to.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  /// PATH.json or PATH.txt as text; nullopt when neither exists.
  static std::optional<std::string> LoadText(const std::string& path);
  static std::shared_ptr<Prefab> LoadPrefab(const std::string& path);
  static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  static std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  /// The file of a resource of some other kind (mesh, animation): PATH + ext.
  static std::optional<std::filesystem::path> FindFile(const std::string& path, const char* ext);

  /// Reads and parses these templates (resource paths, in this order) on
  /// worker threads, so that their first LoadPrefab only builds the tree.
  /// What the workers have not reached by then is read as usual; a file they
  /// cannot read or parse is read again by LoadPrefab, which reports it.
  static void ReadAhead(const std::vector<std::string>& prefabPaths);
  /// The same for texts (PATH.json or PATH.txt): LoadText then hands out the
  /// text read ahead, and a JSON parse of it may take the tree a worker built
  /// (TakeParsedText).
  static void ReadAheadTexts(const std::vector<std::string>& textPaths);
  /// Waits until the workers have read all that was queued (tests, tools).
  static void FinishReadAhead();
  /// The JSON tree a worker built of exactly this text, handed out by
  /// LoadText and not taken yet; null otherwise (then parse it yourself).
  static std::unique_ptr<JSONNode> TakeParsedText(std::string_view text);
  /// The resource paths of the files in `folder` whose extension is `ext`
  /// (".prefab"), sorted.
  static std::vector<std::string> PathsIn(const std::string& folder, std::string_view ext);

  /// Drops cached resources that nothing else holds; returns how many.
  static std::size_t UnloadUnused();
  static std::size_t CachedCount();
  static void Reset();

  /// Whether a resource path is safe to turn into a file name (no "..", no
  /// absolute paths, no backslashes).
  static bool IsSafePath(const std::string& path);
};

}  // namespace eng
