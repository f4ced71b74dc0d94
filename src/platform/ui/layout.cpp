#include "platform/ui/layout.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/input.hpp"

namespace eng {

UIXform UILayout::Compute(const GameObject& obj) {
  const RectTransform* rt = obj.RectOrNull();
  const GameObject* parent = obj.Parent();
  UIXform x;
  if (!rt) {
    x.origin = {obj.LocalPosition().x, obj.LocalPosition().y};
    return x;
  }
  if (!parent || !parent->HasRect()) {
    // A canvas root covers the whole window, whatever its own rect says: the
    // reference area sits centred in it and keeps its coordinates, and a
    // window of another shape adds room beside it (left and right when wider,
    // above and below when taller). Stretched backgrounds and dimming thus
    // reach the window's edges and corner-anchored bars sit in the corners,
    // while everything anchored to the middle keeps its place.
    const float k = CanvasScale();
    const Vec2 screen = Input::ScreenSize();
    x.pivot = {0, 0};
    if (screen.x > 0 && screen.y > 0) {
      x.origin = -CanvasOffset() / k;
      x.size = {std::max(kReferenceSize.x, screen.x / k), std::max(kReferenceSize.y, screen.y / k)};
    } else {
      x.origin = {0, 0};
      x.size = kReferenceSize;
    }
    Vec3 s = obj.LocalScale();
    x.scale = {s.x, s.y};
    return x;
  }
  UIXform p = Compute(*parent);
  Vec2 pMin = Vec2::Scale(-p.pivot, p.size);
  Vec2 aMin = pMin + Vec2::Scale(p.size, rt->anchorMin);
  Vec2 aMax = pMin + Vec2::Scale(p.size, rt->anchorMax);
  x.size = (aMax - aMin) + rt->sizeDelta;
  x.pivot = rt->pivot;
  Vec2 local = aMin + Vec2::Scale(aMax - aMin, rt->pivot) + rt->anchoredPosition;
  x.origin = p.origin + Vec2::Scale(p.scale, local);
  Vec3 s = obj.LocalScale();
  x.scale = Vec2::Scale(p.scale, {s.x, s.y});
  return x;
}

Rect UILayout::WorldRect(const GameObject& obj) {
  UIXform x = Compute(obj);
  Vec2 mn = x.origin + Vec2::Scale(x.scale, Vec2::Scale(-x.pivot, x.size));
  Vec2 sz = Vec2::Scale(x.scale, x.size);
  // Negative scales (mirrored elements) still give a proper rect.
  if (sz.x < 0) {
    mn.x += sz.x;
    sz.x = -sz.x;
  }
  if (sz.y < 0) {
    mn.y += sz.y;
    sz.y = -sz.y;
  }
  return {mn.x, mn.y, sz.x, sz.y};
}

float UILayout::CanvasScale() {
  Vec2 s = Input::ScreenSize();
  if (s.x <= 0 || s.y <= 0) return 1;
  return std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
}

Vec2 UILayout::CanvasOffset() {
  Vec2 s = Input::ScreenSize();
  float k = CanvasScale();
  return {(s.x - kReferenceSize.x * k) * 0.5f, (s.y - kReferenceSize.y * k) * 0.5f};
}

RectPlacement UILayout::Placement(const GameObject& obj) {
  const UIXform x = Compute(obj);
  return {x.origin, x.scale};
}

// Installed as soon as the layout is linked in; RegisterEngineComponents
// installs it again for binaries that reach it only through the registry.
const bool kPlacerInstalled = (GameObject::SetRectPlacer(&UILayout::Placement), true);

Vec2 UILayout::ScreenToCanvas(Vec2 screen) { return (screen - CanvasOffset()) / CanvasScale(); }
Vec2 UILayout::CanvasToScreen(Vec2 canvas) { return canvas * CanvasScale() + CanvasOffset(); }

}  // namespace eng
