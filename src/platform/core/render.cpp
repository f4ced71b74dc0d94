#include "platform/core/render.hpp"

#include <cmath>

#include "platform/core/input.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace eng {

namespace {
// Cameras that have been awake (an active camera always has), by handle: one
// destroyed since reads as empty and is dropped at the next look.
std::vector<Ref<Camera>>& AwakeCameras() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}
}  // namespace

void Camera::Awake() { AwakeCameras().push_back(this); }

void Camera::ResetForTests() { AwakeCameras().clear(); }

const ResetEntry kCamerasReset{"engine.cameras", reset_layer::kEngine, &Camera::ResetForTests};

Camera* Camera::Main() {
  auto& cameras = AwakeCameras();
  std::erase_if(cameras, [](const Ref<Camera>& r) { return !r; });
  Camera* best = nullptr;
  bool tie = false;
  for (const Ref<Camera>& r : cameras) {
    Camera* c = r.Get();
    if (!c->IsActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth) {
      best = c;
      tie = false;
    } else if (c->depth == best->depth) {
      tie = true;
    }
  }
  if (!tie) return best;
  // Several at the top depth: the first of them in the scene's order.
  static std::vector<Camera*> found;
  found.clear();
  for (std::size_t i = 0; i < World::RootCount(); ++i)
    World::RootAt(i)->GetComponentsInChildren<Camera>(found);
  best = nullptr;
  for (Camera* c : found)
    if (c->IsActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

Mat4 Camera::ViewMatrix() const {
  return Mat4::TRS(Go().Position(), Go().Rotation(), Vec3::One()).InverseAffine();
}

float Camera::ViewFieldOfView() const {
  constexpr float kWide = 16.0f / 9.0f;
  Vec2 s = Input::ScreenSize();
  float aspect = s.y > 0 ? s.x / s.y : kWide;
  // The field of view is vertical for windows of 16:9 and wider, which see
  // more at the sides. A narrower window keeps the 16:9 width of view and
  // sees more above and below instead, so the road's edges and the stage
  // beside the menu stay in sight in any window.
  if (aspect >= kWide || aspect <= 0) return fieldOfView;
  return 2 * std::atan(std::tan(fieldOfView * 0.5f * kDeg2Rad) * kWide / aspect) * kRad2Deg;
}

Mat4 Camera::ProjectionMatrix() const {
  Vec2 s = Input::ScreenSize();
  float aspect = s.y > 0 ? s.x / s.y : 16.0f / 9.0f;
  return Mat4::Perspective(ViewFieldOfView(), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 view = ViewMatrix().MultiplyPoint3x4(world);
  Vec3 ndc = ProjectionMatrix().MultiplyPoint(view);
  Vec2 s = Input::ScreenSize();
  return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, view.z};
}

Light* Light::Main() { return World::FindComponent<Light>(); }

void RenderSettings::Reset() {
  ambientSky = {0.55f, 0.62f, 0.75f, 1};
  ambientEquator = {0.45f, 0.45f, 0.45f, 1};
  ambientGround = {0.25f, 0.22f, 0.2f, 1};
  ambientIntensity = 1;
  fog = true;
  fogColor = {0.75f, 0.82f, 0.9f, 1};
  fogStart = 60;
  fogEnd = 220;
}

void ParticleEmitter::Awake() {
  if (playOnAwake) Play();
}
void ParticleEmitter::Play() {
  emitting_ = true;
  emitTime_ = 0;
}
void ParticleEmitter::Stop() { emitting_ = false; }
bool ParticleEmitter::IsEmitting() const { return emitting_ && (loop || emitTime_ < duration); }
void ParticleEmitter::Update() {
  if (emitting_) emitTime_ += Time::DeltaTime();
}

WorldBend* WorldBend::Current() { return World::FindComponent<WorldBend>(); }

Vec3 WorldBend::Apply(Vec3 w) const {
  // Quadratic offset with the distance along the road from the pivot.
  float d = w.z - pivot.z;
  if (d < 0) d = 0;
  float k = d * d * kStrength;
  return {w.x + bend.y * k, w.y + bend.x * k, w.z + bend.z * k};
}

const ResetEntry kRenderSettingsReset{"engine.render_settings", reset_layer::kEngine,
                                      &RenderSettings::Reset};

}  // namespace eng
