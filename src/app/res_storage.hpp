#pragma once
// Templates, pictures, sounds and JSON texts of the game by resource path.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/json/json_node.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

/// Templates, pictures and sounds by resource path, cached for the whole
/// application run. A missing path is cached as empty, so it is reported once.
class ResStorage {
 public:
  using SpriteMap = std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>>;
  using PrefabMap = std::map<std::string, std::shared_ptr<eng::Prefab>, std::less<>>;
  using SoundMap = std::map<std::string, std::shared_ptr<eng::AudioClip>, std::less<>>;

  static SpriteMap Sprites;
  static PrefabMap Prefabs;
  static SoundMap Sounds;

  /// The picture at `path` ("icons/coin"); empty, with a logged error the first time, when missing.
  static std::shared_ptr<eng::Sprite> GetSprite(const std::string& path);
  /// The object template at `path` ("screens/shop"); empty when missing.
  static std::shared_ptr<eng::Prefab> GetPrefab(const std::string& path);
  /// The sound clip at `path` ("sounds/click"); empty when missing.
  static std::shared_ptr<eng::AudioClip> GetSound(const std::string& path);
  /// The parsed JSON text at `path`, read anew on every call. A missing, empty
  /// or malformed text logs an error and gives a None node, on which every
  /// lookup yields nothing.
  static eng::JSONNode GetJson(const std::string& path);
  /// The same, for a resource whose root must be an object or an array:
  /// a root of another kind logs "<path> is not a JSON object" (or array)
  /// and gives None too. Every JSON resource of the game is read this way.
  static eng::JSONNode GetJson(const std::string& path, eng::JSONKind kind);
  /// The parse-and-check half of GetJson, for text already in hand: `where`
  /// names the text in the messages, `then` (when given) says what the caller
  /// does instead ("using the default build settings"); kind None accepts any
  /// root. Every JSON text the game reads goes through here.
  static eng::JSONNode ParseJson(std::string_view text, std::string_view where,
                                 eng::JSONKind kind = eng::JSONKind::None,
                                 std::string_view then = {});

  /// Starts reading the game's resources ahead on worker threads: the texts
  /// the data loading reads, the screens a session opens first, then the
  /// run's vehicles and blocks.
  static void ReadAhead();

  static void ResetForTests();
};

}  // namespace kelvo
