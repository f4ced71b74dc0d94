#pragma once
// Small components placed on interface objects in the screen templates:
// show/hide/press animations, sprite flip-books, toggles and radio groups,
// page dots, counting numbers, time texts and a popup that hides itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_component.hpp"
#include "app/timers.hpp"
#include "platform/core/fields.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// One animation of an Animatroller, set in the template.
struct AnimData {
  std::shared_ptr<eng::AnimClip> Clip;
  float Delay = 0;     ///< seconds before the clip starts
  float Duration = 0;  ///< playback speed factor of the clip; for a fade, its length in seconds
  std::shared_ptr<eng::Sprite> Sprite;  ///< picture shown on press or release
  bool Hide = false;                    ///< hide the player's object until the clip starts
  static auto Fields() {
    return std::tuple{eng::Field("clip", &AnimData::Clip), eng::Field("delay", &AnimData::Delay),
                      eng::Field("duration", &AnimData::Duration),
                      eng::Field("sprite", &AnimData::Sprite), eng::Field("hide", &AnimData::Hide)};
  }
};

/// Show, hide, idle and press animations of an interface element, through an
/// animation player or, without show/hide clips, a fade of a group alpha.
/// The screen switch waits for the lengths OnShow and OnHide report.
class Animatroller : public eng::ComponentT<Animatroller, ExtMonoBeh>, public eng::IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Animatroller";
  enum class Kind { Idle, Show, Hide, Down, Up };

  /// Starts the show animation; returns the seconds it takes (0 without one).
  float OnShow();
  /// Starts the hide animation; returns the seconds it takes (0 without one).
  float OnHide();
  /// Plays one record's clip (after its delay); returns clip length / speed + delay.
  float PlayClip(const AnimData& data);

  /// For elements built in code: set before the object is first active.
  void SetAnim(Kind kind, AnimData data);
  const AnimData& Anim(Kind kind) const;
  void SetTargets(eng::AnimationPlayer* anims, eng::CanvasGroup* group, eng::Image* image);
  bool IsHidden() const { return isHidden_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  unsigned HandledPointerKinds() const override { return Down | Up; }
  void OnPointerDown(eng::PointerEventData&) override { OnPress(onDown_); }
  void OnPointerUp(eng::PointerEventData&) override { OnPress(onUp_); }

  static auto Fields() {
    return std::tuple{
        eng::Field("idle", &Animatroller::idle_),     eng::Field("onShow", &Animatroller::onShow_),
        eng::Field("onHide", &Animatroller::onHide_), eng::Field("onDown", &Animatroller::onDown_),
        eng::Field("onUp", &Animatroller::onUp_),     eng::Field("anims", &Animatroller::anims_),
        eng::Field("group", &Animatroller::group_),   eng::Field("image", &Animatroller::image_)};
  }

 private:
  AnimData& Slot(Kind kind);
  void PlayIdleIfDue();
  void OnPress(const AnimData& data);
  float Fade(const AnimData& data, float from, float to);
  void CancelPending();

  AnimData idle_, onShow_, onHide_, onDown_, onUp_;
  eng::Ref<eng::AnimationPlayer> anims_;
  eng::Ref<eng::CanvasGroup> group_;
  eng::Ref<eng::Image> image_;
  eng::Ref<eng::Button> btn_;
  eng::Ref<TweenFade> fade_;
  eng::Ref<TweenWait> pendingPlay_;
  bool isHidden_ = false;
};

/// Frame-by-frame picture animation on its object's image.
class AnimSprite : public eng::ComponentT<AnimSprite, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "AnimSprite";
  std::vector<std::shared_ptr<eng::Sprite>> Sprites;
  float Speed = 0.1f;  ///< seconds per frame

  /// Loops from the first frame.
  void Play();
  /// Plays once from the first frame, then stops on it and calls onFinish.
  void PlayOnce(std::function<void()> onFinish);
  /// Stops on the first frame.
  void Stop();
  /// Showing or hiding also shows or hides the linked sprite.
  void SetVisible(bool v) override;
  AnimSprite* Link() const { return linked_.Get(); }
  void SetLink(AnimSprite* s) { linked_ = s; }
  int CurrentFrame() const { return curSprite_; }
  bool Paused() const { return paused_; }
  void SetAutoStart(bool on) { autoStart_ = on; }

  void Awake() override;
  void Update() override;

  static auto Fields() {
    return std::tuple{
        eng::Field("sprites", &AnimSprite::Sprites), eng::Field("speed", &AnimSprite::Speed),
        eng::Field("autoStart", &AnimSprite::autoStart_),
        eng::Field("playOnce", &AnimSprite::playOnce_), eng::Field("link", &AnimSprite::linked_)};
  }

 private:
  void ShowFrame();
  void SetFrame(int index);

  bool autoStart_ = true;
  bool playOnce_ = false;
  eng::Ref<eng::Image> image_;
  float curTime_ = 0;
  int curSprite_ = 0;
  bool paused_ = true;
  eng::Ref<AnimSprite> linked_;
  std::function<void()> onFinish_;
};

class ExToggleGroup;

/// A two-state button showing one object while on and another while off.
/// Inside an ExToggleGroup it is a radio button.
class ExToggle : public eng::ComponentT<ExToggle, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ExToggle";
  /// Called after every change, with the toggle.
  std::function<void(ExToggle*)> OnChange;

  bool IsOn() const { return isOn_; }
  /// Stores the state, updates the two objects at once and calls OnChange.
  void SetIsOn(bool on);
  /// What a click on its button does.
  void OnClick();
  ExToggleGroup* Group() const { return group_.Get(); }

  void Awake() override;
  void Update() override;

  static auto Fields() {
    return std::tuple{eng::Field("active", &ExToggle::active_),
                      eng::Field("notActive", &ExToggle::notActive_),
                      eng::Field("isOn", &ExToggle::isOn_)};
  }

 private:
  friend class ExToggleGroup;
  void Refresh();
  void Changed();

  eng::Ref<eng::GameObject> active_;
  eng::Ref<eng::GameObject> notActive_;
  bool isOn_ = false;
  eng::Ref<ExToggleGroup> group_;
  eng::Ref<ExToggleGroup> listener_;  // the group watching this toggle's changes
};

/// Keeps at most one of its toggles on.
class ExToggleGroup : public eng::ComponentT<ExToggleGroup, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ExToggleGroup";
  void Awake() override;
  void OnTogleChange(ExToggle* toggle);
  std::size_t Count() const { return togles_.size(); }

 private:
  std::vector<eng::Ref<ExToggle>> togles_;
};

/// Page dots for a scroll view: one dot per page, the current one full size.
class Pager : public eng::ComponentT<Pager, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "Pager";
  eng::Ref<eng::ScrollRect> Scroller;
  /// Called with the new page whenever the highlighted dot changes.
  std::function<void(int)> OnChangeCurrent;

  /// Makes `count` dots visible (copies of the template as needed).
  void Setup(int count);
  /// Highlights one dot (clamped to the dots that exist).
  void Highlight(int index);
  int Current() const { return highlight_; }
  int DotCount() const { return static_cast<int>(spots_.size()); }
  eng::Image* Dot(int i) const;

  void Awake() override;
  void Update() override;

  static auto Fields() {
    return std::tuple{
        eng::Field("sample", &Pager::sample_), eng::Field("scroller", &Pager::Scroller),
        eng::Field("margin", &Pager::margin_), eng::Field("pageSize", &Pager::pageSize_)};
  }

 private:
  eng::Ref<eng::Image> sample_;
  std::vector<eng::Ref<eng::Image>> spots_;
  float margin_ = 12;    // canvas units between dots
  float pageSize_ = -1;  // measured from the view when below 0
  int highlight_ = -1;
};

/// A number that counts towards its value.
class ScoresText : public eng::ComponentT<ScoresText, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ScoresText";
  /// Shows `v` at once.
  void Setup(float v);
  /// The target value, rounded.
  int Value() const;
  /// Sets the target; the text counts towards it.
  void SetValue(float v) { realVal_ = v; }
  float Shown() const { return curVal_; }
  void SetSpeed(float s) { speed_ = s < 0.1f ? 0.1f : s; }

  void Awake() override;
  void Update() override;

  static auto Fields() { return std::tuple{eng::Field("speed", &ScoresText::speed_)}; }

 private:
  void Show();
  float speed_ = 1;
  eng::Ref<eng::Text> view_;
  float curVal_ = 0;
  float realVal_ = 0;
  std::string langKey_;
  int shown_ = 0;
  bool shownValid_ = false;
};

enum class TextTimerType { Dotted = 0, Readable = 1 };

}  // namespace kelvo

template <>
struct eng::EnumNames<kelvo::TextTimerType> {
  static constexpr std::array<std::string_view, 2> names = {"Dotted", "Readable"};
};

namespace kelvo {

/// A time span in seconds shown as "h:mm:ss" or as words; hidden below 0.
class TimerText : public eng::ComponentT<TimerText, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TimerText";
  void Setup(int seconds);
  /// A 64-bit value is cut to 32 bits.
  void Setup(std::int64_t seconds) { Setup(static_cast<int>(static_cast<std::int32_t>(seconds))); }
  int Value() const { return curVal_; }
  std::int64_t ValueLong() const { return curVal_; }
  /// A different value is set up at once.
  void SetValue(int seconds) {
    if (seconds != curVal_) Setup(seconds);
  }
  void SetValueLong(std::int64_t seconds) {
    if (static_cast<std::int32_t>(seconds) != curVal_) Setup(seconds);
  }
  void SetType(TextTimerType t) { type_ = t; }

  void Awake() override;

  static auto Fields() { return std::tuple{eng::Field("type", &TimerText::type_)}; }

 private:
  void Show();
  TextTimerType type_ = TextTimerType::Dotted;
  eng::Ref<eng::Text> view_;
  int curVal_ = 0;
  std::string langKey_;
};

/// A popup that hides itself `delay` seconds after its last activation.
class AutoHider : public eng::ComponentT<AutoHider, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "AutoHider";
  /// Shows it and (re)starts the delay.
  void Activate();
  eng::Vec3 LocalPos() const;
  void SetLocalPos(eng::Vec3 p);
  void SetDelay(float seconds) { delay_ = seconds; }

  void Awake() override;

  static auto Fields() { return std::tuple{eng::Field("delay", &AutoHider::delay_)}; }

 private:
  float delay_ = 2;
  eng::Ref<TweenWait> tween_;
  eng::Ref<eng::GameObject> self_;
};

/// Tints its own graphic with one of a set of colours: a random one when
/// created, or a chosen one later (at once or blended over time).
class ColorStorage : public eng::ComponentT<ColorStorage, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ColorStorage";
  std::vector<eng::Color> colors;
  static auto Fields() { return std::tuple{eng::Field("colors", &ColorStorage::colors)}; }

  void Awake() override;
  /// `colors[i]`; white when `i` is outside the list.
  eng::Color GetColor(int i) const;
  /// Sets the graphic's colour to `colors[i]` (`colors[0]` when i is outside the list).
  void SetColorForce(int i);
  /// Blends the graphic's colour towards `colors[i]` over `seconds`.
  void SetColorBlend(int i, float seconds);

 private:
  const eng::Color* Pick(int i) const;
  eng::Ref<eng::Graphic> img_;
};

/// Sizes its own rect to frame a text: the text's size plus a margin, never
/// below a minimum size. Runs after the frame's updates so a text changed
/// this frame is framed before it is drawn.
class BkgResizer : public eng::ComponentT<BkgResizer, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BkgResizer";
  eng::Ref<eng::Text> text;
  eng::Vec2 margin{0, 0};
  eng::Vec2 minSize{0, 0};
  static auto Fields() {
    return std::tuple{eng::Field("text", &BkgResizer::text),
                      eng::Field("margin", &BkgResizer::margin),
                      eng::Field("minSize", &BkgResizer::minSize)};
  }
  void LateUpdate() override;
  /// Applies the size now (also done every frame).
  void Resize();
};

/// Registers the widget components with the component registry.
void RegisterWidgetComponents();

}  // namespace kelvo
