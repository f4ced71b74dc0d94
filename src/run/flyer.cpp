/*
 * Runs the flyer: its forward speed, steering, camera, worn items, sounds and effects.
 * BeeController::Setup picks the catalogue entry and has PlayerLoader create the BeeView;
 * GameStart then copies the parameters and starts the view, and DoUpdate steps both. In each step
 * the controller works out the forward speed and turns the joystick axes into a force, which the
 * view uses to move itself and the camera. Pickups travel back from the view through OnTakeBonus
 * to the controller. The axes and the Break and Nitro flags are static, so they outlive any one
 * flyer.
 */
#include "run/flyer.hpp"

#include <algorithm>
#include <cmath>

#include "app/helper.hpp"
#include "app/options.hpp"
#include "app/resource_paths.hpp"
#include "app/state_layers.hpp"
#include "app/timers.hpp"
#include "data/data_storage.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/ui/ui.hpp"
#include "run/contacts.hpp"
#include "run/flyer_motion.hpp"
#include "run/game_context.hpp"
#include "run/runner_controller.hpp"
#include "run/world_dressing.hpp"

namespace kelvo {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using eng::math::Lerp;

float JoystickAxes::AxeX = 0;
float JoystickAxes::AxeY = 0;
bool BeeController::Break = false;
bool BeeController::Nitro = false;
eng::Ref<PlayerLoader> PlayerLoader::loader_;

namespace {

bool SoundsOn() { return !Options::Instance || Options::Instance->SoundsOn; }

bool RainOn() {
  GameObject* fx = RainView::RainFx();
  return fx && fx->ActiveSelf();
}

// How far behind the flyer's centre its nitro trail starts (world z).
constexpr float kNitroTail = -0.45f;

void SetShown(const eng::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

// A direct child by name, else the first descendant of that name.
GameObject* ChildNamed(GameObject& root, std::string_view name) {
  if (GameObject* c = root.Find(name)) return c;
  GameObject* deep = root.FindDeep(name);
  // The deep search can hand back the root itself when it bears the name; that is not a child, so
  // it is refused.
  return deep != &root ? deep : nullptr;
}

}  // namespace

// --- PlayerSounds -----------------------------------------------------------------------------

void PlayerSounds::Awake() {
  coins_.clear();
  coins_.reserve(kMaxCoinSources);
  if (_takeCoin) coins_.push_back(_takeCoin);
}

void PlayerSounds::Setup() {
  // The coin pool is filled here, before the run, so taking coins never
  // makes scene objects in the middle of a frame.
  if (eng::AudioSource* sample = _takeCoin.Get()) {
    GameObject* go = sample->GetGameObject();
    while (coins_.size() < kMaxCoinSources) {
      GameObject* copy = Helper::Clone(go, go->Parent());
      eng::AudioSource* s = copy ? copy->GetComponent<eng::AudioSource>() : nullptr;
      // A failed copy would leave the pool size unchanged and the loop endless, so filling stops
      // here.
      if (!s) break;
      coins_.push_back(s);
    }
  }
  // Mute is written for both states, so a run started after sound was switched back on is heard
  // again.
  const bool mute = !SoundsOn();
  for (auto* r : {&_takeHelmet, &_takeCoin, &_takeUmbrella, &_takeX2, &_takeMagnet, &_takeNitro,
                  &_takeBreak, &_fly, &_nitro, &_break, &_dodge, &_star})
    if (eng::AudioSource* s = r->Get()) s->SetMute(mute);
  for (auto& r : coins_)
    if (eng::AudioSource* s = r.Get()) s->SetMute(mute);
}

// Here "nitro" and "break" name the pickup sounds, while in SetPlaying the same words pick the
// sources that are paused and resumed. An unknown name such as "muha" gives null and Play stays
// silent.
eng::AudioSource* PlayerSounds::Source(std::string_view sound) const {
  if (sound == "helmet") return _takeHelmet.Get();
  if (sound == "umbrella") return _takeUmbrella.Get();
  if (sound == "x2") return _takeX2.Get();
  if (sound == "magnite") return _takeMagnet.Get();
  if (sound == "nitro") return _takeNitro.Get();
  if (sound == "break") return _takeBreak.Get();
  if (sound == "fly") return _fly.Get();
  if (sound == "dodge") return _dodge.Get();
  if (sound == "star") return _star.Get();
  if (sound == "coin") return _takeCoin.Get();
  return nullptr;
}

void PlayerSounds::Play(std::string_view sound) {
  if (eng::Log::InfoEnabled()) Helper::Log(std::string("Play:").append(sound));
  if (!SoundsOn()) return;
  if (sound == "coin") {
    PlayTakeCoins();
    return;
  }
  if (eng::AudioSource* s = Source(sound)) {
    s->Stop();
    s->Play();
  }
}

void PlayerSounds::PlayTakeCoins() {
  // Taking the first idle source lets the sounds of quickly taken coins overlap instead of cutting
  // each other off.
  for (auto& r : coins_)
    if (eng::AudioSource* s = r.Get(); s && !s->IsPlaying()) {
      s->Play();
      return;
    }
  // All five busy: the sound is dropped.
}

void PlayerSounds::SetPlaying(std::string_view sound, bool play) {
  if (!SoundsOn()) return;
  eng::AudioSource* s = sound == "fly"     ? _fly.Get()
                        : sound == "nitro" ? _nitro.Get()
                        : sound == "break" ? _break.Get()
                                           : nullptr;
  if (!s) return;
  if (!play) {
    if (s->IsPlaying()) s->Pause();
  } else if (!s->IsPlaying()) {
    if (s->IsPaused())
      s->UnPause();
    else
      s->Play();
  }
}

// --- PlayerFxes -------------------------------------------------------------------------------

void PlayerFxes::Play(std::string_view what) {
  const eng::Ref<GameObject>* fx = what == "coin"       ? &_pickCoin
                                   : what == "helmet"   ? &_pickHelmet
                                   : what == "umbrella" ? &_pickUmbrella
                                   : what == "honey"    ? &_pickHoney
                                                        : nullptr;
  if (!fx) return;
  if (GameObject* g = fx->Get()) {
    // An effect still active from the last pickup would not notice a second activation, so it is
    // switched off first.
    g->SetActive(false);
    g->SetActive(true);
  }
}

void PlayerFxes::HideAll() {
  for (auto* r : {&_pickHoney, &_pickHelmet, &_pickUmbrella, &_pickCoin, &_dodgeEasy, &_dodgeNormal,
                  &_dodgeHard, &_lostHoney, &_iddqd})
    SetShown(*r, false);
}

// --- BeeView ----------------------------------------------------------------------------------

void BeeView::Awake() {
  GameObject& self = Go();
  bee_ = ChildNamed(self, "bee");
  // Templates may leave the worn items unset: they are found by name then.
  if (!Helmet) Helmet = ChildNamed(self, "helmet");
  if (!Umbrella) Umbrella = ChildNamed(self, "umbrella");
  if (!Suit) Suit = ChildNamed(self, "suit");
  SetShown(Helmet, false);
  SetShown(Umbrella, false);
  SetShown(Suit, false);

  // The handlers hold a reference, not this, because a box may report a touch after the view is
  // gone.
  eng::Ref<BeeView> me(this);
  auto hook = [&](const char* name, BeeColliderType type, bool exits) -> GameObject* {
    GameObject* box = ChildNamed(self, name);
    auto* trigger = box ? box->GetComponent<eng::BoxTrigger>() : nullptr;
    if (!trigger) return nullptr;
    // A BeeCollider already on the box keeps its own type; the type given here is set only on an
    // added one.
    auto* col = box->GetComponent<BeeCollider>();
    if (!col) {
      col = box->AddComponent<BeeCollider>();
      col->_type = type;
    }
    col->OnCollide = [me](BeeColliderType t, GameObject* o) {
      if (BeeView* v = me.Get()) v->OnCollide(t, o);
    };
    // Only the outer box reports exits, since it alone fills the contact list; a body exit would
    // drop a contact that is still near.
    if (exits)
      col->OnExit = [me](BeeColliderType t, GameObject* o) {
        if (BeeView* v = me.Get()) v->OnExit(t, o);
      };
    return box;
  };
  deadBox_ = hook("dead_box", BeeColliderType::Dead, false);
  maxBox_ = hook("max_box", BeeColliderType::Max, true);
  if (GameObject* d = deadBox_.Get()) beeSize_ = d->GetComponent<eng::BoxTrigger>()->Extents().x;
  if (GameObject* m = maxBox_.Get()) maxSize_ = m->GetComponent<eng::BoxTrigger>()->Extents().x;

  if (GameObject* over = eng::World::FindRoot("Over"))
    if (GameObject* w = ChildNamed(*over, "whop"))
      if (auto* img = w->GetComponent<eng::Image>()) {
        whop_ = img;
        img->CrossFadeAlpha(0, 0);
        img->SetEnabled(false);
      }
  if (GameObject* quad = ChildNamed(self, "Quad"))
    if (auto* r = quad->GetComponent<eng::MeshRenderer>()) {
      shadow_ = r;
      quad->SetActive(false);
    }
  collizions_.reserve(32);
  dodgesFx_.reserve(32);
}

void BeeView::Start() { MeasureCamera(); }

void BeeView::MeasureCamera() {
  // The flag is set only once a camera was found, so a missing one is looked for again on later
  // calls. With the camera at height 5 and the flyer at 2, 3 is kept.
  if (cameraMeasured_) return;
  eng::Camera* cam = MainCamera();
  if (!cam) return;
  // The scene places the camera relative to the flyer's start; that height
  // above the flyer is kept for the whole run.
  cameraY_ = cam->Go().Position().y - Go().Position().y;
  cameraMeasured_ = true;
}

eng::Camera* BeeView::MainCamera() {
  if (!camera_) camera_ = eng::Camera::Main();
  return camera_.Get();
}

void BeeView::SetRoadLimit(Vec2 hor, Vec2 vert) {
  roadHorLimit_ = hor;
  roadVertLimit_ = vert;
}

void BeeView::StartLive(float turbulent) {
  SetVisible(true);
  velocity_ = force_ = acc_ = Vec3{};
  Vec3 p = Go().LocalPosition();
  p.x = 0;
  Go().SetLocalPosition(p);
  SetHelmetVisible(false);
  if (eng::MeshRenderer* r = shadow_.Get()) r->Go().SetActive(true);
  turbulentParam_ = turbulent;
  // -1 means no turbulence; 0 would still count as running, because DoUpdate compares with -0.5.
  turbulentTime_ = -1;
  helmetSaves_ = 0;
  collizions_.clear();
  dodgesFx_.clear();
  // Effects and sounds are loaded on the first start and kept for later runs of the same flyer.
  if (!fxes_) {
    fxes_ = Helper::Load<PlayerFxes>("player_fx", GetGameObject());
    if (!fxes_) Helper::LogError("Flyer: no effect set \"player_fx\"");
  }
  if (!sounds_) {
    sounds_ = Helper::Load<PlayerSounds>("player_sounds", GetGameObject());
    if (!sounds_) Helper::LogError("Flyer: no sound set \"player_sounds\"");
  }
  if (PlayerFxes* f = fxes_.Get()) f->HideAll();
  if (PlayerSounds* s = sounds_.Get()) s->Setup();
}

void BeeView::SetHelmetVisible(bool on) { SetShown(Helmet, on); }
bool BeeView::HelmetVisible() const { return Helmet && Helmet->ActiveSelf(); }
bool BeeView::UmbrellaVis() const { return Umbrella && Umbrella->ActiveSelf(); }

void BeeView::SetUmbrellaVis(bool on) {
  SetShown(Umbrella, on);
  if (on)
    if (RunnerController* r = GameContext::Controller()) r->Achiev().UseUmbrella();
}

void BeeView::SetGodMode(float tm) {
  GameObject* iddqd = fxes_ ? fxes_->Iddqd() : nullptr;
  if (!iddqd) {
    Helper::LogError("Flyer: no \"iddqd\" effect, so no protection");
    return;
  }
  iddqd->SetActive(true);
  const double now = eng::Time::TimeSinceStart();
  // A pending protection is only ever lengthened. If it runs until 12.5, a call at 11 for 0.5
  // seconds leaves the end alone, while a call at 12 for 2.5 moves it to 14.5.
  godEnd_ = std::max(godWaitPending_ ? godEnd_ : now, now + tm);
  // One wait is enough: when it fires it reads the new end and waits for the rest.
  if (godWaitPending_) return;
  godWaitPending_ = true;
  ScheduleGodEnd(static_cast<float>(godEnd_ - now));
}

void BeeView::ScheduleGodEnd(float wait) {
  eng::Ref<BeeView> self(this);
  TweenWait::Create(wait, [self] {
    BeeView* v = self.Get();
    if (!v) return;
    const double left = v->godEnd_ - eng::Time::TimeSinceStart();
    // Asked to last longer while the wait ran: one more wait for the rest.
    if (left > 1e-4) {
      v->ScheduleGodEnd(static_cast<float>(left));
      return;
    }
    v->godWaitPending_ = false;
    if (GameObject* iddqd = v->fxes_ ? v->fxes_->Iddqd() : nullptr) iddqd->SetActive(false);
  });
}

bool BeeView::IsGodMode() const {
  // The effect's active state is the protection flag itself, so hiding the effect by other means
  // ends protection too.
  GameObject* iddqd = fxes_ ? fxes_->Iddqd() : nullptr;
  return iddqd && iddqd->ActiveSelf();
}

float BeeView::Pos() const { return Go().Position().z; }
Vec3 BeeView::Position() const { return Go().Position(); }

void BeeView::DoUpdate(float dt) {
  if (turbulentTime_ > -0.5f) {
    // While turbulence lasts the steering force is thrown away, so the joystick has no effect on
    // the flyer.
    force_ = Vec3{};
    turbulentTime_ -= dt;
    // A timer below 0 jumps to -1, since a small negative value would still pass the -0.5 test
    // above.
    if (turbulentTime_ < 0) turbulentTime_ = -1;
  }
  acc_ = force_ / mass_;

  velocity_.x = flyer_motion::Accelerate(velocity_.x, acc_.x, dt);
  velocity_.y = flyer_motion::Accelerate(velocity_.y, acc_.y, dt);

  Vec3 p = Go().LocalPosition() + velocity_ * dt;
  const float maxLen = roadHorLimit_.y;
  // Distance from the local origin is capped at the upper horizontal limit. With a limit of 3, (3,
  // 4, 0) has length 5 and is scaled by 0.6 to (1.8, 2.4, 0), keeping its direction.
  if (const float len = p.Length(); len > maxLen && len > 0) p = p * (maxLen / len);
  p.x = flyer_motion::DrawBack(p.x, roadHorLimit_.x, roadHorLimit_.y, velocity_.x, dt);
  p.y = flyer_motion::DrawBack(p.y, roadVertLimit_.x, roadVertLimit_.y, velocity_.y, dt);
  Go().SetLocalPosition(p);

  // The run may step the flyer in the frame it is created, before its
  // Start: the camera must be measured before it is first moved.
  MeasureCamera();
  eng::Camera* cam = MainCamera();
  if (cam) {
    const Vec3 world = Go().Position();
    Vec3 c = cam->Go().Position();
    // With an elasticity of 5 and a step of 0.02, t is 0.1, so the camera covers a tenth of the
    // remaining way. Its z is left alone. Without FollowCamera it settles at x 0 and the measured
    // height.
    const float t = CameraElastic * dt;
    c.x = Lerp(c.x, FollowCamera ? world.x : 0.0f, t);
    c.y = Lerp(c.y, FollowCamera ? cameraY_ + world.y : cameraY_, t);
    cam->Go().SetPosition(c);
  }

  // The nitro trail streams from the flyer's tail wherever it steers.
  if (GameContext* ctx = GameContext::Instance)
    if (GameObject* nitro = ctx->NitroFx.Get()) {
      const Vec3 tail = Go().Position() + Vec3{0, 0, kNitroTail};
      nitro->SetPosition(tail);
    }

  if (flyer_motion::Idle(force_.SqrLength())) {
    velocity_.x = flyer_motion::Damp(velocity_.x, dt);
    velocity_.y = flyer_motion::Damp(velocity_.y, dt);
    velocity_.z = flyer_motion::Damp(velocity_.z, dt);
  }

  const bool turbulence = turbulentTime_ > -0.5f;
  if (GameObject* model = bee_.Get()) {
    eng::Quat q = model->LocalRotation();
    // The model banks against its sideways speed: a velocity of 2 gives a z of about -0.07. In
    // turbulence z is left as it is, so that the spin tween is not overwritten.
    if (!turbulence) q.z = -0.034906585f * velocity_.x;
    q.x = Lerp(q.x, BeeController::Break ? -0.43633232f : 0.0f, 2 * dt);
    model->SetLocalRotation(q);
    if (cam && !turbulence) {
      eng::Quat cq = cam->Go().LocalRotation();
      // The camera rolls half as far as the model, so -0.07 there becomes a target of -0.035 here.
      cq.z = Lerp(cq.z, FollowCamera ? q.z / 2 : 0.0f, 5 * dt);
      cam->Go().SetLocalRotation(cq);
    }
  }
}

// --- PlayerLoader -----------------------------------------------------------------------------

void PlayerLoader::Awake() { loader_ = this; }

// Copied on each update, so a change to the loader's settings reaches a flyer already in play.
void PlayerLoader::Update() {
  if (BeeView* v = view_.Get()) {
    v->FollowCamera = _followCamera;
    v->CameraElastic = _cameraElastic;
  }
}

BeeView* PlayerLoader::Load(const std::string& id) {
  if (BeeView* old = view_.Get()) {
    // Hidden at once so its boxes stop touching anything this frame.
    old->Go().SetActive(false);
    GameObject::Destroy(old->GetGameObject());
  }
  // Cleared before loading, so a missing template leaves no view rather than the one being
  // destroyed.
  view_.Reset();
  const std::string path = res_path::In(res_path::kCars, id);
  GameObject* copy = Helper::Instantiate(path, GetGameObject());
  if (!copy) {
    Helper::LogError("Flyer template missing: " + path);
    return nullptr;
  }
  copy->SetLocalPosition(Vec3{});
  copy->SetActive(true);
  BeeView* view = copy->GetComponent<BeeView>();
  if (!view) view = copy->AddComponent<BeeView>();
  view->SetRoadLimit(_roadHorizontalMinMax, _roadVerticalMinMax);
  view->FollowCamera = _followCamera;
  view->CameraElastic = _cameraElastic;
  view_ = view;
  return view;
}

// --- BeeController ----------------------------------------------------------------------------

BeeController::~BeeController() {
  // The flyer's object may outlive its controller by a frame: it must not call back.
  if (BeeView* v = view_.Get()) v->OnTakeBonus = nullptr;
}

void BeeController::Setup(const std::string& flyer) {
  const FlyerModel* model = DataStorage::GetBug(flyer);
  if (!model) {
    Helper::LogError("Flyer \"" + flyer + "\" is not in the catalogue; flying " +
                     std::string(DataStorage::Flyers[0]));
    model = DataStorage::GetBug(DataStorage::Flyers[0]);
  }
  if (model) params_ = *model;
  // The catalogue id wins; the requested name is used when that id is empty or no entry was found
  // at all.
  const std::string id = model ? model->id.empty() ? flyer : model->id : flyer;
  if (id != prefab_ || !view_) {
    PlayerLoader* loader = PlayerLoader::Loader();
    if (!loader) {
      // Scenes are expected to carry one; a run without it still gets a flyer.
      Helper::LogWarning("No PlayerLoader in the scene; adding one");
      loader = GameObject::Create("PlayerLoader")->AddComponent<PlayerLoader>();
    }
    view_ = loader->Load(id);
    // Recorded even if loading failed; the empty view_ still makes the next Setup try again.
    prefab_ = id;
    if (BeeView* v = view_.Get()) {
      // The handler asks the owner for its controller at call time, so it holds no pointer to this
      // one.
      RunnerController* owner = owner_;
      v->OnTakeBonus = [owner](BonusType b) { owner->Bee().OnTakeBonus(b); };
    }
  }
}

void BeeController::GameStart() {
  // These flags are static and would otherwise carry over from the last run.
  Break = false;
  Nitro = false;
  startSpeed_ = params_.start_speed;
  maxSpeed_ = params_.max_speed;
  minSpeed_ = params_.min_speed;
  acc_ = params_.acc;
  break_ = params_.acc_break;
  nitro_ = params_.nitro;
  rainHandling_ = params_.rain_handling;
  // kHandlingBoost scales the dry and umbrella handling; the plain rain handling is used as given.
  umbrellaHandlig_ = params_.umbrella_handling * flyer_motion::kHandlingBoost;
  handling_ = params_.handling * flyer_motion::kHandlingBoost;
  turbulent_ = params_.turbulent;
  velocity_ = startSpeed_;
  if (BeeView* v = view_.Get()) v->StartLive(turbulent_);
}

float BeeController::Handling() const {
  if (!RainOn()) return handling_;
  const BeeView* view = view_.Get();
  return view && view->UmbrellaVis() ? umbrellaHandlig_ : rainHandling_;
}

void BeeController::DoUpdate(float dt) {
  BeeView* view = view_.Get();
  const bool rainNow = RainOn();
  // rain_ remembers rain seen in an earlier step, so the umbrella is taken off once when the rain
  // stops, not in every dry step.
  if (rainNow) rain_ = true;
  if (rain_ && !rainNow) {
    rain_ = false;
    if (view) view->SetUmbrellaVis(false);  // the umbrella ends with the rain
  }
  const float handling = Handling();
  if (view)
    view->SetForce(Vec3{flyer_motion::Force(handling, JoystickAxes::AxeX),
                        flyer_motion::Force(handling, JoystickAxes::AxeY), 0});

  // Break wins when both flags are set. Nitro has no upper limit: from 20, a nitro of 10 over 0.02
  // seconds gives 20.2. If the maximum is 20, the first step without nitro clamps the speed back
  // to at most 20.
  if (Break)
    velocity_ = eng::math::Clamp(velocity_ - break_ * dt, minSpeed_, maxSpeed_);
  else if (Nitro)
    velocity_ += nitro_ * dt;
  else
    velocity_ = eng::math::Clamp(velocity_ + acc_ * dt, minSpeed_, maxSpeed_);

  owner_->Achiev().SetVelocity(velocity_);
  if (view) view->DoUpdate(dt);
  if (Break) owner_->Achiev().DoBreak(1);
  if (Nitro) owner_->Achiev().UseNitro(dt);
}

void BeeController::GameOver() { SetVisible(false); }

bool BeeController::Visible() const {
  BeeView* v = view_.Get();
  return v && v->Visible();
}

void BeeController::SetVisible(bool on) {
  if (BeeView* v = view_.Get()) v->SetVisible(on);
}

float BeeController::Pos() const {
  BeeView* v = view_.Get();
  return v ? v->Pos() : 0.0f;
}

Vec3 BeeController::Position() const {
  BeeView* v = view_.Get();
  return v ? v->Position() : Vec3{};
}

PlayerSounds* BeeController::Sounds() const {
  BeeView* v = view_.Get();
  return v ? v->Sounds() : nullptr;
}

void BeeController::ShowIDDQD(float add) {
  // The 2.5 seconds are a base: asking for 0.5 gives 3 seconds, unless a longer protection is
  // already running.
  if (BeeView* v = view_.Get()) v->SetGodMode(add + 2.5f);
}

void BeeController::OnTakeBonus(BonusType bonus) {
  BeeView* view = view_.Get();
  // Only the helmet and umbrella also change what the flyer wears, which OnFinishBonus undoes.
  // Coin, nitro, break and star go straight to the owner.
  switch (bonus) {
    case BonusType::Coin:
      owner_->TakeCoin();
      break;
    case BonusType::Helmet:
      owner_->Bonuses().TakeBonus(BonusType::Helmet);
      if (view) view->SetHelmetVisible(true);
      break;
    case BonusType::Magnet:
      owner_->Bonuses().TakeBonus(BonusType::Magnet);
      break;
    case BonusType::X2:
      owner_->Bonuses().TakeBonus(BonusType::X2);
      break;
    case BonusType::Umbrella:
      owner_->Bonuses().TakeBonus(BonusType::Umbrella);
      if (view) view->SetUmbrellaVis(true);
      break;
    case BonusType::Nitro:
      owner_->TakeNitro();
      break;
    case BonusType::Break:
      owner_->TakeBreak();
      break;
    case BonusType::Star:
      owner_->TakeStar();
      break;
    case BonusType::Any:
    case BonusType::Last:
      break;
  }
}

void BeeController::OnFinishBonus(BonusType bonus) {
  BeeView* view = view_.Get();
  if (!view) return;
  // Only worn items need undoing; the other kinds leave nothing on the flyer.
  if (bonus == BonusType::Umbrella)
    view->SetUmbrellaVis(false);
  else if (bonus == BonusType::Helmet)
    view->SetHelmetVisible(false);
}

// One reset entry for each class whose static members are defined above.
const eng::ResetEntry kFlyerReset{"run.flyer", reset_layer::kRun, &BeeController::ResetForTests};
const eng::ResetEntry kJoystickReset{"run.joystick", reset_layer::kRun,
                                     &JoystickAxes::ResetForTests};
const eng::ResetEntry kPlayerLoaderReset{"run.player_loader", reset_layer::kRun,
                                         &PlayerLoader::ResetForTests};

}  // namespace kelvo
