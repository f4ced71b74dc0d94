#include "app/menu_focus.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/screens.hpp"
#include "app/state_layers.hpp"
#include "platform/core/input.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/layout.hpp"

namespace kelvo {

namespace {

eng::Ref<MenuFocus> g_current;

// Look of the frame: four bars around the button, a little outside it.
constexpr float kFrameGap = 6;
constexpr float kFrameBar = 6;
const eng::Color kFrameColor{1.0f, 0.88f, 0.3f, 1};
// The stick counts as a key press past this, and again once it came back.
constexpr float kStickPress = 0.6f;
constexpr float kStickRelease = 0.3f;

bool ContainsName(const std::vector<std::string>& names, const std::string& n) {
  return std::find(names.begin(), names.end(), n) != names.end();
}

// The scroll view whose content holds `obj`, if any.
eng::ScrollRect* EnclosingScroll(eng::GameObject* obj) {
  for (eng::GameObject* p = obj ? obj->Parent() : nullptr; p; p = p->Parent())
    if (auto* s = p->GetComponent<eng::ScrollRect>())
      if (eng::GameObject* c = s->content.Get(); c && obj->IsChildOf(c)) return s;
  return nullptr;
}

}  // namespace

MenuFocus* MenuFocus::Current() { return g_current.Get(); }

eng::Button* MenuFocus::Focused() {
  MenuFocus* f = Current();
  return f && f->keyboard_ ? f->focused_.Get() : nullptr;
}

void MenuFocus::ResetForTests() { g_current.Reset(); }

void MenuFocus::Awake() { g_current = this; }

void MenuFocus::OnDestroy() {
  if (g_current == this) g_current.Reset();
}

// --- screen order --------------------------------------------------------------

namespace {
// A screen holds a few dozen buttons at most: a stable insertion sort orders
// them without the scratch buffer std::stable_sort takes from the heap on
// every call (the order is worked out each frame while the focus is in use).
template <class Less>
void InsertionSort(std::vector<int>::iterator first, std::vector<int>::iterator last, Less less) {
  for (auto it = first; it != last; ++it) {
    const int v = *it;
    auto hole = it;
    for (; hole != first && less(v, *(hole - 1)); --hole) *hole = *(hole - 1);
    *hole = v;
  }
}
}  // namespace

void MenuFocus::ReadingOrder(const std::vector<eng::Rect>& rects, std::vector<int>& order,
                             std::vector<int>& rows) {
  const int n = static_cast<int>(rects.size());
  order.resize(rects.size());
  rows.assign(rects.size(), 0);
  std::iota(order.begin(), order.end(), 0);
  auto cy = [&](int i) { return rects[i].y + rects[i].h * 0.5f; };
  auto cx = [&](int i) { return rects[i].x + rects[i].w * 0.5f; };
  // Top first; ties keep the order the buttons were found in.
  InsertionSort(order.begin(), order.end(), [&](int a, int b) { return cy(a) > cy(b); });
  int row = 0;
  for (int start = 0; start < n;) {
    // A row holds the buttons whose middles lie within half a button of the
    // first one's: a row of icons beside a bigger button still reads as one.
    const int first = order[start];
    int end = start + 1;
    while (end < n) {
      const int i = order[end];
      const float tol = 0.5f * std::min(rects[first].h, rects[i].h);
      if (cy(first) - cy(i) > tol) break;
      ++end;
    }
    InsertionSort(order.begin() + start, order.begin() + end,
                  [&](int a, int b) { return cx(a) < cx(b); });
    for (int k = start; k < end; ++k) rows[order[k]] = row;
    ++row;
    start = end;
  }
}

// --- candidates ------------------------------------------------------------------

eng::GameObject* MenuFocus::FindScope() {
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (!cur || !cur->GetGameObject()->ActiveInHierarchy()) return nullptr;
  // A node screen shown inside the current one takes the keys: the last one
  // in drawing order is the one on top.
  screens_.clear();
  cur->GetGameObject()->GetComponentsInChildren(screens_, false);
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (*it != cur && !ContainsName(skipNodes, (*it)->Name())) return (*it)->GetGameObject();
  if (ContainsName(skipScreens, cur->Name())) return nullptr;
  return cur->GetGameObject();
}

bool MenuFocus::CanTakeFocus(eng::Button* b) const {
  if (!b || !b->GetGameObject()->ActiveInHierarchy() || !b->IsInteractable()) return false;
  eng::GameObject* o = b->GetGameObject();
  if (!o->HasRect() || o->GetComponent<TouchCatcher>()) return false;
  eng::Rect r = eng::UILayout::WorldRect(*o);
  if (r.w <= 0 || r.h <= 0) return false;
  // Inside a scroll list the focus scrolls to the button, so hidden parts count.
  if (EnclosingScroll(o)) return true;
  // Otherwise the pointer must be able to press it: on the canvas and on top.
  eng::Vec2 c = r.Center();
  if (c.x < 0 || c.y < 0 || c.x > eng::UILayout::kReferenceSize.x ||
      c.y > eng::UILayout::kReferenceSize.y)
    return false;
  eng::GameObject* hit = eng::EventSystem::Raycast(c);
  return hit && hit->IsChildOf(o);
}

void MenuFocus::Collect() {
  buttons_.clear();
  entries_.clear();
  ordered_.clear();
  eng::GameObject* scope = scope_.Get();
  if (!scope) return;
  scope->GetComponentsInChildren(buttons_, false);
  rects_.clear();
  found_.clear();
  for (eng::Button* b : buttons_) {
    if (!CanTakeFocus(b)) continue;
    found_.push_back(b);
    rects_.push_back(eng::UILayout::WorldRect(b->Go()));
  }
  ReadingOrder(rects_, order_, rows_);
  // Entries in screen order, so positions in ordered_ index them too.
  for (int i : order_) {
    const auto k = static_cast<std::size_t>(i);
    entries_.push_back({found_[k], rects_[k], rows_[k]});
    ordered_.push_back(found_[k]);
  }
}

const std::vector<eng::Button*>& MenuFocus::Candidates() {
  scope_ = FindScope();
  Collect();
  return ordered_;
}

int MenuFocus::IndexOf(const eng::Button* b) const {
  for (std::size_t i = 0; i < ordered_.size(); ++i)
    if (ordered_[i] == b) return static_cast<int>(i);
  return -1;
}

eng::Button* MenuFocus::PickDefault() {
  if (ordered_.empty()) return nullptr;
  const eng::Vec2 middle = eng::UILayout::kReferenceSize * 0.5f;
  eng::Button* best = nullptr;
  int bestPriority = 0;
  float bestDist = 0;
  for (const Entry& e : entries_) {
    auto* mark = e.button->GetComponent<DefaultFocus>();
    if (!mark) continue;
    float d = (e.rect.Center() - middle).Length();
    if (!best || mark->priority > bestPriority ||
        (mark->priority == bestPriority && d < bestDist)) {
      best = e.button;
      bestPriority = mark->priority;
      bestDist = d;
    }
  }
  return best ? best : ordered_.front();
}

// --- moving and pressing -----------------------------------------------------------

void MenuFocus::SetFocus(eng::Button* b) {
  focused_ = b;
  if (b) ScrollIntoView(b);
}

void MenuFocus::ScrollIntoView(eng::Button* b) {
  eng::ScrollRect* s = EnclosingScroll(b->GetGameObject());
  eng::GameObject* content = s ? s->content.Get() : nullptr;
  if (!content) return;
  eng::GameObject* view = s->viewport.Get() ? s->viewport.Get() : s->GetGameObject();
  eng::Rect vr = eng::UILayout::WorldRect(*view);
  eng::Rect cr = eng::UILayout::WorldRect(*content);
  eng::Rect br = eng::UILayout::WorldRect(b->Go());
  eng::Vec2 pos = s->NormalizedPosition();
  const float margin = kFrameGap + kFrameBar;
  if (s->horizontal && cr.w > vr.w) {
    float shift = 0;  // how far the content must move right
    if (br.x - margin < vr.x)
      shift = vr.x - (br.x - margin);
    else if (br.x + br.w + margin > vr.x + vr.w)
      shift = vr.x + vr.w - (br.x + br.w + margin);
    pos.x -= shift / (cr.w - vr.w);
  }
  if (s->vertical && cr.h > vr.h) {
    float shift = 0;  // how far the content must move up
    if (br.y - margin < vr.y)
      shift = vr.y - (br.y - margin);
    else if (br.y + br.h + margin > vr.y + vr.h)
      shift = vr.y + vr.h - (br.y + br.h + margin);
    pos.y -= shift / (cr.h - vr.h);
  }
  s->StopMovement();
  s->SetNormalizedPosition({eng::math::Clamp01(pos.x), eng::math::Clamp01(pos.y)});
}

void MenuFocus::Step(Move move) {
  Collect();
  if (ordered_.empty()) {
    focused_.Reset();
    return;
  }
  const int at = IndexOf(focused_.Get());
  if (at < 0) {
    SetFocus(PickDefault());
    return;
  }
  const int last = static_cast<int>(ordered_.size()) - 1;
  if (move == Move::Left || move == Move::Right) {
    int to = std::clamp(at + (move == Move::Right ? 1 : -1), 0, last);
    SetFocus(ordered_[static_cast<std::size_t>(to)]);
    return;
  }
  // Up and down go to the nearest row above or below, to the button closest
  // along it.
  const Entry& from = entries_[static_cast<std::size_t>(at)];
  const int dir = move == Move::Down ? 1 : -1;
  int bestRow = -1;
  for (const Entry& e : entries_)
    if ((e.row - from.row) * dir > 0 &&
        (bestRow < 0 || std::abs(e.row - from.row) < std::abs(bestRow - from.row)))
      bestRow = e.row;
  if (bestRow < 0) return;
  eng::Button* best = nullptr;
  float bestDx = 0;
  for (const Entry& e : entries_) {
    if (e.row != bestRow) continue;
    float dx = std::fabs(e.rect.Center().x - from.rect.Center().x);
    if (!best || dx < bestDx) {
      best = e.button;
      bestDx = dx;
    }
  }
  SetFocus(best);
}

void MenuFocus::Press() {
  eng::Button* b = focused_.Get();
  if (!CanTakeFocus(b)) {
    Collect();
    SetFocus(PickDefault());
    b = focused_.Get();
  }
  if (b) b->Click();
}

void MenuFocus::PressBack() {
  Collect();
  for (eng::Button* b : ordered_)
    if (ContainsName(backButtons, b->GetGameObject()->Name())) {
      b->Click();
      return;
    }
}

bool MenuFocus::StickEdge(float value, bool& armed) {
  if (armed && std::fabs(value) > kStickPress) {
    armed = false;
    return true;
  }
  if (std::fabs(value) < kStickRelease) armed = true;
  return false;
}

// --- the frame ---------------------------------------------------------------------

void MenuFocus::HideFrame() {
  if (eng::GameObject* f = frame_.Get(); f && f->ActiveSelf()) f->SetActive(false);
}

void MenuFocus::PlaceFrame() {
  eng::Button* b = focused_.Get();
  eng::GameObject* scope = scope_.Get();
  if (!keyboard_ || !b || !scope || !scope->HasRect()) {
    HideFrame();
    return;
  }
  eng::GameObject* f = frame_.Get();
  if (!f) {
    // Built once per scene: four plain bars that never take the pointer.
    f = eng::GameObject::Create("focus_frame", scope);
    f->Rect().anchorMin = f->Rect().anchorMax = {0, 0};
    f->Rect().pivot = {0, 0};
    const eng::Vec2 anchors[4][2] = {
        {{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    const eng::Vec2 pivots[4] = {{0.5f, 1}, {0.5f, 0}, {0, 0.5f}, {1, 0.5f}};
    for (int i = 0; i < 4; ++i) {
      eng::GameObject* bar = eng::GameObject::Create("bar", f);
      auto& rt = bar->Rect();
      rt.anchorMin = anchors[i][0];
      rt.anchorMax = anchors[i][1];
      rt.pivot = pivots[i];
      rt.anchoredPosition = {0, 0};
      rt.sizeDelta = i < 2 ? eng::Vec2{0, kFrameBar} : eng::Vec2{kFrameBar, 0};
      auto* img = bar->AddComponent<eng::Image>();
      img->color = kFrameColor;
      img->raycastTarget = false;
    }
    frame_ = f;
  }
  if (f->Parent() != scope) f->SetParent(scope);
  if (f->Parent()->ChildCount() > 0 && f->Parent()->Child(f->Parent()->ChildCount() - 1) != f)
    f->SetAsLastSibling();
  if (!f->ActiveSelf()) f->SetActive(true);
  // The frame lives in the scope's space: place it over the button's canvas rect.
  eng::UIXform px = eng::UILayout::Compute(*scope);
  eng::Rect pr = eng::UILayout::WorldRect(*scope);
  eng::Rect br = eng::UILayout::WorldRect(b->Go());
  const float sx = px.scale.x != 0 ? px.scale.x : 1, sy = px.scale.y != 0 ? px.scale.y : 1;
  const float grow = kFrameGap + kFrameBar;
  auto& rt = f->Rect();
  rt.anchoredPosition = {(br.x - grow - pr.x) / sx, (br.y - grow - pr.y) / sy};
  rt.sizeDelta = {(br.w + 2 * grow) / sx, (br.h + 2 * grow) / sy};
  // A gentle pulse so the eye finds it.
  float a = 0.75f + 0.25f * std::sin(static_cast<float>(eng::Time::UnscaledTime()) * 6.0f);
  for (std::size_t i = 0; i < f->ChildCount(); ++i)
    if (auto* img = f->Child(i)->GetComponent<eng::Image>()) img->color.a = a;
}

// --- per frame -------------------------------------------------------------------------

bool MenuFocus::NothingAsked() const {
  using eng::Input;
  using eng::Key;
  for (Key k :
       {Key::Left, Key::Right, Key::Up, Key::Down, Key::Return, Key::Space, Key::PadA, Key::PadB})
    if (Input::GetKeyDown(k)) return false;
  const float h = Input::GetAxis(eng::Axis::Horizontal), v = Input::GetAxis(eng::Axis::Vertical);
  return !(stickArmedH_ && std::fabs(h) > kStickPress) &&
         !(stickArmedV_ && std::fabs(v) > kStickPress);
}

void MenuFocus::Update() {
  using eng::Input;
  using eng::Key;
  // With nothing focused and no key or stick edge this frame (every frame of
  // a run steered by the pointer) there is nothing to do: the scope search
  // walks the whole screen, so it waits for a key.
  if (!focused_ && NothingAsked()) {
    if (std::fabs(Input::GetAxis(eng::Axis::Horizontal)) < kStickRelease) stickArmedH_ = true;
    if (std::fabs(Input::GetAxis(eng::Axis::Vertical)) < kStickRelease) stickArmedV_ = true;
    if (Input::PointerDown()) keyboard_ = false;
    HideFrame();
    return;
  }
  eng::GameObject* scope = FindScope();
  if (scope != scope_.Get()) {
    // A new screen or node: the focus starts afresh on it.
    scope_ = scope;
    focused_.Reset();
  }
  if (!scope) {
    HideFrame();
    return;
  }
  if (Input::PointerDown()) keyboard_ = false;

  bool left = Input::GetKeyDown(Key::Left), right = Input::GetKeyDown(Key::Right);
  bool up = Input::GetKeyDown(Key::Up), down = Input::GetKeyDown(Key::Down);
  const float h = Input::GetAxis(eng::Axis::Horizontal), v = Input::GetAxis(eng::Axis::Vertical);
  if (StickEdge(h, stickArmedH_)) (h > 0 ? right : left) = true;
  if (StickEdge(v, stickArmedV_)) (v > 0 ? up : down) = true;
  const bool press = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
                     Input::GetKeyDown(Key::PadA);
  const bool back = Input::GetKeyDown(Key::PadB);

  eng::Button* cur = focused_.Get();
  if (cur && !CanTakeFocus(cur)) {
    // The button went (hidden, locked, scrolled away under a cover): start again.
    Collect();
    SetFocus(PickDefault());
  }
  if (left || right || up || down) {
    if (!keyboard_ || !focused_) {
      // The first key only shows where the focus is.
      Collect();
      if (!focused_ || IndexOf(focused_.Get()) < 0) SetFocus(PickDefault());
    } else {
      Step(left ? Move::Left : right ? Move::Right : up ? Move::Up : Move::Down);
    }
    keyboard_ = true;
  }
  if (press) {
    keyboard_ = true;
    Press();
  } else if (back) {
    keyboard_ = true;
    PressBack();
  }
  PlaceFrame();
}

void RegisterMenuFocusComponents() {
  eng::ComponentRegistry::Register<DefaultFocus>();
  eng::ComponentRegistry::Register<MenuFocus>();
}

const eng::ResetEntry kMenuFocusReset{"app.menu_focus", reset_layer::kApp,
                                      &MenuFocus::ResetForTests};

}  // namespace kelvo
