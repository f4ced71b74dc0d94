#pragma once
// A measuring switch: KELVO_DRAW_SKIP leaves parts of the picture out, so a
// benchmark can tell what each part costs the renderer. A comma-separated
// list of
//   sky          canvases behind the world
//   opaque       the world's opaque meshes
//   transparent  the world's see-through meshes, sprites and particles
//   hud          canvases in front of the world
//   images       their pictures only
//   text         their texts only
//   lights       local lights (the world is lit by the sun and the sky only)
//   root:NAME    world objects under root objects whose name starts with NAME
// Read once, when the window opens; unset (the normal case) it skips nothing.
#include <string>
#include <string_view>
#include <vector>

namespace eng::desktop {

struct DrawSkip {
  bool sky = false, opaque = false, transparent = false, hud = false, images = false, text = false,
       lights = false;
  std::vector<std::string> roots;

  /// Parses a list as described above; unknown words are ignored.
  static DrawSkip Parse(std::string_view list) {
    DrawSkip s;
    while (!list.empty()) {
      std::size_t comma = list.find(',');
      std::string_view w = list.substr(0, comma);
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
      if (w == "sky") s.sky = true;
      if (w == "opaque") s.opaque = true;
      if (w == "transparent") s.transparent = true;
      if (w == "hud") s.hud = true;
      if (w == "images") s.images = true;
      if (w == "text") s.text = true;
      if (w == "lights") s.lights = true;
      if (w.substr(0, 5) == "root:" && w.size() > 5) s.roots.emplace_back(w.substr(5));
    }
    return s;
  }
  bool SkipsRoot(std::string_view name) const {
    for (const std::string& r : roots)
      if (name.substr(0, r.size()) == r) return true;
    return false;
  }
  bool Any() const {
    return sky || opaque || transparent || hud || images || text || lights || !roots.empty();
  }
};

}  // namespace eng::desktop
