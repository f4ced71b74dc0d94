#pragma once
// The pictures and sounds components hold. The resource layer (res/) loads
// them by path (LoadByPath is defined there) and backends decode them lazily.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

/// A picture. Only its size is read here; backends decode the file lazily.
struct Sprite {
  std::string path;
  std::filesystem::path file;
  int width = 0;
  int height = 0;
  /// Nine-slice borders in pixels (left, bottom, right, top) from PATH.png.json.
  float border[4] = {0, 0, 0, 0};
  mutable std::shared_ptr<void> backendData;  ///< texture owned by the renderer
  const std::string& Path() const { return path; }
  static std::shared_ptr<Sprite> LoadByPath(const std::string& path);
};

/// A sound clip; its length comes from the file so the headless clock can
/// tell when it has finished playing.
struct AudioClip {
  std::string path;
  std::string name;  ///< last path segment
  std::filesystem::path file;
  float length = 0;  ///< seconds
  mutable std::shared_ptr<void> backendData;
  const std::string& Path() const { return path; }
  static std::shared_ptr<AudioClip> LoadByPath(const std::string& path);
};

}  // namespace eng
