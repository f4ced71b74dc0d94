#pragma once
// Template and scene files: building prototype trees from JSON and cloning
// them into the live scene with references remapped.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class JsonDoc;

class Prefabs {
 public:
  /// Parses a template file's text into a prototype tree (not in any scene).
  /// Errors name the file and the field; what can be loaded is loaded.
  static std::unique_ptr<GameObject> Parse(const std::string& text, const std::string& fileName);
  /// The same for a text already parsed (read ahead on a worker).
  static std::unique_ptr<GameObject> Build(const JsonDoc& doc, const std::string& fileName);

  /// Copies a tree under `parent` (the scene root when null), keeping the
  /// source's local placement. The copy is awake at once when it ends up active.
  static GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
  /// Several trees with one reference map (the roots of a scene file).
  static void InstantiateMany(const std::vector<const GameObject*>& sources, GameObject* parent,
                              std::vector<GameObject*>* out = nullptr);

  /// Builds scene NAME from resources/scenes/NAME.scene; false when missing.
  static bool BuildScene(const std::string& name);
  /// Whether scene NAME exists and reads as a scene file (a JSON object whose
  /// "roots" is an array); false with the reason otherwise.
  static bool CheckScene(const std::string& name, std::string* error);
  /// Installs BuildScene and the resource releaser into the world.
  static void Install();
};

}  // namespace eng
