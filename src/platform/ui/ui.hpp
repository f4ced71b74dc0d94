#pragma once
// Interface components on rect objects: graphics (image, text), controls
// (button, toggle, scroll view, slider), group alpha, clipping, and the
// pointer events that reach them. Layout and hit tests live here so the
// headless backend can click and drag; only drawing is in the backend.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/layout.hpp"

namespace eng {

struct PointerEventData {
  Vec2 position;       ///< canvas units
  Vec2 pressPosition;  ///< where the press began
  Vec2 delta;          ///< movement since the last event
  bool dragging = false;
};

/// Implemented by components that take pointer events. Handles() tells
/// which kinds the component wants, so a press finds the right receiver.
class IPointerHandler {
 public:
  enum Kind : unsigned { Down = 1, Up = 2, Click = 4, Drag = 8 };
  virtual ~IPointerHandler() = default;
  virtual unsigned HandledPointerKinds() const = 0;
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

/// Marks a rect object as the root of a canvas and orders canvases.
class Canvas : public ComponentT<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  int sortOrder = 0;
  bool behindWorld = false;  ///< drawn before the 3D world (the sky pictures)
  static auto Fields() {
    return std::tuple{Field("sortOrder", &Canvas::sortOrder),
                      Field("behindWorld", &Canvas::behindWorld)};
  }
};

/// Alpha, interactivity and raycast blocking for a whole subtree.
class CanvasGroup : public ComponentT<CanvasGroup> {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  static auto Fields() {
    return std::tuple{Field("alpha", &CanvasGroup::alpha),
                      Field("interactable", &CanvasGroup::interactable),
                      Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)};
  }
  /// Product of the group alphas from the object up to its canvas.
  static float EffectiveAlpha(const GameObject& obj);
  static bool Interactable(const GameObject& obj);
  static bool BlocksRaycasts(const GameObject& obj);
};

/// Clips the drawing and hit tests of its descendants to its rect.
class RectMask : public ComponentT<RectMask> {
 public:
  static constexpr const char* kTypeName = "RectMask";
};

/// Something drawn on the canvas.
class Graphic : public ComponentT<Graphic> {
 public:
  static constexpr const char* kTypeName = "Graphic";
  Color color = Color::White();
  bool raycastTarget = true;
  static auto Fields() {
    return std::tuple{Field("color", &Graphic::color),
                      Field("raycastTarget", &Graphic::raycastTarget)};
  }
  /// Fades the drawn alpha (a multiplier apart from color.a) over `seconds`.
  void CrossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale = false);
  float CrossFade() const { return fadeAlpha_; }
  void Update() override;

 private:
  float fadeAlpha_ = 1, fadeFrom_ = 1, fadeTo_ = 1, fadeTime_ = 0, fadeDuration_ = 0;
  bool fading_ = false, fadeUnscaled_ = false;
};

enum class ImageType { Simple, Sliced, Filled };
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
enum class TextAnchor {
  LowerLeft,
  LowerCenter,
  LowerRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  UpperLeft,
  UpperCenter,
  UpperRight
};

// Interface enums are written by name in template files.
template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::string_view, 3> names = {"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<ImageFillMethod> {
  static constexpr std::array<std::string_view, 3> names = {"Horizontal", "Vertical", "Radial360"};
};
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<std::string_view, 9> names = {
      "LowerLeft",   "LowerCenter", "LowerRight",  "MiddleLeft", "MiddleCenter",
      "MiddleRight", "UpperLeft",   "UpperCenter", "UpperRight"};
};

class Image : public ComponentT<Image, Graphic> {
 public:
  static constexpr const char* kTypeName = "Image";
  using Type = ImageType;
  using FillMethod = ImageFillMethod;
  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  ///< 0 left/bottom, 1 right/top (radial: 0 bottom, 1 right, 2 top, 3 left)
  float fillAmount = 1;
  bool grey = false;  ///< the grey-out material: drawn desaturated
  bool preserveAspect = false;
  static auto Fields() {
    return std::tuple{Field("sprite", &Image::sprite),
                      Field("imageType", &Image::type),
                      Field("fillMethod", &Image::fillMethod),
                      Field("fillOrigin", &Image::fillOrigin),
                      Field("fillAmount", &Image::fillAmount),
                      Field("grey", &Image::grey),
                      Field("preserveAspect", &Image::preserveAspect)};
  }
  void SetFillAmount(float f) { fillAmount = math::Clamp01(f); }
  /// Whether the image draws anything (a sprite, or a plain colour block).
  bool drawWithoutSprite = true;
};

/// Measures text for layout; the desktop backend installs one that uses the
/// real font, the headless one estimates from the character count.
/// A text laid out in a box: the room it needs and whether a word had to be
/// split because it is wider than the box on its own.
struct TextFit {
  Vec2 size;
  bool splitsWord = false;
  int lines = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// Canvas units the text needs in the regular face (wrapped at `wrapWidth` > 0).
  virtual Vec2 Measure(const std::string& utf8, int fontSize, float wrapWidth) = 0;
  /// The same as drawn: in the bold face and with the outline when asked for.
  virtual TextFit Fit(const std::string& utf8, int fontSize, bool bold, bool outline,
                      float wrapWidth) {
    (void)bold;
    (void)outline;
    const Vec2 size = Measure(utf8, fontSize, wrapWidth);
    return {size, false, size.y > fontSize * 1.5f ? 2 : 1};
  }
  static void Install(TextMeasurer* m);
  static TextMeasurer& Current();
};

class Text : public ComponentT<Text, Graphic> {
 public:
  static constexpr const char* kTypeName = "Text";
  std::string text;
  int fontSize = 28;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  bool outline = false;  ///< dark outline for text over the 3D world
  static auto Fields() {
    return std::tuple{Field("text", &Text::text),           Field("fontSize", &Text::fontSize),
                      Field("alignment", &Text::alignment), Field("wrap", &Text::wrap),
                      Field("bold", &Text::bold),           Field("outline", &Text::outline)};
  }
  void SetText(std::string t) {
    if (t != text) {
      text = std::move(t);
      ++version_;
    }
  }
  const std::string& GetText() const { return text; }
  /// Size the text needs as drawn (wrapped to the rect width when wrapping).
  Vec2 PreferredSize() const;
  /// PreferredSize with whether wrapping splits a word that is wider than the rect.
  TextFit Fit() const;
  float PreferredWidth() const { return PreferredSize().x; }
  float PreferredHeight() const { return PreferredSize().y; }
  /// Bumped whenever the text changes: renderers re-make textures only then.
  unsigned Version() const { return version_; }

 private:
  unsigned version_ = 0;
};

class Button : public ComponentT<Button>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  static auto Fields() { return std::tuple{Field("interactable", &Button::interactable)}; }
  using Listener = std::function<void()>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  /// Runs the click listeners as a real click would (when interactable).
  void Click();
  bool IsPressed() const { return pressed_; }
  bool IsInteractable() const;

  unsigned HandledPointerKinds() const override { return Down | Up | IPointerHandler::Click; }
  void OnPointerDown(PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(PointerEventData&) override { pressed_ = false; }
  void OnPointerClick(PointerEventData&) override { Click(); }
  void OnDisable() override { pressed_ = false; }

 private:
  std::vector<Listener> listeners_;
  bool pressed_ = false;
};

class Toggle : public ComponentT<Toggle>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Toggle";
  bool isOn = false;
  bool interactable = true;
  Ref<GameObject> graphic;  ///< shown while on
  static auto Fields() {
    return std::tuple{Field("isOn", &Toggle::isOn), Field("interactable", &Toggle::interactable),
                      Field("graphic", &Toggle::graphic)};
  }
  std::function<void(bool)> onValueChanged;
  void SetIsOn(bool on);
  void Awake() override { Refresh(); }
  unsigned HandledPointerKinds() const override { return Click; }
  void OnPointerClick(PointerEventData&) override {
    if (interactable && CanvasGroup::Interactable(Go())) SetIsOn(!isOn);
  }

 private:
  void Refresh();
};

class ScrollRect : public ComponentT<ScrollRect>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "ScrollRect";
  Ref<GameObject> content;
  Ref<GameObject> viewport;  ///< its own object when empty
  bool horizontal = true;
  bool vertical = false;
  bool inertia = true;
  float decelerationRate = 0.135f;
  static auto Fields() {
    return std::tuple{Field("content", &ScrollRect::content),
                      Field("viewport", &ScrollRect::viewport),
                      Field("horizontal", &ScrollRect::horizontal),
                      Field("vertical", &ScrollRect::vertical),
                      Field("inertia", &ScrollRect::inertia),
                      Field("decelerationRate", &ScrollRect::decelerationRate)};
  }
  /// 0..1 along each axis (x: 0 left, y: 0 bottom), as mobile engines report it.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  Vec2 ContentSize() const;
  Vec2 ViewportSize() const;
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  unsigned HandledPointerKinds() const override { return Drag | Down; }
  void OnPointerDown(PointerEventData&) override { velocity_ = {}; }
  void OnBeginDrag(PointerEventData&) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override { dragging_ = false; }
  void LateUpdate() override;

 private:
  void Clamp();
  GameObject* View() const;
  Vec2 velocity_;
  bool dragging_ = false;
};

class Slider : public ComponentT<Slider>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Slider";
  float minValue = 0, maxValue = 1, value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<GameObject> fillRect;
  Ref<GameObject> handleRect;
  static auto Fields() {
    return std::tuple{Field("minValue", &Slider::minValue),
                      Field("maxValue", &Slider::maxValue),
                      Field("value", &Slider::value),
                      Field("wholeNumbers", &Slider::wholeNumbers),
                      Field("interactable", &Slider::interactable),
                      Field("fillRect", &Slider::fillRect),
                      Field("handleRect", &Slider::handleRect)};
  }
  std::function<void(float)> onValueChanged;
  void SetValue(float v);
  float NormalizedValue() const;
  void Awake() override { UpdateVisuals(); }
  unsigned HandledPointerKinds() const override { return Down | Drag; }
  void OnPointerDown(PointerEventData& e) override { SetFromPointer(e.position); }
  void OnDrag(PointerEventData& e) override { SetFromPointer(e.position); }

 private:
  void SetFromPointer(Vec2 p);
  void UpdateVisuals();
};

/// Hit tests and pointer event delivery for the primary pointer.
class EventSystem {
 public:
  /// Reads Input's pointer and sends down/up/click/drag events. Called once
  /// per frame by the world (FrameHooks::uiEvents).
  static void Process();
  /// Topmost raycast target at a canvas point, or null.
  static GameObject* Raycast(Vec2 canvasPoint);
  /// Objects under an active canvas in drawing order (for the renderer).
  static void CollectCanvasRoots(std::vector<GameObject*>& out);
  /// Whether `obj` and all its ancestors' masks let `p` through.
  static bool PassesMasks(const GameObject& obj, Vec2 p);
  static constexpr float kDragThreshold = 10;  ///< canvas units before a press becomes a drag
  static void Reset();
  /// Whether the pointer is over an interface element that takes raycasts.
  static bool PointerOverUI();
};

}  // namespace eng
