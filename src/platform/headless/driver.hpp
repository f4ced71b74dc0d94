#pragma once
// Drives a headless game like a player: frames, clicks on named buttons
// through the real pointer path, taps, drags, keys, and readings of the
// interface. Points are canvas units (1280×720, origin lower-left).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/input.hpp"
#include "platform/core/math.hpp"

namespace eng::headless {

struct ImageInfo {
  bool found = false;
  bool active = false;  ///< active in the hierarchy
  std::string sprite;   ///< sprite path, "" without one
  float fillAmount = 1;
  bool grey = false;
  Color color;
};

class Driver {
 public:
  static void Frames(int n);
  /// Runs frames until `cond` holds (checked after each frame); false when it
  /// did not hold within `maxFrames`.
  static bool RunUntil(const std::function<bool()>& cond, int maxFrames);

  /// The topmost object in drawing order, active in the hierarchy, named `name`;
  /// with `withButton`, only objects that carry a button.
  static GameObject* Find(std::string_view name, bool withButton = false);
  /// Centre of an interface object's rect on the canvas.
  static std::optional<Vec2> CanvasCenter(std::string_view name);

  /// Presses and releases the pointer on the centre of the button `name`
  /// (down in one frame, up in the next, then one more frame). False, with the
  /// reason in *why, when no such button is shown or something else covers it.
  static bool Click(std::string_view name, std::string* why = nullptr);
  static void Tap(Vec2 canvas);
  static void Press(Vec2 canvas);
  /// Moves a held pointer to `canvas` in `frames` even steps.
  static void DragTo(Vec2 canvas, int frames = 5);
  static void Release();
  static void HoldKey(Key k);
  static void ReleaseKey(Key k);
  /// Presses a key for one frame.
  static void PressKey(Key k);

  static std::optional<std::string> TextOf(std::string_view name);
  static ImageInfo ImageOf(std::string_view name);

 private:
  static Vec2 pointer_;
};

}  // namespace eng::headless
