#pragma once
// Canvas layout: where an interface object sits on the canvas. The canvas
// has a fixed reference size (1280×720 units, origin lower-left) and is
// scaled into the window with its aspect kept; a canvas root's own rect
// grows past the reference area to the window's edges (see Compute).
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"

namespace eng {

class GameObject;

/// Canvas-space placement of one rect object: canvas = origin + scale ⊙ local,
/// where local is measured from the object's pivot.
struct UIXform {
  Vec2 origin;       ///< pivot position on the canvas
  Vec2 scale{1, 1};  ///< accumulated local scales
  Vec2 size;         ///< own rect size in local units
  Vec2 pivot{0.5f, 0.5f};
};

class UILayout {
 public:
  /// The placement GameObject::Position and SetPosition use for interface objects.
  static RectPlacement Placement(const GameObject& obj);
  static constexpr Vec2 kReferenceSize{1280, 720};
  static UIXform Compute(const GameObject& obj);
  /// The object's rect on the canvas (scaled).
  static Rect WorldRect(const GameObject& obj);
  /// Window pixels (origin lower-left) to canvas units and back.
  static Vec2 ScreenToCanvas(Vec2 screen);
  static Vec2 CanvasToScreen(Vec2 canvas);
  /// Canvas units per window pixel and the letterbox offset.
  static float CanvasScale();
  static Vec2 CanvasOffset();
};

}  // namespace eng
