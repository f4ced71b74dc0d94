#pragma once
// The look of the world around the road: the hour of day (ambient and sun
// light and the fog colour blended between four key hours, the sky images), day-time and rain
// markers placed along a level, the storm cloud, drifting clouds, sprites
// that face the camera and a small spline for interface pieces.
#include <array>
#include <vector>

#include "app/game_component.hpp"
#include "app/timers.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"

namespace eng {
class Light;
class Image;
}  // namespace eng

namespace kelvo {

/// The light of one key hour (0, 6, 12 or 18). Each key puts itself into
/// DayTimes when created; ApplyClock blends the two keys around an hour.
class DayTimeSettings : public eng::ComponentT<DayTimeSettings, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "DayTimeSettings";

  /// The key settings of the scene, index = Clock / 6 (empty where missing).
  static std::array<eng::Ref<DayTimeSettings>, 4> DayTimes;
  /// The current hour, rounded; vehicles switch their headlights by it.
  static int CurDayTime;

  int Clock = 0;
  eng::Color LightColor{1.0f, 0.96f, 0.88f, 1};
  float Light = 0.78f;
  eng::Color SkyColor{0.55f, 0.62f, 0.75f, 1};
  eng::Color EquatorColor{0.45f, 0.45f, 0.45f, 1};
  eng::Color GroundColor{0.25f, 0.22f, 0.2f, 1};
  float Ambient = 0.85f;
  /// What distant objects fade to; set near the horizon colour of the key's sky.
  eng::Color FogColor{0.75f, 0.82f, 0.9f, 1};
  static auto Fields() {
    return std::tuple{eng::Field("Clock", &DayTimeSettings::Clock),
                      eng::Field("LightColor", &DayTimeSettings::LightColor),
                      eng::Field("Light", &DayTimeSettings::Light),
                      eng::Field("SkyColor", &DayTimeSettings::SkyColor),
                      eng::Field("EquatorColor", &DayTimeSettings::EquatorColor),
                      eng::Field("GroundColor", &DayTimeSettings::GroundColor),
                      eng::Field("Ambient", &DayTimeSettings::Ambient),
                      eng::Field("FogColor", &DayTimeSettings::FogColor)};
  }

  /// Sets the world to hour `tm` (0 <= tm < 24; other values are wrapped into
  /// that range with a logged warning): light, ambient, fog, CurDayTime and sky.
  static void ApplyClock(float tm);
  /// Blends this key toward `to` by `dist` (0..1). Skipped when the same
  /// blend was the last one made from this key, unless `force`.
  void Apply(DayTimeSettings* to, float dist, bool force);
  /// Per-channel linear blend, `dist` clamped to 0..1.
  static eng::Color LerpColor(eng::Color from, eng::Color to, float dist);

  void Awake() override;
  static void ResetForTests();

 private:
  static eng::Ref<eng::Light> sun_;  // the scene's sun, found on first use
  eng::Ref<DayTimeSettings> cache_;  // target of the last blend from this key
  float dist_ = -1;                  // fraction of that blend
};

/// Moves the hour forward to `to` over `tm` seconds, through midnight when
/// the target is earlier than the start. The start is the current (rounded)
/// hour at the moment the tween comes alive.
class TweenDayTime final : public Tween {
 public:
  static TweenDayTime* Create(float tm, float to);
  void DoAlive() override;
  float StartDayTime() const { return startDayTime_; }
  float EndDayTime() const { return endDayTime_; }

 protected:
  void Apply(float t, bool finished) override;

 private:
  explicit TweenDayTime(float time) : Tween(time) {}
  float startDayTime_ = 0;
  float endDayTime_ = 0;
};

/// A marker inside a level block: when the flyer reaches it, the hour moves
/// to `_time` over `_duration` seconds. Acts once, then hides itself.
class DayTimeView : public eng::ComponentT<DayTimeView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "DayTimeView";
  int _time = 12;
  float _duration = 5;
  static auto Fields() {
    return std::tuple{eng::Field("_time", &DayTimeView::_time),
                      eng::Field("_duration", &DayTimeView::_duration)};
  }
  void Update() override;
};

/// A marker inside a level block: when the flyer reaches it, rain starts
/// (`_isOn`) or stops. Acts once, then hides itself.
class RainView : public eng::ComponentT<RainView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "RainView";
  bool _isOn = true;
  static auto Fields() { return std::tuple{eng::Field("_isOn", &RainView::_isOn)}; }

  /// The run's rain effect: its active state is the rain state of the run.
  /// The run context hands its effect over when it is created.
  static void SetRainFx(eng::GameObject* fx) { rainFx_ = fx; }
  static eng::GameObject* RainFx() { return rainFx_.Get(); }
  static void ResetForTests() { rainFx_.Reset(); }

  void Update() override;

 private:
  static eng::Ref<eng::GameObject> rainFx_;
};

/// The sky behind the scene: five images for the hours 0, 6, 12, 18 and 24
/// (children "0" .. "24"); between key hours two of them blend.
class SkyView : public eng::ComponentT<SkyView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "SkyView";
  static constexpr int kImages = 5;

  /// Shows hour `tm` on the live sky, when there is one.
  static void SetTime(float tm);
  void SetDaytime(float tm);
  static SkyView* Instance() { return instance_.Get(); }
  eng::Image* SkyImage(int i) const { return sky_[static_cast<std::size_t>(i)].Get(); }

  void Awake() override;
  static void ResetForTests() { instance_.Reset(); }

 private:
  static eng::Ref<SkyView> instance_;
  std::array<eng::Ref<eng::Image>, kImages> sky_{};
  eng::Color full_ = eng::Color::White();
  eng::Color fade_ = eng::Color::White();
};

/// The storm cloud: waits below the world and rises to its working height
/// with its lightning on. Scene events call Rise and Fall.
class CloudView : public eng::ComponentT<CloudView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "CloudView";
  static constexpr float kHiddenHeight = -30;
  float RiseTime = 2;
  static auto Fields() { return std::tuple{eng::Field("RiseTime", &CloudView::RiseTime)}; }

  void Rise();
  void Fall();
  float WorkPos() const { return workPos_; }
  void Awake() override;

 private:
  void SetLightings(bool on);
  float workPos_ = 0;
  std::vector<eng::Ref<eng::GameObject>> lightings_;
};

/// A cloud drifting sideways between `_left` and `_right`, wrapping around.
class FlyCloud : public eng::ComponentT<FlyCloud, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "FlyCloud";
  float _speed = 0.5f;
  float _left = -60;
  float _right = 60;
  static auto Fields() {
    return std::tuple{eng::Field("_speed", &FlyCloud::_speed),
                      eng::Field("_left", &FlyCloud::_left),
                      eng::Field("_right", &FlyCloud::_right)};
  }
  void Update() override;
};

/// Turns its object to face the main camera, sharing the camera's roll.
class Billboard : public eng::ComponentT<Billboard, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "Billboard";
  void LateUpdate() override;
};

/// A Catmull-Rom curve through interface elements; moves `Target` along it.
class LocalSpline : public eng::ComponentT<LocalSpline, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "LocalSpline";
  eng::Ref<eng::GameObject> Target;
  std::vector<eng::Ref<eng::GameObject>> Points{eng::Ref<eng::GameObject>{},
                                                eng::Ref<eng::GameObject>{}};
  float SplinePos = 0;
  static auto Fields() {
    return std::tuple{eng::Field("Target", &LocalSpline::Target),
                      eng::Field("Points", &LocalSpline::Points),
                      eng::Field("SplinePos", &LocalSpline::SplinePos)};
  }

  /// Rebuilds the nodes from the current places of `Points`.
  void Setup();
  void SetPosition(float pos);
  /// Places `Target` at the curve point of `SplinePos`.
  void DoUpdate();
  /// The curve point at `t` (0..1); the origin when there are no nodes.
  eng::Vec2 GetHermiteAtTime(float t) const;
  std::size_t NodeCount() const { return points_.size(); }

  void Awake() override { Setup(); }
  void Update() override { DoUpdate(); }

 private:
  std::vector<eng::Vec2> points_;
};

/// Registers the world dressing components with the component registry.
void RegisterWorldDressingComponents();

}  // namespace kelvo
