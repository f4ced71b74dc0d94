#include "run/traffic.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "app/helper.hpp"
#include "app/options.hpp"
#include "app/resource_paths.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/animation.hpp"
#include "run/world_dressing.hpp"

namespace kelvo {

using eng::GameObject;
using eng::Vec3;
using eng::math::Approx;

namespace {

bool TrafficSoundsOn() { return !Options::Instance || Options::Instance->SoundsOn; }

std::string CarTypeName(kelvo::CarType t) {
  auto i = static_cast<std::size_t>(t);
  const auto& names = eng::EnumNames<kelvo::CarType>::names;
  return i < names.size() ? std::string(names[i]) : std::to_string(i);
}

// Every object named `name` below `root` (not `root` itself) that has a T.
template <class T, class Fn>
void ForEachNamed(GameObject& root, std::string_view name, Fn&& fn) {
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    GameObject* ch = root.Child(i);
    if (ch->Name() == name)
      if (auto* c = ch->GetComponent<T>()) fn(*ch, *c);
    ForEachNamed<T>(*ch, name, fn);
  }
}

}  // namespace

// --- LightBlinker ---------------------------------------------------------------------------

void LightBlinker::Update() {
  tm_ -= eng::Time::DeltaTime();
  if (tm_ >= 0) return;
  tm_ = BlinkPeriod;
  if (GameObject* l = Light.Get()) l->SetActive(!l->ActiveSelf());
}

// --- CarView ------------------------------------------------------------------------------------

void CarView::Awake() {
  lights_.clear();
  lightsOn_ = -1;
  ForEachNamed<eng::Component>(Go(), "light", [&](GameObject& g, eng::Component&) {
    if (g.GetComponent<eng::MeshRenderer>() || g.GetComponent<eng::SpriteRenderer>())
      lights_.push_back(&g);
  });
  // The turn signals count only as a pair, each with its blinker.
  GameObject* left = Go().FindDeep("left");
  GameObject* right = Go().FindDeep("right");
  if (left && left != GetGameObject() && left->GetComponent<LightBlinker>()) {
    left_ = left;
    left->SetActive(false);
  }
  if (right && right != GetGameObject() && right->GetComponent<LightBlinker>()) {
    right_ = right;
    right->SetActive(false);
  }
  lectricity_.Reset();
  ForEachNamed<eng::ParticleEmitter>(Go(), "fx_lighting",
                                     [&](GameObject& g, eng::ParticleEmitter&) {
                                       if (!lectricity_) lectricity_ = &g;
                                     });
  signal_ = 0;
  if (GameObject* s = _special.Get()) s->SetActive(false);
  UpdateSound();
}

void CarView::Setup(const CarModel& model) {
  model_ = model;
  hasModel_ = true;
}

void CarView::Setup(Vec3 pos) {
  Go().SetPosition(pos);
  player_.Reset();
  if (ObstacleView* slot = slot_.Get()) slot->LayoutChanged();
}

void CarView::OnEnable() {
  if (ObstacleView* slot = slot_.Get()) slot->LayoutChanged();
}

void CarView::OnDisable() {
  if (ObstacleView* slot = slot_.Get()) slot->LayoutChanged();
}

float CarView::Pos() const { return Go().Position().z; }
Vec3 CarView::Position() const { return Go().Position(); }

bool CarView::IsLectricity() const {
  GameObject* fx = lectricity_.Get();
  return fx && fx->ActiveInHierarchy();
}

void CarView::SetLightsVis(bool on) {
  for (auto& l : lights_)
    if (GameObject* g = l.Get()) g->SetActive(on);
}

void CarView::RunSpecial() {
  if (GameObject* s = _special.Get()) s->SetActive(true);
}

void CarView::UpdateSound() {
  if (auto* src = GetComponent<eng::AudioSource>()) src->SetMute(!TrafficSoundsOn());
}

void CarView::SetSoundPause(bool pause) {
  auto* src = GetComponent<eng::AudioSource>();
  if (!src || !TrafficSoundsOn()) return;
  if (pause)
    src->Pause();
  else
    src->UnPause();
}

void CarView::FlyToPlayer(GameObject* player) {
  if (IsFly() || !player) return;
  player_ = player;
  // From now on the vehicle moves by itself: its block updates it every frame.
  if (ObstacleView* slot = slot_.Get()) slot->LayoutChanged();
}

void CarView::DoUpdate(float dt, float velZ, float velX, float line) {
  Drive(dt, velZ, velX, line, nullptr);
}

void CarView::DoUpdate(float dt, float velZ, float velX, float line, Vec3 pos) {
  Drive(dt, velZ, velX, line, &pos);
}

namespace {
int LightsForHour() {
  const int hour = DayTimeSettings::CurDayTime;
  return hour > 18 || hour < 6 ? 1 : 0;
}
}  // namespace

void CarView::SyncLights() {
  // Only a change of the hour's side touches the lights: nothing else
  // switches them, and hundreds of vehicles are on the road.
  const int lights = LightsForHour();
  if (lights != lightsOn_) {
    lightsOn_ = lights;
    SetLightsVis(lights == 1);
  }
}

void CarView::Drive(float dt, float velZ, float velX, float line, const Vec3* pos) {
  SyncLights();

  if (GameObject* player = player_.Get()) {
    // Pulled by the magnet: nothing but the flight moves it.
    Vec3 target = player->Position() - Vec3::Forward() * 0.2f;
    Go().SetPosition(eng::math::Lerp(Go().Position(), target, 5 * dt));
    return;
  }

  // A vehicle without motion of its own stays where its block carries it;
  // writing its world position back would only add rounding to its place.
  const bool sideways = !Approx(velX, 0);
  if (velZ != 0 || sideways) {
    Vec3 p = pos ? *pos : Go().Position();
    p.z -= velZ * dt;
    if (sideways) {
      p.x += velX * dt;
      // The lane change ends exactly on its line.
      if ((velX > 0 && p.x > line) || (velX < 0 && p.x < line)) p.x = line;
    }
    Go().SetPosition(p);
    const bool moving = sideways && !Approx(p.x, line);
    ShowSignal(moving ? (velX > 0 ? 1 : -1) : 0);
  } else {
    ShowSignal(0);
  }
  if (!Approx(velZ, 0)) RunSpecial();
}

void CarView::ShowSignal(int side) {
  // Only this view switches its signals: a repeat of the last state changes nothing.
  if (side == signal_) return;
  GameObject* l = left_.Get();
  GameObject* r = right_.Get();
  if (!l || !r) return;
  signal_ = side;
  l->SetActive(side > 0);
  r->SetActive(side < 0);
}

// --- ObstacleView
// -----------------------------------------------------------------------------------

void ObstacleView::Awake() {
  car_.Reset();
  if (_carType == kelvo::CarType::Default) {
    car_ = Go().GetComponentInChildren<CarView>(true);
    if (CarView* car = car_.Get()) car->slot_ = this;
    return;
  }
  // The template's placeholder only marks the slot in the editor.
  for (std::size_t i = 0; i < Go().ChildCount(); ++i) {
    GameObject* ch = Go().Child(i);
    if (ch->Name() == "Cube" && ch->GetComponent<eng::MeshRenderer>()) {
      GameObject::DestroyImmediate(ch);
      break;
    }
  }
  SpawnFromCatalogue();
}

void ObstacleView::SpawnFromCatalogue() {
  auto it = CarStorage::Cars.find(_carType);
  const std::size_t models = it == CarStorage::Cars.end() ? 0 : it->second.size();
  // Draw until a model has a template; a model found without one is a data
  // fault, and once every model of the type has failed the slot stays empty.
  std::set<std::string> missing;
  while (missing.size() < models) {
    const CarModel* model = CarStorage::GetRandom(_carType);
    if (!model) break;
    if (missing.count(model->Name)) continue;
    const std::string path = res_path::In(res_path::kCars, model->Prefab);
    auto prefab = ResStorage::GetPrefab(path);
    if (!prefab || !prefab->root) {
      Helper::LogError("no template \"" + path + "\" for vehicle \"" + model->Name + "\"");
      missing.insert(model->Name);
      continue;
    }
    GameObject* clone = eng::Prefabs::Instantiate(*prefab->root, GetGameObject());
    if (!clone) break;
    clone->SetActive(true);
    CarView* view = clone->GetComponent<CarView>();
    if (!view) {
      Helper::LogError("template \"" + path + "\" has no CarView");
      return;
    }
    view->Setup(*model);
    view->slot_ = this;
    car_ = view;
    LayoutChanged();
    return;
  }
  Helper::LogError("slot \"" + Name() + "\": no vehicle of type " + CarTypeName(_carType) +
                   " has a template; the slot stays empty");
}

void ObstacleView::DoUpdate(float dt) {
  CarView* car = car_.Get();
  if (!car) return;
  if (!CanMove()) {
    // Most slots neither speed up nor change lane: where the vehicle is does
    // not matter to them.
    car->DoUpdate(dt, 0, 0, _sidePos);
    return;
  }
  const Vec3 pos = car->Position();
  float velZ = pos.z < _accDist ? _acc : 0.0f;
  float velX = pos.z < _sideDist ? _sideVel : 0.0f;
  car->DoUpdate(dt, velZ, velX, _sidePos, pos);
}

bool ObstacleView::CanMove() const { return _acc != 0 || !Approx(_sideVel, 0); }

void ObstacleView::LayoutChanged() {
  if (BlockView* block = block_.Get()) block->LayoutChanged();
}

void ObstacleView::OnEnable() { LayoutChanged(); }
void ObstacleView::OnDisable() { LayoutChanged(); }

void ObstacleView::CarsSoundPause(bool pause) {
  if (CarView* car = car_.Get()) car->SetSoundPause(pause);
}

// --- BlockView
// -----------------------------------------------------------------------------------------

void BlockView::Awake() {
  std::vector<ObstacleView*> found;
  Go().GetComponentsInChildren(found, true);
  obstacles_.assign(found.begin(), found.end());
  for (ObstacleView* slot : found) slot->block_ = this;
  listed_ = false;
}

void BlockView::OnEnable() { listed_ = false; }

void BlockView::ListSlots() {
  movers_.clear();
  riders_.clear();
  for (auto& o : obstacles_) {
    ObstacleView* slot = o.Get();
    if (!slot || !slot->Go().ActiveSelf()) continue;
    CarView* car = slot->Car();
    if (slot->CanMove() || (car && car->IsFly()))
      movers_.push_back(slot);
    else
      riders_.push_back({slot, car});
  }
  ridersLights_ = -1;
  listed_ = true;
}

float BlockView::Pos() const { return Go().Position().z; }

void BlockView::DoUpdate(float dt, float playerSpeed) {
  Vec3 p = Go().Position();
  p.z -= (_speed + playerSpeed) * dt;
  Go().SetPosition(p);
  // Slots shown or hidden while the block is switched off tell nobody.
  if (!listed_ || !Go().ActiveInHierarchy()) ListSlots();
  if (const int lights = LightsForHour(); lights != ridersLights_) {
    ridersLights_ = lights;
    for (auto& r : riders_)
      if (CarView* car = r.car.Get()) car->SyncLights();
  }
  // The slots are the block's children and carry their vehicles: the local
  // z of both says how far the block's contents reach (a vehicle driving
  // within its block, or one put somewhere by hand, included).
  float nearZ = 0, farZ = 0;
  auto reach = [&](const ObstacleView& slot, const CarView* car) {
    float z = slot.Go().LocalPosition().z;
    if (car) z += car->Go().LocalPosition().z;
    nearZ = std::min(nearZ, z);
    farZ = std::max(farZ, z);
  };
  for (auto& o : movers_)
    if (ObstacleView* slot = o.Get()) {
      slot->DoUpdate(dt);
      reach(*slot, slot->Car());
    }
  for (auto& r : riders_)
    if (const ObstacleView* slot = r.slot.Get()) reach(*slot, r.car.Get());
  const bool awake = p.z + nearZ < kTriggerAhead && p.z + farZ > -kTriggerBehind;
  if (awake != triggersAwake_) WakeTriggers(awake);
}

void BlockView::WakeTriggers(bool awake) {
  triggersAwake_ = awake;
  // Rare (a block passes each edge once): the list is kept for the next call.
  static std::vector<eng::BoxTrigger*> boxes;
  boxes.clear();
  Go().GetComponentsInChildren(boxes, true);
  for (eng::BoxTrigger* b : boxes) b->SetDormant(!awake);
  // Looks too (a coin's spin): out of this reach a coin is a few pixels.
  static std::vector<eng::AnimationPlayer*> players;
  players.clear();
  Go().GetComponentsInChildren(players, true);
  for (eng::AnimationPlayer* a : players) a->SetDormant(!awake);
}

void BlockView::GetObstacles(kelvo::CarType type, std::vector<ObstacleView*>& list) {
  for (auto& o : obstacles_) {
    ObstacleView* slot = o.Get();
    if (!slot || slot->CarType() != type) continue;
    list.push_back(slot);
    slot->SetVisible(false);
  }
}

void BlockView::CarsSoundPause(bool pause) {
  for (auto& o : obstacles_)
    if (ObstacleView* slot = o.Get(); slot && slot->Go().ActiveSelf()) slot->CarsSoundPause(pause);
}

// --- RoadChunk
// -------------------------------------------------------------------------------------------

float RoadChunk::Pos() const { return Go().Position().z; }

void RoadChunk::SetPos(float z) {
  Vec3 p = Go().Position();
  p.z = z;
  Go().SetPosition(p);
}

void RoadChunk::Randomize() {
  if (Nodes.empty()) return;
  int pick = eng::Random::Range(0, static_cast<int>(Nodes.size()));
  for (std::size_t i = 0; i < Nodes.size(); ++i)
    if (GameObject* n = Nodes[i].Get()) n->SetActive(static_cast<int>(i) == pick);
}

void RegisterTrafficComponents() {
  eng::ComponentRegistry::Register<LightBlinker>();
  eng::ComponentRegistry::Register<CarView>();
  eng::ComponentRegistry::Register<ObstacleView>();
  eng::ComponentRegistry::Register<BlockView>();
  eng::ComponentRegistry::Register<RoadChunk>();
}

}  // namespace kelvo
