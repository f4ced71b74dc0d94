/*
 * Turns an hour of day into scene lighting and moves the scenery around a run. Markers and the
 * day-time tween all end in ApplyClock, which picks two key hours, lets the earlier one write the
 * blended ambient, fog and sun values, stores the rounded hour and passes the exact one on to the
 * sky. The keys, the sky, the sun and the rain effect are held in static refs, which have to be
 * filled before an hour or a rain marker shows any effect, and which the reset entries at the end
 * clear. Clouds, billboards and the spline share none of that state.
 */
#include "run/world_dressing.hpp"

#include <cmath>
#include <string>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

std::array<eng::Ref<DayTimeSettings>, 4> DayTimeSettings::DayTimes{};
int DayTimeSettings::CurDayTime = 12;
eng::Ref<eng::Light> DayTimeSettings::sun_{};
eng::Ref<eng::GameObject> RainView::rainFx_{};
eng::Ref<SkyView> SkyView::instance_{};

// --- key hours -------------------------------------------------------------------------

void DayTimeSettings::Awake() {
  // The check keeps the slot below within 0..3: 18 goes to slot 3, while 24 would give 4 and 7
  // would land on the slot of 6. A second key with the same Clock replaces the first.
  if (Clock < 0 || Clock >= 24 || Clock % 6 != 0) {
    Helper::LogError("DayTimeSettings on \"" + Name() + "\": Clock " + std::to_string(Clock) +
                     " is not one of 0, 6, 12, 18; key ignored");
    return;
  }
  DayTimes[static_cast<std::size_t>(Clock / 6)] = this;
}

Color DayTimeSettings::LerpColor(Color from, Color to, float dist) {
  return eng::math::Lerp(from, to, dist);
}

void DayTimeSettings::Apply(DayTimeSettings* to, float dist, bool force) {
  if (!to) return;
  if (!force && cache_ == to && eng::math::Approx(dist, dist_)) return;
  cache_ = to;
  dist_ = dist;
  eng::RenderSettings::ambientIntensity = eng::math::Lerp(Ambient, to->Ambient, dist);
  eng::RenderSettings::ambientGround = LerpColor(GroundColor, to->GroundColor, dist);
  eng::RenderSettings::ambientEquator = LerpColor(EquatorColor, to->EquatorColor, dist);
  eng::RenderSettings::ambientSky = LerpColor(SkyColor, to->SkyColor, dist);
  eng::RenderSettings::fogColor = LerpColor(FogColor, to->FogColor, dist);
  // Looks only at components on root objects and takes the first light found. Roots awaiting
  // destruction are passed over, so the ref is not filled with a light that is about to go. The
  // search runs again whenever the ref is empty.
  if (!sun_) {
    for (std::size_t i = 0; i < eng::World::RootCount(); ++i) {
      GameObject* root = eng::World::RootAt(i);
      if (root->IsDestroyPending()) continue;
      if (auto* l = root->GetComponent<eng::Light>()) {
        sun_ = l;
        break;
      }
    }
  }
  eng::Light* sun = sun_.Get();
  // Ambient and fog are already set here; without a light only the sun's colour and intensity are
  // left out.
  if (!sun) return;
  sun->color = LerpColor(LightColor, to->LightColor, dist);
  sun->intensity = eng::math::Lerp(Light, to->Light, dist);
}

void DayTimeSettings::ApplyClock(float tm) {
  // Written as a negated range test so that NaN, which fails every comparison, is caught too. NaN
  // and infinity become 0, 25.5 becomes 1.5 and -2 becomes 22.
  if (!(tm >= 0 && tm < 24)) {
    float wrapped = std::isfinite(tm) ? std::fmod(tm, 24.0f) : 0.0f;
    if (wrapped < 0) wrapped += 24;
    if (wrapped >= 24) wrapped = 0;  // fmod of a value just below a multiple of 24
    Helper::LogWarning("day time " + std::to_string(tm) + " is outside 0..24; using " +
                       std::to_string(wrapped));
    tm = wrapped;
  }
  // `to` is the first key above the hour, `from` the one before it; past the
  // last key the night wraps from 18 to 0. Missing keys are skipped.
  DayTimeSettings* first = nullptr;
  DayTimeSettings* last = nullptr;
  DayTimeSettings* from = nullptr;
  DayTimeSettings* to = nullptr;
  // The strict comparison makes an exact key hour start its own span: at 12 the pair is 12 and 18
  // with fraction 0. If no key lies before the hour, the first key found serves as both ends and
  // shows unblended.
  for (auto& ref : DayTimes) {
    DayTimeSettings* key = ref.Get();
    if (!key) continue;
    if (!first) first = key;
    if (!to && static_cast<float>(key->Clock) > tm) {
      to = key;
      from = last ? last : key;
    }
    last = key;
  }
  if (first && !to) {
    to = first;
    from = last;
  }
  // At 14 the pair is 12 and 18 with fraction (14 - 12) / 6, about 0.33; at 21 it is 18 and 0 with
  // 0.5. With no keys at all the light stays as it is, but CurDayTime and the sky still follow the
  // hour.
  if (from) from->Apply(to, (tm - static_cast<float>(from->Clock)) / 6.0f, false);
  // Rounding can give 24 although tm stays below it, for example from 23.7. A tween started then
  // counts on from 24, and its Apply takes the excess off again.
  CurDayTime = eng::math::RoundToInt(tm);
  SkyView::SetTime(tm);
}

void DayTimeSettings::ResetForTests() {
  for (auto& r : DayTimes) r.Reset();
  CurDayTime = 12;
  sun_.Reset();
}

// --- day-time tween ----------------------------------------------------------------------

TweenDayTime* TweenDayTime::Create(float tm, float to) {
  auto* t = new TweenDayTime(tm);
  t->endDayTime_ = to;
  return Adopt(t);
}

void TweenDayTime::DoAlive() {
  Tween::DoAlive();
  startDayTime_ = static_cast<float>(DayTimeSettings::CurDayTime);
}

// The argument t is not used: elapsed time is Duration - Timer. From 18 to 6 the end becomes 30,
// so after 4 of 5 seconds the hour is 18 + 4 * 12 / 5 = 27.6, shown as 3.6. The finishing call
// uses the target itself, free of rounding, and a zero Duration goes straight to the end instead
// of dividing by it.
void TweenDayTime::Apply(float t, bool finished) {
  float h = endDayTime_;
  if (!finished) {
    // The hour only runs forward: an earlier target is reached through midnight.
    float end = endDayTime_ < startDayTime_ ? endDayTime_ + 24 : endDayTime_;
    h = Duration > 0 ? startDayTime_ + (Duration - Timer) * (end - startDayTime_) / Duration : end;
    if (eng::math::Approx(h, 24))
      h = 0;
    else if (h > 24)
      h -= 24;
  }
  DayTimeSettings::ApplyClock(h);
}

// --- markers ----------------------------------------------------------------------------

void DayTimeView::Update() {
  // A marker counts as reached once its z is 0 or less. Being visible doubles as the "not yet
  // used" flag, so hiding it below is what keeps the next Update from acting again.
  if (!Visible() || Go().Position().z > 0) return;
  // The tween starts from the hour before this marker; the target hour shows
  // for the rest of this frame and the blend runs from the next one.
  TweenDayTime::Create(_duration, static_cast<float>(_time))->DoAlive();
  // This overwrites CurDayTime, so it must follow DoAlive, which reads it. The other way round
  // start and target would be equal and nothing would blend.
  DayTimeSettings::ApplyClock(static_cast<float>(_time));
  SetVisible(false);
}

void RainView::Update() {
  if (!Visible() || Go().Position().z > 0) return;
  if (GameObject* fx = rainFx_.Get())
    fx->SetActive(_isOn);
  else
    Helper::LogWarning("rain marker reached without a rain effect in the scene");
  // Hidden even when the effect is missing, so the warning is logged once per marker and not on
  // every frame.
  SetVisible(false);
}

// --- sky ----------------------------------------------------------------------------------

void SkyView::Awake() {
  // The sky that woke last is the one SetTime drives.
  instance_ = this;
  static constexpr const char* kNames[kImages] = {"0", "6", "12", "18", "24"};
  for (int i = 0; i < kImages; ++i) {
    GameObject* child = Go().Find(kNames[i]);
    eng::Image* img = child ? child->GetComponent<eng::Image>() : nullptr;
    if (!img) Helper::LogError(std::string("SkyView: no sky image \"") + kNames[i] + "\"");
    sky_[static_cast<std::size_t>(i)] = img;
  }
  full_ = Color::White();
  fade_ = Color::White();
}

void SkyView::SetTime(float tm) {
  if (SkyView* sky = instance_.Get()) sky->SetDaytime(tm);
}

void SkyView::SetDaytime(float tm) {
  // Works in hundredths of an hour, so a value just short of a key hour counts as that hour:
  // 11.999 gives 1200, not 1199.
  int T = eng::math::RoundToInt(tm * 100);
  if (T < 0) T = 0;
  if (T > 2400) T = 2400;
  int H = T / 100;
  if (H % 6 == 0) {
    // From a key hour to just before the next whole hour only its image shows.
    for (int i = 0; i < kImages; ++i)
      if (auto* img = SkyImage(i)) img->SetEnabled(H == 6 * i);
    return;
  }
  // H is no multiple of 6 here, so a is 0..3 and a + 1 is a valid image. At 15, a is 2 and the
  // alpha (15 - 12) / 6 = 0.5: the image of 12 stays opaque and that of 18 is half transparent, so
  // the later image has to be drawn over the earlier one.
  int a = T / 600;
  fade_.a = (tm - 6.0f * static_cast<float>(a)) / 6.0f;
  for (int i = 0; i < kImages; ++i) {
    auto* img = SkyImage(i);
    if (!img) continue;
    img->SetEnabled(i == a || i == a + 1);
    img->color = i == a + 1 ? fade_ : full_;
  }
}

// --- clouds --------------------------------------------------------------------------------

void CloudView::Awake() {
  Vec3 p = Go().LocalPosition();
  // The height set in the scene is kept as the working height before the object is moved down;
  // read afterwards, it would be the hidden height and Rise would go nowhere.
  workPos_ = p.y;
  Go().SetLocalPosition({p.x, kHiddenHeight, p.z});
  std::vector<eng::ParticleEmitter*> fx;
  Go().GetComponentsInChildren(fx, true);
  lightings_.clear();
  for (auto* e : fx) lightings_.push_back(e->GetGameObject());
  SetLightings(false);
}

void CloudView::SetLightings(bool on) {
  for (auto& l : lightings_)
    if (l) l->SetActive(on);
}

void CloudView::Rise() {
  SetVisible(true);
  Vec3 local = Go().LocalPosition();
  // The callback runs later, so it holds a ref and checks it in case the cloud is gone by then.
  // The move comes first in the sequence, which turns the lightning on only at the top.
  eng::Ref<CloudView> self = this;
  TweenSequence::Create()
      ->Add(TweenMoveTo::Create(RiseTime, GetGameObject(), Vec3{local.x, workPos_, local.z}))
      .Add(TweenWait::Create(0, [self] {
        if (self) self->SetLightings(true);
      }));
}

void CloudView::Fall() {
  Vec3 local = Go().LocalPosition();
  eng::Ref<CloudView> self = this;
  // The reverse order of Rise: the lightning goes off before the cloud starts down.
  TweenSequence::Create()
      ->Add(TweenWait::Create(0,
                              [self] {
                                if (self) self->SetLightings(false);
                              }))
      .Add(TweenMoveTo::Create(RiseTime, GetGameObject(), Vec3{local.x, kHiddenHeight, local.z}));
}

void FlyCloud::Update() {
  Vec3 p = Go().LocalPosition();
  p.x += _speed * eng::Time::DeltaTime();
  // Crossing an edge puts the cloud exactly on the other one, whichever sign _speed has. With the
  // default values a full crossing of 120 units takes 240 seconds.
  if (p.x < _left)
    p.x = _right;
  else if (p.x > _right)
    p.x = _left;
  Go().SetLocalPosition(p);
}

void Billboard::LateUpdate() {
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return;
  eng::Quat r = cam->Go().Rotation();
  // Looks along the camera's negative z axis and not at the camera's position, so all billboards
  // are parallel to each other wherever they stand.
  Go().LookAt(Go().Position() + r * Vec3{0, 0, -1}, r * Vec3::Up());
}

// --- interface spline ----------------------------------------------------------------------

namespace {
// The place of an interface element inside its parent (anchored position for
// elements with a rect, the local position otherwise).
Vec2 LocalXY(const GameObject& g) {
  if (const auto* r = g.RectOrNull()) return r->anchoredPosition;
  return {g.LocalPosition().x, g.LocalPosition().y};
}
void SetLocalXY(GameObject& g, Vec2 p) {
  if (g.HasRect()) {
    g.Rect().anchoredPosition = p;
    // Read after the anchored position is written, so the new x and y are kept and only z is
    // cleared.
    Vec3 l = g.LocalPosition();
    g.SetLocalPosition({l.x, l.y, 0});
  } else {
    g.SetLocalPosition({p.x, p.y, 0});
  }
}
}  // namespace

void LocalSpline::Setup() {
  points_.clear();
  for (auto& p : Points)
    if (GameObject* g = p.Get()) points_.push_back(LocalXY(*g));
  // A curve needs two places. With fewer the list stays empty, and DoUpdate then leaves the target
  // where it is.
  if (points_.size() < 2) {
    points_.clear();
    return;
  }
  // Doubled ends give the curve a tangent at its first and last node.
  points_.insert(points_.begin(), points_.front());
  points_.push_back(points_.back());
}

Vec2 LocalSpline::GetHermiteAtTime(float t) const {
  if (points_.empty()) return {};
  if (t <= 0) return points_.front();
  if (t >= 1) return points_.back();
  const int n = static_cast<int>(points_.size());
  // The doubled ends add two nodes, so n nodes make n - 3 segments. Three points give n = 5 and 2
  // segments; t = 0.75 gives i = 1 and s = 0.5, halfway between the second and third point. The
  // clamp below keeps k + 3 inside the list should segs * t round up to segs.
  const float segs = static_cast<float>(n - 3);
  int i = static_cast<int>(segs * t);
  if (i > n - 4) i = n - 4;
  float s = (t - static_cast<float>(i) / segs) * segs;
  const auto k = static_cast<std::size_t>(i);
  Vec2 p0 = points_[k], p1 = points_[k + 1];
  Vec2 p2 = points_[k + 2], p3 = points_[k + 3];
  // Each tangent is half the step between a node's two neighbours. At s = 0 the sum is p1 and at s
  // = 1 it is p2, so the curve passes through the nodes themselves.
  Vec2 m1 = (p2 - p0) * 0.5f, m2 = (p3 - p1) * 0.5f;
  float s2 = s * s, s3 = s2 * s;
  return p1 * (2 * s3 - 3 * s2 + 1) + p2 * (3 * s2 - 2 * s3) + m1 * (s3 - 2 * s2 + s) +
         m2 * (s3 - s2);
}

void LocalSpline::DoUpdate() {
  GameObject* target = Target.Get();
  if (!target || points_.empty()) return;
  SetLocalXY(*target, GetHermiteAtTime(SplinePos));
}

// Moves the target at once, using the nodes of the last Setup; if the points have moved since,
// Setup has to run first.
void LocalSpline::SetPosition(float pos) {
  SplinePos = pos;
  DoUpdate();
}

// --- registration -------------------------------------------------------------------------

void RegisterWorldDressingComponents() {
  eng::ComponentRegistry::Register<DayTimeSettings>();
  eng::ComponentRegistry::Register<DayTimeView>();
  eng::ComponentRegistry::Register<RainView>();
  eng::ComponentRegistry::Register<SkyView>();
  eng::ComponentRegistry::Register<CloudView>();
  eng::ComponentRegistry::Register<FlyCloud>();
  eng::ComponentRegistry::Register<Billboard>();
  eng::ComponentRegistry::Register<LocalSpline>();
}

// Clearing the keys also sets CurDayTime back to 12, the hour from which a following tween would
// start.
const eng::ResetEntry kDayTimeReset{"run.day_time", reset_layer::kRun,
                                    &DayTimeSettings::ResetForTests};
const eng::ResetEntry kRainReset{"run.rain", reset_layer::kRun, &RainView::ResetForTests};
const eng::ResetEntry kSkyReset{"run.sky", reset_layer::kRun, &SkyView::ResetForTests};

}  // namespace kelvo
