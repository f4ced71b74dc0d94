#pragma once
// Resource folders that more than one place of the game names (paths carry no
// extension; the kind of resource picks the file).
#include <string>
#include <string_view>

namespace kelvo::res_path {

inline constexpr std::string_view kScreens = "screens/";  ///< screen templates (fallback folder)
inline constexpr std::string_view kSounds = "sounds/";    ///< interface sounds by clip name
inline constexpr std::string_view kCars = "cars/";        ///< vehicle and flyer templates
inline constexpr std::string_view kBlocks = "blocks/";    ///< road blocks of a level
inline constexpr std::string_view kLevels = "levels/";    ///< level texts and catalogues
/// Roadside pieces; the folder is spelled so in the content that names it.
inline constexpr std::string_view kSidings = "enveronment/siding/";

/// `folder` followed by `name`: In(kCars, "bus") is "cars/bus".
inline std::string In(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + name.size());
  path.append(folder).append(name);
  return path;
}

}  // namespace kelvo::res_path
