#pragma once
// The road's moving content: blocks of traffic placed along a level, the
// obstacle slots inside them with their vehicles and pickups, roadside
// chunks with interchangeable variants and blinking lights.
//
// The flyer never moves forward: blocks, and with them their vehicles, move
// toward it along world z. Pickups are vehicle views too, told apart by
// their type and object name.
#include <vector>

#include "app/game_component.hpp"
#include "data/cars.hpp"
#include "data/enums.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace kelvo {

class ObstacleView;
class BlockView;

/// Makes `Light` blink; vehicles carry two for their turn signals.
class LightBlinker : public eng::ComponentT<LightBlinker, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "LightBlinker";
  float BlinkPeriod = 0.3f;  ///< seconds between toggles
  eng::Ref<eng::GameObject> Light;
  static auto Fields() {
    return std::tuple{eng::Field("BlinkPeriod", &LightBlinker::BlinkPeriod),
                      eng::Field("Light", &LightBlinker::Light)};
  }
  void Update() override;

 private:
  float tm_ = 0;  // seconds to the next toggle; a new blinker toggles at once
};

/// One vehicle or pickup on the road.
class CarView : public eng::ComponentT<CarView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "CarView";
  /// Type set on the template (the arcade road reads it for coins).
  kelvo::CarType _carType = kelvo::CarType::Default;
  /// Shown once the vehicle speeds up (a siren, say).
  eng::Ref<eng::GameObject> _special;
  static auto Fields() {
    return std::tuple{eng::Field("_carType", &CarView::_carType),
                      eng::Field("_special", &CarView::_special)};
  }

  /// Remembers the catalogue model this view was made from.
  void Setup(const CarModel& model);
  /// Moves the view to world position `pos` and stops any flight to the flyer.
  void Setup(eng::Vec3 pos);
  /// One frame: headlights by hour, then either the flight to the flyer or
  /// the drive toward it (`velZ` along the road, `velX` sideways, held at
  /// the lane line `line`), turn signals, and the special object once the
  /// vehicle speeds up.
  void DoUpdate(float dt, float velZ, float velX, float line);
  /// The same, for a caller that has just read the view's world position.
  void DoUpdate(float dt, float velZ, float velX, float line, eng::Vec3 pos);

  /// World position along the road.
  float Pos() const;
  eng::Vec3 Position() const;
  /// The model's type, Default for a hand-placed view.
  kelvo::CarType CarType() const { return hasModel_ ? model_.Type : kelvo::CarType::Default; }
  /// The type set on the template.
  kelvo::CarType Type() const { return _carType; }
  const CarModel* Model() const { return hasModel_ ? &model_ : nullptr; }

  /// The template's electricity effect ("fx_lighting") exists and is shown.
  bool IsLectricity() const;
  void SetLightsVis(bool on);
  void RunSpecial();
  /// Pauses or resumes the vehicle's own sound (only while sounds are on).
  void SetSoundPause(bool pause);
  /// Mutes the vehicle's own sound when sounds are off.
  void UpdateSound();

  /// Flying to the flyer (the magnet pulls pickups).
  bool IsFly() const { return static_cast<bool>(player_); }
  /// Starts flying to `player` unless already flying.
  void FlyToPlayer(eng::GameObject* player);

  /// Headlights on by night, off by day; touches them only when the side of
  /// the hour changed since the last call.
  void SyncLights();

  std::size_t LightCount() const { return lights_.size(); }
  eng::GameObject* LeftSignal() const { return left_.Get(); }
  eng::GameObject* RightSignal() const { return right_.Get(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ObstacleView;
  void Drive(float dt, float velZ, float velX, float line, const eng::Vec3* pos);
  void ShowSignal(int side);

  CarModel model_;
  bool hasModel_ = false;
  std::vector<eng::Ref<eng::GameObject>> lights_;
  int lightsOn_ = -1;  // what the headlights were last set to; -1 before the first frame
  int signal_ = 0;     // the turn signal last shown: 1 left, -1 right, 0 none
  eng::Ref<eng::GameObject> left_, right_;
  eng::Ref<eng::GameObject> lectricity_;
  eng::Ref<eng::GameObject> player_;
  eng::Ref<ObstacleView> slot_;  // the slot carrying this vehicle, if any
};

/// A slot inside a block: a hand-placed vehicle (`Default`) or a random
/// catalogue model of `_carType`, that may speed up or change lane as the
/// flyer nears.
class ObstacleView : public eng::ComponentT<ObstacleView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ObstacleView";
  kelvo::CarType _carType = kelvo::CarType::Default;
  float _accDist = -1000;   ///< road position below which the vehicle speeds up
  float _acc = 0;           ///< extra speed toward the flyer once sped up
  float _sideDist = -1000;  ///< road position below which the vehicle changes lane
  float _sideVel = 0;       ///< sideways speed of the lane change (sign: direction)
  float _sidePos = 0;       ///< target sideways position of the lane change
  static auto Fields() {
    return std::tuple{eng::Field("_carType", &ObstacleView::_carType),
                      eng::Field("_accDist", &ObstacleView::_accDist),
                      eng::Field("_acc", &ObstacleView::_acc),
                      eng::Field("_sideDist", &ObstacleView::_sideDist),
                      eng::Field("_sideVel", &ObstacleView::_sideVel),
                      eng::Field("_sidePos", &ObstacleView::_sidePos)};
  }

  void DoUpdate(float dt);
  kelvo::CarType CarType() const { return _carType; }
  CarView* Car() const { return car_.Get(); }
  void CarsSoundPause(bool pause);
  /// The slot's vehicle speeds up or changes lane at some point.
  bool CanMove() const;
  /// Something about the slot that its block keeps in its lists changed
  /// (shown, hidden, its vehicle placed or pulled by the magnet).
  void LayoutChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BlockView;
  /// Draws catalogue models of the slot's type until one has a template.
  void SpawnFromCatalogue();
  eng::Ref<CarView> car_;
  eng::Ref<BlockView> block_;  // set by the block that lists this slot
};

/// A piece of a level: a row of slots that moves toward the flyer.
class BlockView : public eng::ComponentT<BlockView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BlockView";
  float _speed = 6;  ///< the traffic's own speed toward the flyer
  static auto Fields() { return std::tuple{eng::Field("_speed", &BlockView::_speed)}; }

  /// Moves the block by (_speed + playerSpeed)·dt toward the flyer, then
  /// runs every shown slot whose vehicle moves by itself; hidden slots and
  /// the vehicles that only ride along stand still (their headlights still
  /// follow the hour).
  void DoUpdate(float dt, float playerSpeed);
  /// Appends every slot of `type` to `list` and hides it.
  void GetObstacles(kelvo::CarType type, std::vector<ObstacleView*>& list);
  void CarsSoundPause(bool pause);
  float Pos() const;
  std::size_t ObstacleCount() const { return obstacles_.size(); }
  ObstacleView* Obstacle(std::size_t i) const { return obstacles_[i].Get(); }

  /// Lists the slots again before the next update.
  void LayoutChanged() { listed_ = false; }

  void Awake() override;
  void OnEnable() override;

  /// How far ahead of the flyer (z = 0) and behind it a block's contents keep
  /// their trigger boxes in the overlap step, in metres. Beyond that nothing
  /// of the block can touch the flyer's boxes, so they rest.
  static constexpr float kTriggerAhead = 80.0f;
  static constexpr float kTriggerBehind = 40.0f;
  bool TriggersAwake() const { return triggersAwake_; }

 private:
  void WakeTriggers(bool awake);
  /// Splits the shown slots into those that move and those whose vehicles
  /// only ride along.
  void ListSlots();

  std::vector<eng::Ref<ObstacleView>> obstacles_;  // in hierarchy order
  struct Rider {
    eng::Ref<ObstacleView> slot;
    eng::Ref<CarView> car;
  };
  std::vector<eng::Ref<ObstacleView>> movers_;  // shown slots updated every frame
  std::vector<Rider> riders_;                   // the other shown slots
  int ridersLights_ = -1;                       // the headlights' side last given to the riders
  bool listed_ = false;
  bool triggersAwake_ = true;
};

/// A roadside piece whose look is one of several variants.
class RoadChunk : public eng::ComponentT<RoadChunk, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "RoadChunk";
  std::vector<eng::Ref<eng::GameObject>> Nodes{eng::Ref<eng::GameObject>{}};
  static auto Fields() { return std::tuple{eng::Field("Nodes", &RoadChunk::Nodes)}; }

  /// World position along the road; setting it changes only that coordinate.
  float Pos() const;
  void SetPos(float z);
  /// Shows one uniformly chosen variant and hides the others.
  void Randomize();
};

/// Registers the traffic components with the component registry.
void RegisterTrafficComponents();

}  // namespace kelvo
