/*
 * Runs small interface widgets that change the objects, images and texts of the element they sit
 * on. Awake fetches or prepares what a widget needs, calls from outside then set a target state,
 * and Update moves the display towards it where the change takes time. References to other objects
 * are weak and are tested at use, so a widget whose target is gone does nothing. Delayed steps go
 * through tweens; the animator and the self-hiding popup keep handles to theirs, so that a newer
 * request can remove an older one. Toggles and their group call each other, and that exchange ends
 * because the group ignores changes to off.
 */
#include "app/widgets.hpp"

#include <cmath>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/timers.hpp"
#include "platform/core/input.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/layout.hpp"

namespace kelvo {
namespace {

// Values within rounding distance of zero count as zero, so a tiny delay starts no wait and a tiny
// speed never becomes a divisor in PlayClip.
bool Above0(float v) { return v > 0 && !eng::math::Approx(v, 0); }

/// Takes the key of a Localized component on the object and switches it
/// off: the widget formats the text itself.
std::string TakeLangKey(eng::GameObject& go) {
  auto* loc = go.GetComponent<Localized>();
  // Callers read an empty key as "show the plain text", so an object without the component needs
  // no special case.
  if (!loc) return {};
  loc->SetEnabled(false);
  return loc->Key;
}

}  // namespace

// --- Animatroller ------------------------------------------------------------

AnimData& Animatroller::Slot(Kind kind) {
  switch (kind) {
    case Kind::Idle:
      return idle_;
    case Kind::Show:
      return onShow_;
    case Kind::Hide:
      return onHide_;
    case Kind::Down:
      return onDown_;
    case Kind::Up:
      break;
  }
  // Up leaves the switch by break, so the function ends in a return on every path.
  return onUp_;
}

void Animatroller::SetAnim(Kind kind, AnimData data) { Slot(kind) = std::move(data); }
// Reuses Slot's mapping from kind to record. Slot changes nothing itself, and the result is const
// again for the caller.
const AnimData& Animatroller::Anim(Kind kind) const {
  return const_cast<Animatroller*>(this)->Slot(kind);
}

void Animatroller::SetTargets(eng::AnimationPlayer* anims, eng::CanvasGroup* group,
                              eng::Image* image) {
  anims_ = anims;
  group_ = group;
  image_ = image;
}

void Animatroller::Awake() {
  if (auto* p = anims_.Get()) {
    for (const AnimData* d : {&idle_, &onShow_, &onHide_, &onDown_, &onUp_})
      if (d->Clip) p->AddClip(d->Clip, d->Clip->name);
    // PlayIdleIfDue skips the idle clip when it is already the current one, so the selection is
    // cleared before the first check.
    p->ClearCurrentClip();
    p->playAutomatically = true;
  }
  btn_ = GetComponent<eng::Button>();
}

// Starts the idle clip only when the player is at rest and another clip was current. An idle clip
// that has run out stays current and is therefore not restarted on every frame.
void Animatroller::PlayIdleIfDue() {
  eng::AnimationPlayer* p = anims_.Get();
  if (!p || !idle_.Clip || p->IsPlaying() || p->CurrentClip() == idle_.Clip->name) return;
  PlayClip(idle_);
}

void Animatroller::OnEnable() {
  isHidden_ = false;
  PlayIdleIfDue();
}

void Animatroller::Update() {
  // After OnHide the element must keep the look its hide clip ended with; an idle clip started
  // here would replace it.
  if (isHidden_) return;
  eng::AnimationPlayer* p = anims_.Get();
  // A held pointer may be pressing this element: its press clip has the say.
  if (!p || !p->GetGameObject()->ActiveInHierarchy() || eng::Input::PointerHeld()) return;
  PlayIdleIfDue();
}

void Animatroller::OnPress(const AnimData& data) {
  // A button that is not interactable blocks both press and release; an element without a button
  // always reacts.
  if (auto* b = btn_.Get(); b && !b->IsInteractable()) return;
  // The clip is required for the picture too: a record with only a Sprite changes nothing.
  if (!anims_ || !data.Clip) return;
  PlayClip(data);
  if (auto* img = image_.Get(); img && data.Sprite) img->sprite = data.Sprite;
}

// The caller must have checked group_, which is used here without a test. Duration means seconds
// in this method, and the record's Delay plays no part.
float Animatroller::Fade(const AnimData& data, float from, float to) {
  eng::CanvasGroup* g = group_.Get();
  g->alpha = from;
  fade_ = TweenFade::Create(data.Duration, g, to);
  fade_->DoAlive();
  return data.Duration;
}

void Animatroller::CancelPending() {
  // A show and a hide supersede each other: an older, longer fade or a
  // delayed clip must not finish after the newer one and undo it.
  TimersManager::Remove(fade_);
  TimersManager::Remove(pendingPlay_);
  fade_.Reset();
  pendingPlay_.Reset();
}

// A clip takes precedence over the fade. Pending work is cancelled before the new start, because
// PlayClip and Fade store their tweens in the same handles and a later cancel would remove the new
// one.
float Animatroller::OnShow() {
  isHidden_ = false;
  CancelPending();
  if (anims_ && onShow_.Clip) return PlayClip(onShow_);
  if (group_) return Fade(onShow_, 0, 1);
  return 0;
}

float Animatroller::OnHide() {
  // Set before anything starts, so that Update does not bring in the idle clip once the hide clip
  // has ended.
  isHidden_ = true;
  CancelPending();
  if (anims_ && onHide_.Clip) return PlayClip(onHide_);
  if (group_) return Fade(onHide_, 1, 0);
  return 0;
}

float Animatroller::PlayClip(const AnimData& data) {
  eng::AnimationPlayer* p = anims_.Get();
  if (!p || !data.Clip) return 0;
  const std::string& name = data.Clip->name;
  float speed = Above0(data.Duration) ? data.Duration : 1;
  // Covers clips that Awake did not register, such as one given through SetAnim afterwards.
  if (!p->HasClip(name)) p->AddClip(data.Clip, name);
  p->SetSpeed(name, speed);
  eng::GameObject* playerObj = p->GetGameObject();
  // Without a delay the object is switched off and on again within this call; with one it stays
  // off until the wait ends.
  if (data.Hide) playerObj->SetActive(false);
  auto start = [](eng::AnimationPlayer& player, const std::string& clip) {
    player.SetCurrentClip(clip);
    player.playAutomatically = true;
    player.GetGameObject()->SetActive(true);
    player.Play(clip);
  };
  if (Above0(data.Delay)) {
    // Weak: the player's object is the wait's argument, so a destroyed
    // element ends the wait without playing.
    eng::Ref<eng::AnimationPlayer> player = p;
    // The name is captured as a copy, so the wait does not depend on the record still holding the
    // same clip. The handle lets CancelPending drop the start if a show or hide comes first.
    pendingPlay_ = TweenWait::Create(
        data.Delay,
        [player, name, start](eng::GameObject*) {
          if (auto* pl = player.Get()) start(*pl, name);
        },
        playerObj);
  } else {
    start(*p, name);
  }
  // A clip of 1 second with Duration 2 and Delay 0.5 reports 1 / 2 + 0.5 = 1 second. A Duration of
  // 0 plays at speed 1.
  return data.Clip->length / speed + data.Delay;
}

// --- AnimSprite --------------------------------------------------------------

void AnimSprite::Awake() {
  image_ = GetComponent<eng::Image>();
  paused_ = Sprites.empty() || !autoStart_;
  ShowFrame();
}

// An index outside the list keeps the present picture, which matters for a linked sprite with
// fewer frames. The image is disabled while it has no picture at all.
void AnimSprite::ShowFrame() {
  eng::Image* img = image_.Get();
  if (!img) return;
  if (curSprite_ >= 0 && static_cast<std::size_t>(curSprite_) < Sprites.size())
    img->sprite = Sprites[curSprite_];
  img->SetEnabled(img->sprite != nullptr);
}

// Does not pass the index on to the linked sprite; only Update does. Two sprites linked to each
// other therefore cannot call back and forth.
void AnimSprite::SetFrame(int index) {
  curSprite_ = index;
  ShowFrame();
}

void AnimSprite::Update() {
  if (paused_ || Sprites.empty()) return;
  curTime_ += eng::Time::DeltaTime();
  if (curTime_ <= Speed) return;
  // Subtracting keeps the surplus time, but one update moves one frame at most. With Speed 0.1 and
  // a frame of 0.25 seconds, one picture is passed and 0.15 stays for the next update.
  curTime_ -= Speed;
  int next = curSprite_ + 1;
  bool wrapped = next >= static_cast<int>(Sprites.size());
  SetFrame(wrapped ? 0 : next);
  if (auto* l = linked_.Get(); l && l != this) l->SetFrame(curSprite_);
  if (wrapped && playOnce_) {
    paused_ = true;
    curTime_ = 0;
    SetFrame(0);
    if (onFinish_) {
      // Moved out and cleared before the call, so the callback may start PlayOnce again with a new
      // callback that is not wiped afterwards.
      auto cb = std::move(onFinish_);
      onFinish_ = nullptr;
      cb();
    }
  }
}

void AnimSprite::Play() {
  SetVisible(true);
  playOnce_ = false;
  paused_ = false;
  curTime_ = 0;
  SetFrame(0);
}

// A callback still waiting from an earlier call is replaced without being called.
void AnimSprite::PlayOnce(std::function<void()> onFinish) {
  SetVisible(true);
  playOnce_ = true;
  onFinish_ = std::move(onFinish);
  paused_ = false;
  curTime_ = 0;
  SetFrame(0);
}

void AnimSprite::Stop() {
  paused_ = true;
  curTime_ = 0;
  SetFrame(0);
}

void AnimSprite::SetVisible(bool v) {
  ExtMonoBeh::SetVisible(v);
  // One level only: two sprites linked to each other must not recurse.
  if (auto* l = linked_.Get(); l && l != this) l->ExtMonoBeh::SetVisible(v);
}

// --- ExToggle and ExToggleGroup ---------------------------------------------

void ExToggle::Awake() {
  // group_ only decides whether a click may switch the toggle off. Change notices go to listener_,
  // which the group fills in from its own Awake.
  group_ = Go().GetComponentInParent<ExToggleGroup>();
  if (auto* b = GetComponent<eng::Button>()) {
    // The button keeps the listener, so it holds a weak reference and a click after the toggle is
    // gone does nothing.
    eng::Ref<ExToggle> self = this;
    b->AddListener([self] {
      if (auto* t = self.Get()) t->OnClick();
    });
  }
  Refresh();
}

void ExToggle::Refresh() {
  if (auto* a = active_.Get()) a->SetActive(isOn_);
  if (auto* n = notActive_.Get()) n->SetActive(!isOn_);
}

// Repeated every frame, so the two objects return to the stored state if something else switched
// them.
void ExToggle::Update() { Refresh(); }

// Clicking B while A is on runs the group first: A is set off and reports its own change, and only
// then does B's OnChange run. A handler called on the way may destroy this toggle, hence the check
// of self.
void ExToggle::Changed() {
  eng::Ref<ExToggle> self = this;
  // The group's rule runs first, as it was attached before anyone else's.
  if (auto* g = listener_.Get()) g->OnTogleChange(this);
  if (self && OnChange) OnChange(this);
}

void ExToggle::OnClick() {
  if (isOn_ && group_) return;  // a radio button is switched off by another one only
  isOn_ = !isOn_;
  Refresh();
  Changed();
}

// Reports even when the value stays the same, and unlike OnClick it can switch off the last active
// toggle of a group.
void ExToggle::SetIsOn(bool on) {
  isOn_ = on;
  Refresh();
  Changed();
}

void ExToggleGroup::Awake() {
  std::vector<ExToggle*> found;
  Go().GetComponentsInChildren<ExToggle>(found, false);
  // Emptied first so that a repeated run leaves no duplicates. Toggles that join later are neither
  // listed nor watched.
  togles_.clear();
  for (ExToggle* t : found) {
    togles_.emplace_back(t);
    t->listener_ = this;
  }
}

void ExToggleGroup::OnTogleChange(ExToggle* toggle) {
  // Ignoring changes to off ends the recursion, since the SetIsOn(false) below comes back here for
  // each toggle it switches off.
  if (!toggle || !toggle->IsOn()) return;
  for (auto& r : togles_)
    if (ExToggle* t = r.Get(); t && t != toggle && t->IsOn()) t->SetIsOn(false);
}

// --- Pager -------------------------------------------------------------------

void Pager::Awake() {
  if (!sample_) {
    if (eng::GameObject* spot = Go().Find("spot")) sample_ = spot->GetComponent<eng::Image>();
    if (auto* s = sample_.Get()) s->Go().SetActive(false);
  }
}

eng::Image* Pager::Dot(int i) const {
  return i >= 0 && i < DotCount() ? spots_[static_cast<std::size_t>(i)].Get() : nullptr;
}

// Grows the row by copying the template, then places the visible dots. Surplus dots are switched
// off and kept for later, so DotCount counts existing dots, not visible ones.
void Pager::Setup(int count) {
  eng::Image* sample = sample_.Get();
  if (!sample) {
    Helper::LogError("Pager " + Name() + ": no dot template \"spot\"");
    return;
  }
  eng::GameObject& tpl = sample->Go();
  tpl.SetActive(true);
  while (DotCount() < count) {
    eng::GameObject* copy = eng::Prefabs::Instantiate(tpl, tpl.Parent());
    // Without a copy the count would not grow and the loop would never end.
    if (!copy) break;
    spots_.emplace_back(copy->GetComponent<eng::Image>());
  }
  // No layout group in the canvas: the dots stand in a centred row around
  // the template's place.
  const eng::RectTransform& tr = tpl.Rect();
  const float step = tr.sizeDelta.x + margin_;
  const int shown = count < DotCount() ? (count < 0 ? 0 : count) : DotCount();
  for (int i = 0; i < DotCount(); ++i) {
    eng::Image* dot = spots_[static_cast<std::size_t>(i)].Get();
    if (!dot) continue;
    dot->Go().SetActive(i < count);
    if (i < shown) {
      eng::RectTransform& r = dot->Go().Rect();
      // With dots 20 wide and a margin of 12 the step is 32: three dots stand at -32, 0 and 32
      // from the template, two at -16 and 16.
      r.anchoredPosition = {
          tr.anchoredPosition.x + (static_cast<float>(i) - (shown - 1) * 0.5f) * step,
          tr.anchoredPosition.y};
    }
  }
  tpl.SetActive(false);
}

void Pager::Highlight(int index) {
  if (index == highlight_ || spots_.empty()) return;
  int clamped = index < 0 ? 0 : (index >= DotCount() ? DotCount() - 1 : index);
  // Compared again after clamping: a position past the last dot must not
  // call OnChangeCurrent on every frame.
  if (clamped == highlight_) return;
  // The index starts at -1, so the first highlighted dot is reported as a change too.
  highlight_ = clamped;
  for (int i = 0; i < DotCount(); ++i)
    if (eng::Image* dot = spots_[static_cast<std::size_t>(i)].Get()) {
      float s = i == highlight_ ? 1.0f : 0.6f;
      dot->Go().SetLocalScale({s, s, s});
    }
  if (OnChangeCurrent) OnChangeCurrent(highlight_);
}

void Pager::Update() {
  eng::ScrollRect* sv = Scroller.Get();
  if (!sv) return;
  const bool horiz = sv->horizontal;
  // Measured once: the result replaces the negative marker and is used from then on.
  if (pageSize_ < 0) {
    eng::Vec2 own = eng::UILayout::Compute(sv->Go()).size;
    pageSize_ = horiz ? own.x : own.y;
  }
  // Written as a negation so that NaN is turned away as well; both divisions below need a positive
  // size.
  if (!(pageSize_ > 0)) return;  // a view without size has no pages
  eng::Vec2 content = sv->ContentSize();
  float size = horiz ? content.x : content.y;
  // A remainder gets its own page only from about a tenth of a page: 3.33 pages of content give
  // floor(4.23) = 4, while 3.05 give floor(3.95) = 3.
  int pages = static_cast<int>(std::floor(size / pageSize_ + 0.9f));
  if (pages != DotCount()) Setup(pages);
  float pos = horiz ? sv->HorizontalNormalizedPosition() : sv->VerticalNormalizedPosition();
  // With three pages, position 0.5 gives floor(1.5) = 1. Position 1 gives 3, one past the last
  // dot, which Highlight clamps to 2.
  Highlight(static_cast<int>(std::floor(pos * size / pageSize_)));
}

// --- ScoresText --------------------------------------------------------------

void ScoresText::Awake() {
  view_ = GetComponent<eng::Text>();
  langKey_ = TakeLangKey(Go());
  // A speed of zero would leave the number standing still, and a negative one would move it away
  // from its target.
  if (speed_ < 0.1f) speed_ = 0.1f;
}

void ScoresText::Setup(float v) {
  curVal_ = realVal_ = v;
  shownValid_ = false;  // the text may have been changed by someone else
  Show();
}

int ScoresText::Value() const { return eng::math::RoundToInt(realVal_); }

void ScoresText::Update() {
  if (eng::math::Approx(curVal_, realVal_)) return;
  // Covers a share of the remaining distance, so the steps shrink: from 0 to 100 at speed 1 and
  // 0.1 seconds per frame it shows 10, then 19. The jump below one unit ends this slow approach
  // exactly on the target.
  curVal_ = eng::math::Lerp(curVal_, realVal_, speed_ * eng::Time::DeltaTime());
  if (std::fabs(curVal_ - realVal_) < 1) curVal_ = realVal_;
  Show();
}

void ScoresText::Show() {
  eng::Text* t = view_.Get();
  if (!t) return;
  int v = eng::math::RoundToInt(curVal_);
  // While counting, most frames move the value by less than one.
  if (shownValid_ && v == shown_) return;
  shown_ = v;
  shownValid_ = true;
  t->SetText(langKey_.empty() ? std::to_string(v) : Lang::Get(langKey_, v));
}

// --- TimerText ---------------------------------------------------------------

void TimerText::Awake() {
  view_ = GetComponent<eng::Text>();
  langKey_ = TakeLangKey(Go());
}

void TimerText::Setup(int seconds) {
  // Stored even when negative, so that SetValue recognises the same value and does not set it up
  // again.
  curVal_ = seconds;
  SetVisible(seconds >= 0);
  if (seconds >= 0) Show();
}

void TimerText::Show() {
  eng::Text* t = view_.Get();
  if (!t) return;
  std::string text = type_ == TextTimerType::Readable ? Helper::GetReadableDeltaTime(curVal_, 2)
                                                      : Helper::GetDottedDeltaTime(curVal_, true);
  t->SetText(langKey_.empty() ? text : Lang::Get(langKey_, text));
}

// --- AutoHider ---------------------------------------------------------------

void AutoHider::Awake() {
  self_ = GetGameObject();
  SetVisible(false);
}

void AutoHider::Activate() {
  // Must be read before SetVisible, because the first activation runs Awake and the answer would
  // then be true in both cases.
  const bool created = IsAwake();
  SetVisible(true);
  if (!created) SetVisible(true);  // its first activation ran the creation step, which hides it
  // Without this an older wait would hide the popup early: with a delay of 2, activations at 0 and
  // 1.5 seconds must hide it at 3.5, not at 2.
  TimersManager::Remove(tween_);
  tween_ = TweenWait::Create(
      delay_,
      [](eng::GameObject* go) {
        if (go) go->SetActive(false);
      },
      GetGameObject());
}

// self_ is empty until Awake has run, so a popup that was never active is reached through Go()
// instead. SetLocalPos does the same.
eng::Vec3 AutoHider::LocalPos() const {
  eng::GameObject* s = self_.Get();
  return s ? s->LocalPosition() : Go().LocalPosition();
}

void AutoHider::SetLocalPos(eng::Vec3 p) {
  if (eng::GameObject* s = self_.Get())
    s->SetLocalPosition(p);
  else
    Go().SetLocalPosition(p);
}

// --- registration -------------------------------------------------------------

// --- ColorStorage ------------------------------------------------------------------

void ColorStorage::Awake() {
  img_ = GetComponent<eng::Graphic>();
  // An empty list leaves the graphic its own colour. The list's size is passed as the upper bound,
  // so the index relies on Range not returning that bound.
  if (img_ && !colors.empty())
    img_->color =
        colors[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(colors.size())))];
}

// Null only for an empty list. The pointer leads into colors, so it must be used before the list
// changes.
const eng::Color* ColorStorage::Pick(int i) const {
  if (colors.empty()) return nullptr;
  if (i < 0 || static_cast<std::size_t>(i) >= colors.size()) return &colors[0];
  return &colors[static_cast<std::size_t>(i)];
}

// Unlike Pick, a wrong index is logged and gives white, not the first colour.
eng::Color ColorStorage::GetColor(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= colors.size()) {
    GameLog::LogError("ColorStorage: no colour " + std::to_string(i) + " on \"" + Name() + "\"");
    return eng::Color::White();
  }
  return colors[static_cast<std::size_t>(i)];
}

void ColorStorage::SetColorForce(int i) {
  const eng::Color* c = Pick(i);
  if (eng::Graphic* g = img_.Get(); g && c) g->color = *c;
}

void ColorStorage::SetColorBlend(int i, float seconds) {
  const eng::Color* c = Pick(i);
  if (eng::Graphic* g = img_.Get(); g && c) TweenColor::Create(seconds, g, *c);
}

// --- BkgResizer --------------------------------------------------------------------

void BkgResizer::LateUpdate() { Resize(); }

void BkgResizer::Resize() {
  eng::Text* t = text.Get();
  if (!t) return;
  const eng::Vec2 size = t->PreferredSize();
  // The margin is added once per axis and so covers both sides together. A text of 80 by 20 with
  // margin 10 by 6 and minimum 100 by 0 gives max(100, 90) = 100 by max(0, 26) = 26.
  GetGameObject()->Rect().sizeDelta = {std::max(minSize.x, size.x + margin.x),
                                       std::max(minSize.y, size.y + margin.y)};
}

void RegisterWidgetComponents() {
  eng::ComponentRegistry::Register<ColorStorage>();
  eng::ComponentRegistry::Register<BkgResizer>();
  eng::ComponentRegistry::Register<Animatroller>();
  eng::ComponentRegistry::Register<AnimSprite>();
  eng::ComponentRegistry::Register<ExToggle>();
  eng::ComponentRegistry::Register<ExToggleGroup>();
  eng::ComponentRegistry::Register<Pager>();
  eng::ComponentRegistry::Register<ScoresText>();
  eng::ComponentRegistry::Register<TimerText>();
  eng::ComponentRegistry::Register<AutoHider>();
}

}  // namespace kelvo
