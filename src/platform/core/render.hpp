#pragma once
// Rendering data. The headless backend keeps these as data and draws
// nothing; the desktop renderer reads them every frame.
#include <memory>
#include <string>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"

namespace eng {

class Camera : public ComponentT<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Color background{0.45f, 0.7f, 0.95f, 1};
  int depth = 0;
  static auto Fields() {
    return std::tuple{Field("fieldOfView", &Camera::fieldOfView),
                      Field("nearClip", &Camera::nearClip), Field("farClip", &Camera::farClip),
                      Field("background", &Camera::background), Field("depth", &Camera::depth)};
  }
  /// The active camera with the highest depth (null when none; of several
  /// with that depth, the first in the scene's order).
  static Camera* Main();
  /// Every camera is listed once awake, so Main looks at cameras only.
  void Awake() override;
  static void ResetForTests();
  /// The vertical field of view drawn in the current window, degrees: `fieldOfView`
  /// at 16:9 and wider, widened in narrower windows to keep the 16:9 width of view.
  float ViewFieldOfView() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  /// World point to window pixels (origin lower-left); z is the distance in front.
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

/// Built-in meshes: "box", "quad", "cylinder", "sphere", "capsule", "cone"; any other
/// name is a mesh resource (PATH.mesh).
class MeshRenderer : public ComponentT<MeshRenderer> {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  std::string mesh = "box";
  Color color = Color::White();
  std::shared_ptr<Sprite> texture;
  bool lit = true;
  bool castShadow = false;
  /// 0 matte .. 1 polished: the size and strength of the sun's highlight.
  float gloss = 0;
  static auto Fields() {
    return std::tuple{Field("mesh", &MeshRenderer::mesh),
                      Field("color", &MeshRenderer::color),
                      Field("texture", &MeshRenderer::texture),
                      Field("lit", &MeshRenderer::lit),
                      Field("castShadow", &MeshRenderer::castShadow),
                      Field("gloss", &MeshRenderer::gloss)};
  }
};

class SpriteRenderer : public ComponentT<SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool billboard = false;  ///< always faces the camera
  static auto Fields() {
    return std::tuple{Field("sprite", &SpriteRenderer::sprite),
                      Field("color", &SpriteRenderer::color),
                      Field("billboard", &SpriteRenderer::billboard)};
  }
};

/// The directional sun.
class Light : public ComponentT<Light> {
 public:
  static constexpr const char* kTypeName = "Light";
  Color color = Color::White();
  float intensity = 1;
  static auto Fields() {
    return std::tuple{Field("color", &Light::color), Field("intensity", &Light::intensity)};
  }
  static Light* Main();
};

/// A local light: a point light or, with a cone angle, a spot shining along
/// the object's forward axis. Local lights show against the dark: the
/// renderer fades them out as the sun grows strong, so lamps left on at noon
/// light nothing. The nearest few to the camera are drawn.
class PointLight : public ComponentT<PointLight> {
 public:
  static constexpr const char* kTypeName = "PointLight";
  Color color{1, 0.9f, 0.7f, 1};
  float intensity = 1;
  float range = 8;      ///< world units to where the light has faded out
  float spotAngle = 0;  ///< full cone angle in degrees; 0 shines every way
  static auto Fields() {
    return std::tuple{
        Field("color", &PointLight::color), Field("intensity", &PointLight::intensity),
        Field("range", &PointLight::range), Field("spotAngle", &PointLight::spotAngle)};
  }
};

/// Ambient light in three colours and fog towards the horizon.
struct RenderSettings {
  static inline Color ambientSky{0.55f, 0.62f, 0.75f, 1};
  static inline Color ambientEquator{0.45f, 0.45f, 0.45f, 1};
  static inline Color ambientGround{0.25f, 0.22f, 0.2f, 1};
  static inline float ambientIntensity = 1;
  static inline bool fog = true;
  static inline Color fogColor{0.75f, 0.82f, 0.9f, 1};
  static inline float fogStart = 60;
  static inline float fogEnd = 220;
  static void Reset();
};

/// Simple billboard particles. Emission state is data; the desktop renderer
/// simulates and draws the particles.
class ParticleEmitter : public ComponentT<ParticleEmitter> {
 public:
  static constexpr const char* kTypeName = "ParticleEmitter";
  float rate = 20;     ///< particles per second
  float lifetime = 1;  ///< seconds
  float speed = 2;
  float size = 0.3f;
  float spread = 0.3f;  ///< 0 straight along the object's forward, 1 any direction
  Color color = Color::White();
  Color endColor{1, 1, 1, 0};
  Vec3 gravity{0, 0, 0};
  Vec3 boxSize{0, 0, 0};  ///< emission volume
  bool playOnAwake = true;
  bool loop = true;
  float duration = 1;  ///< seconds of emission when not looping
  std::shared_ptr<Sprite> sprite;
  /// Seconds of travel a particle shows as a streak along its motion (rain);
  /// 0 draws round dots of `size`, a streak is `size` wide.
  float stretch = 0;
  /// How wet the ground looks while the emitter runs (0 dry .. 1 soaked):
  /// darker, glossier surfaces that mirror the lights.
  float wetness = 0;
  static auto Fields() {
    return std::tuple{Field("rate", &ParticleEmitter::rate),
                      Field("lifetime", &ParticleEmitter::lifetime),
                      Field("speed", &ParticleEmitter::speed),
                      Field("size", &ParticleEmitter::size),
                      Field("spread", &ParticleEmitter::spread),
                      Field("color", &ParticleEmitter::color),
                      Field("endColor", &ParticleEmitter::endColor),
                      Field("gravity", &ParticleEmitter::gravity),
                      Field("boxSize", &ParticleEmitter::boxSize),
                      Field("playOnAwake", &ParticleEmitter::playOnAwake),
                      Field("loop", &ParticleEmitter::loop),
                      Field("duration", &ParticleEmitter::duration),
                      Field("sprite", &ParticleEmitter::sprite),
                      Field("stretch", &ParticleEmitter::stretch),
                      Field("wetness", &ParticleEmitter::wetness)};
  }
  void Play();
  void Stop();
  bool IsEmitting() const;
  float EmittingTime() const { return emitTime_; }
  void Awake() override;
  void Update() override;
  mutable std::shared_ptr<void> backendData;

 private:
  bool emitting_ = false;
  float emitTime_ = 0;
};

/// Bends all drawn geometry from a pivot (vertex shader); logic positions never bend.
/// The bend vector reads as the run hands it over: x bends the road up (+) or
/// down (-), y bends it sideways (+ towards world +x), z stretches it along the
/// road. A point's offset grows with the square of its distance ahead of the pivot.
class WorldBend : public ComponentT<WorldBend> {
 public:
  static constexpr const char* kTypeName = "WorldBend";
  /// Offset per unit of bend at distance d ahead of the pivot: d² × kStrength.
  static constexpr float kStrength = 0.001f;
  Vec3 pivot{0, 0, 0};
  Vec3 bend{0, 0, 0};
  static auto Fields() {
    return std::tuple{Field("pivot", &WorldBend::pivot), Field("bend", &WorldBend::bend)};
  }
  void SetBend(Vec3 pivotPoint, Vec3 bendVector) {
    pivot = pivotPoint;
    bend = bendVector;
  }
  /// The active bend of the scene (null when none).
  static WorldBend* Current();
  /// The bent position of a world point, as the renderer draws it.
  Vec3 Apply(Vec3 world) const;
};

}  // namespace eng
