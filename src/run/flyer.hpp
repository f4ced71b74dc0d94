#pragma once
// The flyer: its forward speed and steering (BeeController, a plain object of
// the run controller), its scene object with lateral motion, attitude, camera
// follow, worn items and contacts (BeeView), the loader that creates it from
// its template (PlayerLoader), and its sound and effect sets.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_component.hpp"
#include "data/enums.hpp"
#include "data/flyers.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "run/flyer_motion.hpp"

namespace eng {
class AudioSource;
class Camera;
class Image;
class MeshRenderer;
}  // namespace eng

namespace kelvo {

class RunnerController;
class BeeView;
class CarView;

/// The steering axes shared by the whole game (-1..1): the HUD's stick and
/// the arrow keys write them, the flyer reads them.
struct JoystickAxes {
  static float AxeX;
  static float AxeY;
  static void ResetForTests() { AxeX = AxeY = 0; }
};

/// The flyer's sound set ("player_sounds"), created under the flyer.
class PlayerSounds : public eng::ComponentT<PlayerSounds, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "PlayerSounds";
  static constexpr std::size_t kMaxCoinSources = 5;
  eng::Ref<eng::AudioSource> _takeHelmet, _takeCoin, _takeUmbrella, _takeX2, _takeMagnet,
      _takeNitro, _takeBreak, _fly, _nitro, _break, _dodge, _star;
  static auto Fields() {
    return std::tuple{eng::Field("_takeHelmet", &PlayerSounds::_takeHelmet),
                      eng::Field("_takeCoin", &PlayerSounds::_takeCoin),
                      eng::Field("_takeUmbrella", &PlayerSounds::_takeUmbrella),
                      eng::Field("_takeX2", &PlayerSounds::_takeX2),
                      eng::Field("_takeMagnet", &PlayerSounds::_takeMagnet),
                      eng::Field("_takeNitro", &PlayerSounds::_takeNitro),
                      eng::Field("_takeBreak", &PlayerSounds::_takeBreak),
                      eng::Field("_fly", &PlayerSounds::_fly),
                      eng::Field("_nitro", &PlayerSounds::_nitro),
                      eng::Field("_break", &PlayerSounds::_break),
                      eng::Field("_dodge", &PlayerSounds::_dodge),
                      eng::Field("_star", &PlayerSounds::_star)};
  }

  /// Mutes or unmutes every source by the sound option.
  void Setup();
  /// Plays a one-shot by name ("coin", "helmet", "umbrella", "x2", "magnite",
  /// "nitro", "break", "fly", "dodge", "star"); other names do nothing.
  void Play(std::string_view sound);
  /// A coin sound from the pool of five (filled by Setup); dropped when all five are busy.
  void PlayTakeCoins();
  /// Continuous sounds "fly", "nitro" and "break": start unless playing, or pause.
  void SetPlaying(std::string_view sound, bool play);
  std::size_t CoinPoolSize() const { return coins_.size(); }
  eng::AudioSource* Source(std::string_view sound) const;

  void Awake() override;

 private:
  std::vector<eng::Ref<eng::AudioSource>> coins_;
};

/// The flyer's effect set ("player_fx"), created under the flyer.
class PlayerFxes : public eng::ComponentT<PlayerFxes, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "PlayerFxes";
  eng::Ref<eng::GameObject> _pickHoney, _pickHelmet, _pickUmbrella, _pickCoin, _dodgeEasy,
      _dodgeNormal, _dodgeHard, _lostHoney, _iddqd;
  static auto Fields() {
    return std::tuple{eng::Field("_pickHoney", &PlayerFxes::_pickHoney),
                      eng::Field("_pickHelmet", &PlayerFxes::_pickHelmet),
                      eng::Field("_pickUmbrella", &PlayerFxes::_pickUmbrella),
                      eng::Field("_pickCoin", &PlayerFxes::_pickCoin),
                      eng::Field("_dodgeEasy", &PlayerFxes::_dodgeEasy),
                      eng::Field("_dodgeNormal", &PlayerFxes::_dodgeNormal),
                      eng::Field("_dodgeHard", &PlayerFxes::_dodgeHard),
                      eng::Field("_lostHoney", &PlayerFxes::_lostHoney),
                      eng::Field("_iddqd", &PlayerFxes::_iddqd)};
  }
  /// Restarts the pick effect of "coin", "helmet", "umbrella" or "honey".
  void Play(std::string_view what);
  void HideAll();
  eng::GameObject* DodgeEasy() const { return _dodgeEasy.Get(); }
  eng::GameObject* DodgeNormal() const { return _dodgeNormal.Get(); }
  eng::GameObject* DodgeHard() const { return _dodgeHard.Get(); }
  eng::GameObject* Iddqd() const { return _iddqd.Get(); }
};

/// The flyer's scene object.
class BeeView : public eng::ComponentT<BeeView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BeeView";
  eng::Ref<eng::GameObject> Helmet, Umbrella, Suit;
  bool FollowCamera = true;
  float CameraElastic = 320;
  static auto Fields() {
    return std::tuple{
        eng::Field("Helmet", &BeeView::Helmet), eng::Field("Umbrella", &BeeView::Umbrella),
        eng::Field("Suit", &BeeView::Suit), eng::Field("FollowCamera", &BeeView::FollowCamera),
        eng::Field("CameraElastic", &BeeView::CameraElastic)};
  }

  /// Fired when a pickup is touched.
  std::function<void(BonusType)> OnTakeBonus;

  /// Readies the object for a run: shown, at rest in the middle, helmet off.
  void StartLive(float turbulent);
  /// Lateral motion, attitude and camera for one frame (`force` is the steering force).
  void DoUpdate(float dt);
  void Die() { SetVisible(false); }
  void SetRoadLimit(eng::Vec2 hor, eng::Vec2 vert);
  /// The range of the local position across the road (min, max).
  eng::Vec2 RoadHorLimit() const { return roadHorLimit_; }
  void SetHelmetVisible(bool on);
  bool HelmetVisible() const;
  bool UmbrellaVis() const;
  /// Putting the umbrella on counts as umbrella use.
  void SetUmbrellaVis(bool on);
  /// Protection for `tm` seconds (the effect set's "iddqd" shown meanwhile).
  /// Overlapping calls make one period that ends at the latest end asked for,
  /// with one wait pending at a time however often it is called.
  void SetGodMode(float tm);
  bool IsGodMode() const;
  /// Waits pending for the end of protection (at most one).
  bool GodWaitPending() const { return godWaitPending_; }

  // --- contacts ---------------------------------------------------------------
  void OnCollide(BeeColliderType fromType, eng::GameObject* other);
  void OnExit(BeeColliderType fromType, eng::GameObject* other);
  /// The vehicle view on `other` or its nearest ancestor that has one.
  static CarView* GetCar(eng::GameObject* other);
  void HideColliderView(eng::GameObject* other);
  /// The closeness of a passing box: 1 touching the body, 0 touching the outer box.
  float Closeness(eng::GameObject* other) const;

  void SetForce(eng::Vec3 f) { force_ = f; }
  eng::Vec3 Force() const { return force_; }
  eng::Vec3 Velocity() const { return velocity_; }
  void SetVelocity(eng::Vec3 v) { velocity_ = v; }
  float TurbulentTime() const { return turbulentTime_; }
  float BeeSize() const { return beeSize_; }
  float MaxSize() const { return maxSize_; }
  float Pos() const;
  eng::Vec3 Position() const;
  PlayerSounds* Sounds() const { return sounds_.Get(); }
  PlayerFxes* Fxes() const { return fxes_.Get(); }
  eng::GameObject* Model() const { return bee_.Get(); }
  std::size_t ContactCount() const { return collizions_.size(); }
  /// Crashes the helmet absorbed since the run started.
  int HelmetSaves() const { return helmetSaves_; }
  /// The dodge effect on show for a contact, or null.
  eng::GameObject* DodgeFxFor(eng::GameObject* other) const;

  void Awake() override;
  void Start() override;

 private:
  void PlayWhop();
  eng::Camera* MainCamera();
  void MeasureCamera();
  bool InContacts(eng::GameObject* o) const;
  void RemoveContact(eng::GameObject* o);

  eng::Ref<eng::GameObject> bee_;
  eng::Ref<PlayerFxes> fxes_;
  double godEnd_ = 0;            // game time at which the protection ends
  bool godWaitPending_ = false;  // the one wait of the current period
  void ScheduleGodEnd(float wait);
  eng::Ref<PlayerSounds> sounds_;
  eng::Ref<eng::GameObject> deadBox_, maxBox_;
  eng::Ref<eng::MeshRenderer> shadow_;
  eng::Ref<eng::Image> whop_;
  eng::Ref<eng::Camera> camera_;
  float mass_ = flyer_motion::kMass;
  eng::Vec3 acc_{}, force_{}, velocity_{};
  float beeSize_ = 0, maxSize_ = 0;
  float cameraY_ = 0;
  bool cameraMeasured_ = false;
  float turbulentTime_ = -1;
  float turbulentParam_ = 0;
  int helmetSaves_ = 0;
  eng::Vec2 roadHorLimit_{-flyer_motion::kDefaultRoadLimit, flyer_motion::kDefaultRoadLimit};
  eng::Vec2 roadVertLimit_{-flyer_motion::kDefaultRoadLimit, flyer_motion::kDefaultRoadLimit};
  std::vector<eng::Ref<eng::GameObject>> collizions_;
  std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<eng::GameObject>>> dodgesFx_;
};

/// Creates the flyer's object from "cars/" + flyer id and holds the road
/// limits and camera settings. Present in the run scenes and the menu.
class PlayerLoader : public eng::ComponentT<PlayerLoader, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "PlayerLoader";
  eng::Vec2 _roadHorizontalMinMax{-flyer_motion::kDefaultRoadLimit,
                                  flyer_motion::kDefaultRoadLimit};
  eng::Vec2 _roadVerticalMinMax{-flyer_motion::kDefaultRoadLimit, flyer_motion::kDefaultRoadLimit};
  bool _followCamera = true;
  float _cameraElastic = 320;
  static auto Fields() {
    return std::tuple{eng::Field("_roadHorizontalMinMax", &PlayerLoader::_roadHorizontalMinMax),
                      eng::Field("_roadVerticalMinMax", &PlayerLoader::_roadVerticalMinMax),
                      eng::Field("_followCamera", &PlayerLoader::_followCamera),
                      eng::Field("_cameraElastic", &PlayerLoader::_cameraElastic)};
  }
  static PlayerLoader* Loader() { return loader_.Get(); }
  BeeView* View() const { return view_.Get(); }
  /// Replaces the flyer's object with a copy of "cars/" + id; null (logged) when missing.
  BeeView* Load(const std::string& id);

  void Awake() override;
  void Update() override;
  static void ResetForTests() { loader_.Reset(); }

 private:
  static eng::Ref<PlayerLoader> loader_;
  eng::Ref<BeeView> view_;
};

/// The flyer's run state: speed, steering force and reactions to bonuses.
class BeeController {
 public:
  /// Brake requested this frame (the HUD) and not switched off by an empty gauge.
  static bool Break;
  /// Nitro requested this frame (the HUD) and still burning.
  static bool Nitro;

  explicit BeeController(RunnerController* owner) : owner_(owner) {}
  ~BeeController();
  BeeController(const BeeController&) = delete;
  BeeController& operator=(const BeeController&) = delete;

  /// Takes the flyer's model; loads its object when the flyer changed.
  void Setup(const std::string& flyer);
  void GameStart();
  void DoUpdate(float dt);
  void GameOver();
  bool Visible() const;
  void SetVisible(bool v);
  float CurVel() const { return velocity_; }
  void SetCurVel(float v) { velocity_ = v; }
  void SetStartSpeed() { velocity_ = startSpeed_; }
  float GetDodgeScore() const { return params_.dodge_score; }
  /// The handling steering uses now: dry, or in rain with or without the umbrella.
  float Handling() const;
  const FlyerModel& Params() const { return params_; }
  float Pos() const;
  eng::Vec3 Position() const;
  PlayerSounds* Sounds() const;
  BeeView* View() const { return view_.Get(); }
  /// Protection after a continue: add + 2.5 seconds.
  void ShowIDDQD(float add);
  void OnTakeBonus(BonusType bonus);
  void OnFinishBonus(BonusType bonus);
  bool Rain() const { return rain_; }
  static void ResetForTests() { Break = Nitro = false; }

 private:
  RunnerController* owner_;
  eng::Ref<BeeView> view_;
  FlyerModel params_;
  float velocity_ = 0;
  std::string prefab_;
  float startSpeed_ = 0, maxSpeed_ = 0, minSpeed_ = 0;
  float acc_ = 0, break_ = 0, nitro_ = 0;
  float turbulent_ = 0;
  float rainHandling_ = 0, umbrellaHandlig_ = 0, handling_ = 0;
  bool rain_ = false;
};

}  // namespace kelvo
