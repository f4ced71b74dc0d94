/*
 * Turns test-level actions into headless input and steps frames so the game sees each one. Names
 * are looked up by walking the world's object trees, canvas points are converted to screen points,
 * and the result goes to HeadlessBackend, whose polling hands it to the engine in the next frame.
 * Press, DragTo and Release share one remembered canvas position, so a drag or a release carries
 * on from where the pointer was last put.
 */
#include "platform/headless/driver.hpp"

#include "platform/core/world.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/ui.hpp"

namespace eng::headless {

Vec2 Driver::pointer_;

namespace {

// Depth first in drawing order: a later match draws above an earlier one.
void Walk(GameObject* o, std::string_view name, bool withButton, GameObject*& best) {
  // Returning here also skips the children, so nothing below an inactive object can match.
  if (!o->ActiveInHierarchy()) return;
  if (o->Name() == name && (!withButton || o->GetComponent<Button>())) best = o;
  for (std::size_t i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), name, withButton, best);
}

// Lets Click accept a hit on a child of the button, such as its label; `o` itself counts too.
bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* o) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

void Driver::Frames(int n) {
  for (int i = 0; i < n; ++i) HeadlessBackend::Step();
}

// At least one frame runs even if `cond` already holds; with `maxFrames` of 0 or less it is never
// asked and the result is false.
bool Driver::RunUntil(const std::function<bool()>& cond, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    HeadlessBackend::Step();
    if (cond()) return true;
  }
  return false;
}

GameObject* Driver::Find(std::string_view name, bool withButton) {
  GameObject* best = nullptr;
  for (std::size_t i = 0; i < World::RootCount(); ++i)
    Walk(World::RootAt(i), name, withButton, best);
  return best;
}

std::optional<Vec2> Driver::CanvasCenter(std::string_view name) {
  GameObject* o = Find(name);
  if (!o || !o->RectOrNull()) return std::nullopt;
  return UILayout::WorldRect(*o).Center();
}

bool Driver::Click(std::string_view name, std::string* why) {
  GameObject* o = Find(name, true);
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!o) return fail("no button \"" + std::string(name) + "\" is shown");
  if (!o->RectOrNull()) return fail("\"" + std::string(name) + "\" has no rect");
  Vec2 c = UILayout::WorldRect(*o).Center();
  // Checked before any input is sent, so a refused click runs no frame and leaves the pointer
  // where it was.
  GameObject* hit = EventSystem::Raycast(c);
  if (!hit || !IsSelfOrAncestor(o, hit))
    return fail("\"" + std::string(name) + "\" is covered by \"" +
                (hit ? hit->Name() : std::string("nothing")) + "\"");
  Tap(c);
  return true;
}

void Driver::Tap(Vec2 canvas) {
  Press(canvas);
  Release();
  Frames(1);
}

void Driver::Press(Vec2 canvas) {
  pointer_ = canvas;
  HeadlessBackend::SetPointer(UILayout::CanvasToScreen(canvas), true);
  Frames(1);
}

void Driver::DragTo(Vec2 canvas, int frames) {
  // Keeps the division below from being by zero; the pointer then jumps to the target in one
  // frame.
  if (frames < 1) frames = 1;
  Vec2 from = pointer_;
  for (int i = 1; i <= frames; ++i) {
    // Steps are measured from the fixed `from`, since pointer_ changes in the loop: x from 100 to
    // 200 in 5 frames gives 120, 140, 160, 180, 200.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    pointer_ = Vec2{from.x + (canvas.x - from.x) * t, from.y + (canvas.y - from.y) * t};
    HeadlessBackend::SetPointer(UILayout::CanvasToScreen(pointer_), true);
    Frames(1);
  }
}

void Driver::Release() {
  HeadlessBackend::SetPointer(UILayout::CanvasToScreen(pointer_), false);
  Frames(1);
}

void Driver::HoldKey(Key k) { HeadlessBackend::SetKey(k, true); }
void Driver::ReleaseKey(Key k) { HeadlessBackend::SetKey(k, false); }

void Driver::PressKey(Key k) {
  HoldKey(k);
  Frames(1);
  ReleaseKey(k);
  Frames(1);
}

std::optional<std::string> Driver::TextOf(std::string_view name) {
  GameObject* best = Find(name);
  if (!best) return std::nullopt;
  // The object's own text wins over one found among its children.
  if (auto* t = best->GetComponent<Text>()) return t->GetText();
  if (auto* t = best->GetComponentInChildren<Text>()) return t->GetText();
  return std::nullopt;
}

ImageInfo Driver::ImageOf(std::string_view name) {
  ImageInfo info;
  GameObject* o = Find(name);
  if (!o) return info;
  auto* img = o->GetComponent<Image>();
  if (!img) return info;
  info.found = true;
  info.active = o->ActiveInHierarchy();
  info.sprite = img->sprite ? img->sprite->Path() : std::string();
  info.fillAmount = img->fillAmount;
  info.grey = img->grey;
  info.color = img->color;
  return info;
}

}  // namespace eng::headless
