/*
 * Turns the state of one pointer into events for interface components and holds the behaviour of
 * groups, graphics, text, buttons, toggles, scroll views and sliders. EventSystem::Process is the
 * entry point: it converts the pointer to canvas units, raycasts through the canvas roots, picks
 * handlers by walking up from the hit object, and keeps those targets in gPointer until release.
 * Handlers then change their component and report through callbacks. Scrolling and sliding work by
 * writing anchors and anchored positions, with UILayout giving the resulting rects back. Text is
 * measured through a replaceable measurer that falls back to an estimate.
 */
#include "platform/ui/ui.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/input.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace eng {

// --- groups ------------------------------------------------------------------------

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
  float a = 1;
  // The walk starts at the object itself, so its own group counts. Disabled groups are skipped,
  // and without a group the result is 1. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
  for (const GameObject* o = &obj; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->alpha;
  return a;
}

// One enabled group that refuses is enough, at whatever depth: a group nearer to the object cannot
// switch interaction back on for its subtree.
bool CanvasGroup::Interactable(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable)
      return false;
  return true;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->Parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts)
      return false;
  return true;
}

// --- graphics ------------------------------------------------------------------------

void Graphic::CrossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale) {
  // Set at once, which also cancels a running fade and keeps a zero duration out of the division
  // in Update.
  if (seconds <= 0) {
    fadeAlpha_ = alpha;
    fading_ = false;
    return;
  }
  // Start from the alpha reached so far, so a fade that interrupts another one goes on without a
  // jump.
  fadeFrom_ = fadeAlpha_;
  fadeTo_ = alpha;
  fadeTime_ = 0;
  fadeDuration_ = seconds;
  fadeUnscaled_ = ignoreTimeScale;
  fading_ = true;
}

void Graphic::Update() {
  if (!fading_) return;
  fadeTime_ += fadeUnscaled_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  float t = fadeTime_ / fadeDuration_;
  fadeAlpha_ = math::Lerp(fadeFrom_, fadeTo_, t);
  if (t >= 1) fading_ = false;
}

namespace {
class EstimateMeasurer : public TextMeasurer {
 public:
  // Walks the UTF-8 text by lead byte and breaks between characters, not words. "AB" at size 20
  // gives two widths of 11, so 22 wide, and one line of 24. A trailing newline counts as one more
  // line, and an empty text has no lines.
  Vec2 Measure(const std::string& s, int fontSize, float wrapWidth) override {
    // Without a font: wide (CJK) characters take a full em, others half.
    float lineW = 0, maxW = 0;
    int lines = s.empty() ? 0 : 1;
    for (std::size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // The top bits of the lead byte give the length: 110 means two bytes, 1110 three. Sequences
      // of three bytes or more are the ones counted as wide.
      int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      if (c == '\n') {
        maxW = std::max(maxW, lineW);
        lineW = 0;
        ++lines;
        i += 1;
        continue;
      }
      float w = fontSize * (len >= 3 ? 1.0f : 0.55f);
      // The lineW > 0 test lets a character wider than the wrap width stay on an empty line;
      // without it a blank line would be counted before it.
      if (wrapWidth > 0 && lineW + w > wrapWidth && lineW > 0) {
        maxW = std::max(maxW, lineW);
        lineW = 0;
        ++lines;
      }
      lineW += w;
      i += static_cast<std::size_t>(len);
    }
    maxW = std::max(maxW, lineW);
    return {maxW, lines * fontSize * 1.2f};
  }
};
EstimateMeasurer gEstimate;
TextMeasurer* gMeasurer = &gEstimate;
}  // namespace

// The pointer is kept without taking ownership, so an installed measurer must outlive its use or
// be replaced first. Null brings the estimate back.
void TextMeasurer::Install(TextMeasurer* m) { gMeasurer = m ? m : &gEstimate; }
TextMeasurer& TextMeasurer::Current() { return *gMeasurer; }

TextFit Text::Fit() const {
  // A width of 0 means no wrapping; it stays so when wrap is off or the object has no rect to take
  // a width from.
  float wrapW = 0;
  if (wrap && GetGameObject() && GetGameObject()->HasRect()) wrapW = UILayout::Compute(Go()).size.x;
  return TextMeasurer::Current().Fit(text, fontSize, bold, outline, wrapW);
}

Vec2 Text::PreferredSize() const { return Fit().size; }

// --- controls ------------------------------------------------------------------------

bool Button::IsInteractable() const { return interactable && CanvasGroup::Interactable(Go()); }

void Button::Click() {
  if (!IsInteractable()) return;
  // Copy: a listener may add or remove listeners (or destroy this button).
  Ref<Button> self = this;
  // Listeners removed during the click still run this time, and added ones wait for the next
  // click. The loop ends early once the button itself is gone.
  auto copy = listeners_;
  for (auto& l : copy) {
    if (!self) return;
    if (l) l();
  }
}

// The flag and the graphic are updated before the callback, so a listener sees the new state, and
// setting the same value again from inside it does nothing.
void Toggle::SetIsOn(bool on) {
  if (isOn == on) return;
  isOn = on;
  Refresh();
  if (onValueChanged) onValueChanged(on);
}

void Toggle::Refresh() {
  if (auto* g = graphic.Get()) g->SetActive(isOn);
}

GameObject* ScrollRect::View() const {
  if (auto* v = viewport.Get()) return v;
  return GetGameObject();
}

// Content and viewport sizes are in each object's own local units, whereas the scrolling code
// below compares scaled canvas rects.
Vec2 ScrollRect::ContentSize() const {
  auto* c = content.Get();
  if (!c || !c->HasRect()) return {};
  return UILayout::Compute(*c).size;
}

Vec2 ScrollRect::ViewportSize() const { return UILayout::Compute(*View()).size; }

// Measures how far the view's lower left corner lies inside the content, as a share of the hidden
// length. Content 1000 wide at x -150 under a view 400 wide at x 0 gives 150 / 600 = 0.25. An axis
// with nothing hidden reports 0.
Vec2 ScrollRect::NormalizedPosition() const {
  auto* c = content.Get();
  if (!c || !c->HasRect()) return {};
  Rect cr = UILayout::WorldRect(*c), vr = UILayout::WorldRect(*View());
  Vec2 res;
  float hx = cr.w - vr.w, hy = cr.h - vr.h;
  res.x = hx > 0 ? (vr.x - cr.x) / hx : 0;
  res.y = hy > 0 ? (vr.y - cr.y) / hy : 0;
  return {math::Clamp01(res.x), math::Clamp01(res.y)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  auto* c = content.Get();
  if (!c || !c->HasRect()) return;
  Rect cr = UILayout::WorldRect(*c), vr = UILayout::WorldRect(*View());
  UIXform px = c->Parent() ? UILayout::Compute(*c->Parent()) : UIXform{};
  float hx = cr.w - vr.w, hy = cr.h - vr.h;
  // An axis that may not scroll keeps its present position as the target, so its shift comes out
  // as 0.
  Vec2 want{cr.x, cr.y};
  if (horizontal) want.x = hx > 0 ? vr.x - math::Clamp01(p.x) * hx : vr.x;
  // Content shorter than the view is aligned to the top, the same resting place Clamp chooses.
  if (vertical) want.y = hy > 0 ? vr.y - math::Clamp01(p.y) * hy : vr.y + vr.h - cr.h;
  auto& rt = c->Rect();
  // The shift is in canvas units but anchoredPosition is in the parent's, hence the division by
  // the parent's scale. An axis scaled to 0 is left alone to avoid dividing by zero.
  if (px.scale.x != 0) rt.anchoredPosition.x += (want.x - cr.x) / px.scale.x;
  if (px.scale.y != 0) rt.anchoredPosition.y += (want.y - cr.y) / px.scale.y;
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
  auto* c = content.Get();
  if (!c || !c->HasRect()) return;
  UIXform px = c->Parent() ? UILayout::Compute(*c->Parent()) : UIXform{};
  Vec2 d{horizontal ? e.delta.x : 0, vertical ? e.delta.y : 0};
  auto& rt = c->Rect();
  if (px.scale.x != 0) rt.anchoredPosition.x += d.x / px.scale.x;
  if (px.scale.y != 0) rt.anchoredPosition.y += d.y / px.scale.y;
  // The floor of one millisecond keeps the speed finite when a frame reports no elapsed time.
  float dt = std::max(Time::UnscaledDeltaTime(), 1e-3f);
  velocity_ = d / dt;
  // Must come after velocity_ is set: Clamp clears the speed on an axis it had to correct, so no
  // glide starts against an edge.
  Clamp();
}

// Shifts the content back so that it covers the view. With a view from 0 to 400 and content 1000
// wide at x -700, the right edge is at 300, so the shift is +100.
void ScrollRect::Clamp() {
  auto* c = content.Get();
  if (!c) return;
  Rect cr = UILayout::WorldRect(*c), vr = UILayout::WorldRect(*View());
  UIXform px = c->Parent() ? UILayout::Compute(*c->Parent()) : UIXform{};
  Vec2 shift;
  if (horizontal) {
    // Content no wider than the view, or with its left edge inside it, is pinned to the left.
    if (cr.w <= vr.w || cr.x > vr.x)
      shift.x = vr.x - cr.x;
    else if (cr.x + cr.w < vr.x + vr.w)
      shift.x = vr.x + vr.w - (cr.x + cr.w);
  }
  if (vertical) {
    // Content no taller than the view, or with its top inside it, is pinned to the top.
    if (cr.h <= vr.h || cr.y + cr.h < vr.y + vr.h)
      shift.y = vr.y + vr.h - (cr.y + cr.h);
    else if (cr.y > vr.y)
      shift.y = vr.y - cr.y;
  }
  if (shift.x != 0 || shift.y != 0) {
    auto& rt = c->Rect();
    if (px.scale.x != 0) rt.anchoredPosition.x += shift.x / px.scale.x;
    if (px.scale.y != 0) rt.anchoredPosition.y += shift.y / px.scale.y;
    // Only the corrected axis stops; the other one may glide on.
    if (shift.x != 0) velocity_.x = 0;
    if (shift.y != 0) velocity_.y = 0;
  }
}

void ScrollRect::LateUpdate() {
  auto* c = content.Get();
  if (!c || dragging_ || !inertia) return;
  // The decay below only approaches zero, so speeds under one canvas unit per second on both axes
  // end the glide.
  if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
    velocity_ = {};
    return;
  }
  float dt = Time::UnscaledDeltaTime();
  UIXform px = c->Parent() ? UILayout::Compute(*c->Parent()) : UIXform{};
  auto& rt = c->Rect();
  if (px.scale.x != 0) rt.anchoredPosition.x += velocity_.x * dt / px.scale.x;
  if (px.scale.y != 0) rt.anchoredPosition.y += velocity_.y * dt / px.scale.y;
  // Raising the rate to the power dt makes the decay independent of the frame rate: at 0.135 a
  // speed of 1000 falls to 135 after one second, however many frames that took.
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  Clamp();
}

float Slider::NormalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work: 5 between 10 and 0 gives -5 / -10 =
  // 0.5.
  if (maxValue == minValue) return 0;
  return math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) {
  // The limits are ordered first because minValue may be the larger one.
  v = math::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  // Value and visuals are in place before the callback runs. Assigning the value field directly
  // skips both the visuals and the callback.
  value = v;
  UpdateVisuals();
  if (onValueChanged) onValueChanged(value);
}

// Only pointer input is blocked by interactable and the groups; SetValue from code is not. On a
// rect at x 100, 200 wide, a pointer at 150 gives 0.25, so 2.5 in a range of 0 to 10.
void Slider::SetFromPointer(Vec2 p) {
  if (!interactable || !CanvasGroup::Interactable(Go())) return;
  Rect r = UILayout::WorldRect(Go());
  if (r.w <= 0) return;
  SetValue(minValue + (maxValue - minValue) * math::Clamp01((p.x - r.x) / r.w));
}

void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  if (auto* f = fillRect.Get()) {
    auto& rt = f->Rect();
    rt.anchorMin.x = 0;
    rt.anchorMax.x = n;
  }
  if (auto* h = handleRect.Get()) {
    auto& rt = h->Rect();
    rt.anchorMin.x = rt.anchorMax.x = n;
  }
}

// --- events ------------------------------------------------------------------------

namespace {
// Targets are chosen at the press and kept until release. They are Refs because an object may be
// destroyed in between.
struct PointerState {
  bool pressed = false;
  bool dragging = false;
  Ref<GameObject> downTarget, clickTarget, dragTarget;
  Vec2 pressPos, lastPos;
};
PointerState gPointer;

// Finds the nearest object, from start upwards, with an enabled component that wants the kind. A
// press on a button's label thus reaches the button, while a drag from there passes on to the
// scroll view around it.
GameObject* FindHandlerUp(GameObject* start, unsigned kind) {
  for (GameObject* o = start; o; o = o->Parent()) {
    for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      auto* h = dynamic_cast<IPointerHandler*>(c);
      if (h && c->Enabled() && (h->HandledPointerKinds() & kind)) return o;
    }
  }
  return nullptr;
}

// Calls f on every enabled handler of the object that wants the kind. A handler may destroy the
// object, so keep is tested before each further access to it.
template <class F>
void SendTo(GameObject* o, unsigned kind, F&& f) {
  if (!o) return;
  Ref<GameObject> keep = o;
  for (std::size_t i = 0; keep && i < o->ComponentCount(); ++i) {
    Component* c = o->ComponentAt(i);
    auto* h = dynamic_cast<IPointerHandler*>(c);
    if (h && c->Enabled() && (h->HandledPointerKinds() & kind)) f(*h);
  }
}

// Depth-first walk in which children come after their parent and so win over it. An inactive
// object ends its branch, but one without a rect or a graphic still has its children visited.
struct HitWalk {
  Vec2 p;
  GameObject* hit = nullptr;
  void Visit(GameObject* o) {
    if (!o->ActiveInHierarchy()) return;
    if (o->HasRect()) {
      if (auto* g = o->GetComponent<Graphic>(); g && g->Enabled() && g->raycastTarget) {
        // Later in drawing order wins: keep overwriting.
        if (UILayout::WorldRect(*o).Contains(p) && CanvasGroup::BlocksRaycasts(*o) &&
            EventSystem::PassesMasks(*o, p))
          hit = o;
      }
    }
    for (std::size_t i = 0; i < o->ChildCount(); ++i) Visit(o->Child(i));
  }
};
}  // namespace

bool EventSystem::PassesMasks(const GameObject& obj, Vec2 p) {
  // Starts at the parent: a mask clips its descendants, not the object that carries it.
  for (const GameObject* o = obj.Parent(); o; o = o->Parent())
    if (auto* m = o->GetComponent<RectMask>();
        m && m->Enabled() && !UILayout::WorldRect(*o).Contains(p))
      return false;
  return true;
}

void EventSystem::CollectCanvasRoots(std::vector<GameObject*>& out) {
  out.clear();
  for (std::size_t i = 0; i < World::RootCount(); ++i) {
    GameObject* r = World::RootAt(i);
    if (r->ActiveInHierarchy()) out.push_back(r);
  }
  // Canvases with a higher sort order draw later (on top); ties keep root order.
  // A stable insertion sort in place: std::stable_sort takes a buffer from the
  // heap on every call, and the roots are nearly always in order already.
  auto order = [](const GameObject* g) {
    auto* c = g->GetComponent<Canvas>();
    return c ? c->sortOrder : 0;
  };
  // Strictly smaller keys move forward, which keeps ties in place: orders 0, 5, 0 become 0, 0, 5
  // with the two zeros in root order. Roots without a Canvas count as 0.
  for (std::size_t i = 1; i < out.size(); ++i) {
    GameObject* g = out[i];
    const int key = order(g);
    std::size_t j = i;
    for (; j > 0 && key < order(out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = g;
  }
}

GameObject* EventSystem::Raycast(Vec2 canvasPoint) {
  static std::vector<GameObject*> roots;  // reused: no allocation per frame
  CollectCanvasRoots(roots);
  HitWalk w{canvasPoint};
  for (GameObject* r : roots) w.Visit(r);
  return w.hit;
}

bool EventSystem::PointerOverUI() {
  return Raycast(UILayout::ScreenToCanvas(Input::PointerPosition())) != nullptr;
}

void EventSystem::Process() {
  PointerState& s = gPointer;
  Vec2 pos = UILayout::ScreenToCanvas(Input::PointerPosition());
  PointerEventData e;
  e.position = pos;
  e.pressPosition = s.pressPos;
  e.delta = pos - s.lastPos;
  if (Input::PointerDown()) {
    GameObject* hit = Raycast(pos);
    s.pressed = true;
    s.dragging = false;
    s.pressPos = s.lastPos = pos;
    e.pressPosition = pos;
    // The pointer may have jumped here since the last frame, and that is no movement of this
    // press.
    e.delta = {};
    // The three targets can differ: on a button inside a scroll view, down and click go to the
    // button and drag to the view.
    s.downTarget = FindHandlerUp(hit, IPointerHandler::Down);
    s.clickTarget = FindHandlerUp(hit, IPointerHandler::Click);
    s.dragTarget = FindHandlerUp(hit, IPointerHandler::Drag);
    SendTo(s.downTarget.Get(), IPointerHandler::Down,
           [&](IPointerHandler& h) { h.OnPointerDown(e); });
  }
  if (s.pressed && Input::PointerHeld() && !Input::PointerDown()) {
    if (!s.dragging && s.dragTarget && (pos - s.pressPos).Length() >= kDragThreshold) {
      s.dragging = true;
      e.dragging = true;
      // The first drag event carries the whole way since the press, so the content catches up.
      // Pressed at 100, then at 104 and 112: nothing is sent at 104, and the drag starts with 12,
      // not 8.
      e.delta = pos - s.pressPos;
      SendTo(s.dragTarget.Get(), IPointerHandler::Drag,
             [&](IPointerHandler& h) { h.OnBeginDrag(e); });
      SendTo(s.dragTarget.Get(), IPointerHandler::Drag, [&](IPointerHandler& h) { h.OnDrag(e); });
      // A press that turns into a drag is no longer a click or a held button.
      if (s.downTarget && s.downTarget != s.dragTarget)
        SendTo(s.downTarget.Get(), IPointerHandler::Up,
               [&](IPointerHandler& h) { h.OnPointerUp(e); });
      s.clickTarget.Reset();
    } else if (s.dragging && e.delta.Length() > 0) {
      e.dragging = true;
      SendTo(s.dragTarget.Get(), IPointerHandler::Drag, [&](IPointerHandler& h) { h.OnDrag(e); });
    }
  }
  // Up is left out when the start of the drag already sent it, that is, when the down and drag
  // targets differ. A press and release reported in the same frame still pass through both blocks
  // and make a click.
  if (s.pressed && Input::PointerUp()) {
    s.pressed = false;
    if (!s.dragging || s.downTarget == s.dragTarget)
      SendTo(s.downTarget.Get(), IPointerHandler::Up,
             [&](IPointerHandler& h) { h.OnPointerUp(e); });
    if (s.dragging) {
      e.dragging = true;
      SendTo(s.dragTarget.Get(), IPointerHandler::Drag,
             [&](IPointerHandler& h) { h.OnEndDrag(e); });
    } else if (s.clickTarget) {
      // A click needs the release to land on the same handler as the press. Handlers are compared,
      // not hit objects, so another child of the same button will do.
      GameObject* hit = Raycast(pos);
      if (FindHandlerUp(hit, IPointerHandler::Click) == s.clickTarget.Get())
        SendTo(s.clickTarget.Get(), IPointerHandler::Click,
               [&](IPointerHandler& h) { h.OnPointerClick(e); });
    }
    s.dragging = false;
    s.downTarget.Reset();
    s.clickTarget.Reset();
    s.dragTarget.Reset();
  }
  // Updated with or without a press, so that the next delta covers one frame.
  s.lastPos = pos;
}

// Drops a press in progress without sending its targets an up or an end of drag.
void EventSystem::Reset() { gPointer = PointerState{}; }

const ResetEntry kEventsReset{"engine.events", reset_layer::kEngine, &EventSystem::Reset};

}  // namespace eng
