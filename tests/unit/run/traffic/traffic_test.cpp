// [Run][Traffic] vehicles, slots, blocks, roadside chunks and blinkers.
#include <string>
#include <vector>

#include "app/helper.hpp"
#include "data/cars.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render.hpp"
#include "platform/json/json_node.hpp"
#include "platform/physics/triggers.hpp"
#include "run/run_components.hpp"
#include "run/traffic.hpp"
#include "run/world_dressing.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::GameObject;
using eng::Vec3;
using kelvo::CarType;
using kelvo::CarView;

// Drives vehicles, slots, blocks, road chunks and blinkers directly, with chosen time steps, so
// that expected positions can be worked out by hand. A block moves toward the flyer by falling z
// and updates its shown slots, which in turn move their vehicles; most tests enter that chain at
// one level and check the results below it. Objects that need children or fields in place are
// built inactive and activated last, since activation makes them pick up what they hold. The hour
// in DayTimeSettings is shared static state, so a test that depends on it sets it first.
class TrafficTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Triggers::Install();
    kelvo::RegisterRunComponents();
    // A fixed seed makes the random model and variant draws the same on each run, so tests that
    // count outcomes cannot pass one time and fail the next.
    eng::Random::Seed(3);
  }

  // A car with two headlights, both turn signals and a special object.
  static CarView* MakeCar(Vec3 pos = {0, 0, 50}) {
    GameObject* g = GameObject::Create("car");
    // Stays inactive until the children and _special are attached: _special is set after
    // AddComponent, and the car must find it when it starts up.
    g->SetActive(false);
    g->SetLocalPosition(pos);
    for (int i = 0; i < 2; ++i) GameObject::Create("light", g)->AddComponent<eng::MeshRenderer>();
    for (const char* side : {"left", "right"})
      GameObject::Create(side, g)->AddComponent<kelvo::LightBlinker>();
    GameObject* siren = GameObject::Create("siren", g);
    auto* car = g->AddComponent<CarView>();
    car->_special = siren;
    g->SetActive(true);
    return car;
  }
  // True when no child named "light" is hidden, so a mix of lit and dark lamps counts as off, and
  // a car without such children counts as on.
  static bool LightsOn(CarView* car) {
    bool on = true;
    for (std::size_t i = 0; i < car->Go().ChildCount(); ++i)
      if (car->Go().Child(i)->Name() == "light") on = on && car->Go().Child(i)->ActiveSelf();
    return on;
  }
  static void LoadCatalogue(const char* json) {
    kelvo::CarStorage::Load(eng::JSONNode::Parse(json));
  }
};

TEST_F(TrafficTest, CreatedCarHidesItsSignalsAndSpecial) {
  CarView* car = MakeCar();
  // Two of the five children are headlights; the signals and the siren must not be counted.
  EXPECT_EQ(car->LightCount(), 2u);
  ASSERT_TRUE(car->LeftSignal() && car->RightSignal());
  EXPECT_FALSE(car->LeftSignal()->ActiveSelf());
  EXPECT_FALSE(car->RightSignal()->ActiveSelf());
  EXPECT_FALSE(car->_special->ActiveSelf());
  // The car was built by hand, without a catalogue entry, so its type reads Default.
  EXPECT_EQ(car->CarType(), CarType::Default);
  EXPECT_FALSE(car->IsLectricity());
}

TEST_F(TrafficTest, HeadlightsFollowTheHour) {
  CarView* car = MakeCar();
  // The hours sit on both sides of each switch: on at 5 and off at 6, off at 18 and on at 19. Hour
  // 0 checks that the night carries across midnight.
  for (auto [hour, on] :
       {std::pair{5, true}, {6, false}, {12, false}, {18, false}, {19, true}, {0, true}}) {
    kelvo::DayTimeSettings::CurDayTime = hour;
    // With zero speeds the car stays put and just the lamps can change; one car goes through the
    // whole list, so both switching on and switching off are covered.
    car->DoUpdate(0.01f, 0, 0, 0);
    EXPECT_EQ(LightsOn(car), on) << "hour " << hour;
  }
}

TEST_F(TrafficTest, LaneChangeStopsOnItsLineAndItsSignalGoesOffThatFrame) {
  for (float dir : {1.0f, -1.0f}) {
    SCOPED_TRACE(dir);
    CarView* car = MakeCar({0, 0, 30});
    const float line = 3 * dir;
    car->DoUpdate(0.5f, 0, 4 * dir, line);  // x = 2 * dir: still moving
    EXPECT_NEAR(car->Position().x, 2 * dir, 1e-5);
    // A move toward positive x lights the left signal, a move toward negative x the right one.
    EXPECT_EQ(car->LeftSignal()->ActiveSelf(), dir > 0);
    EXPECT_EQ(car->RightSignal()->ActiveSelf(), dir < 0);
    car->DoUpdate(0.5f, 0, 4 * dir, line);  // would pass the line: held on it
    // The second half second would reach 4 * dir, past the line at 3 * dir. The car is set onto
    // the line itself, hence an exact comparison instead of a tolerance.
    EXPECT_EQ(car->Position().x, line);
    EXPECT_FALSE(car->LeftSignal()->ActiveSelf());
    EXPECT_FALSE(car->RightSignal()->ActiveSelf());
    EXPECT_EQ(car->Position().z, 30) << "no speed-up, no forward motion of its own";
    // Removed at once, so the pass for the other direction starts without this car.
    GameObject::DestroyImmediate(car->GetGameObject());
  }
}

TEST_F(TrafficTest, SlotPastItsSpeedUpPointAcceleratesFromTheFirstFrame) {
  GameObject* slotObj = GameObject::Create("slot");
  slotObj->SetActive(false);
  auto* slot = slotObj->AddComponent<kelvo::ObstacleView>();
  // The car at z 35 is already below 40, so it speeds up from the first update, but still above
  // _sideDist 10, so the lane change must wait.
  slot->_accDist = 40;
  slot->_acc = 10;
  slot->_sideDist = 10;  // not reached yet
  slot->_sideVel = 4;
  slot->_sidePos = 1.5f;
  CarView* car = MakeCar({0, 0, 35});
  car->Go().SetParent(slotObj);
  slotObj->SetActive(true);
  ASSERT_EQ(slot->Car(), car);

  slot->DoUpdate(0.1f);
  // _acc acts as a speed here: 35 - 10 * 0.1 = 34.
  EXPECT_NEAR(car->Pos(), 34, 1e-5);
  // A side speed of 4 is set, yet x stays 0 because z has not come down to _sideDist.
  EXPECT_EQ(car->Position().x, 0);
  EXPECT_TRUE(car->_special->ActiveSelf());
}

TEST_F(TrafficTest, FlyingPickupIgnoresTheRoadAndSetupStopsTheFlight) {
  GameObject* player = GameObject::Create("player");
  player->SetLocalPosition({2, 1, 0});
  CarView* coin = MakeCar({0, 1, 10});
  coin->FlyToPlayer(player);
  GameObject* other = GameObject::Create("other");
  coin->FlyToPlayer(other);  // already flying: keeps its target
  ASSERT_TRUE(coin->IsFly());
  // The large speeds would throw the coin far off if the flight took them into account.
  coin->DoUpdate(0.1f, 100, 100, 50);
  // Halfway (5 · 0.1) from (0, 1, 10) toward (2, 1, -0.2).
  EXPECT_NEAR(coin->Position().x, 1, 1e-5);
  EXPECT_NEAR(coin->Position().z, 4.9f, 1e-5);
  // The special object belongs to speeding up, and a flying pickup leaves it hidden even with a
  // speed-up of 100 passed in.
  EXPECT_FALSE(coin->_special->ActiveSelf());
  // Setup must clear the flight, or a vehicle placed anew would go on chasing its old target.
  coin->Setup(Vec3{0, 1, 20});
  EXPECT_FALSE(coin->IsFly());
  EXPECT_EQ(coin->Pos(), 20);
}

TEST_F(TrafficTest, CatalogueSlotDrawsAModelWithATemplateAndReportsTheRest) {
  // "ghost" has no template: the draw goes on until one that has is found.
  LoadCatalogue(R"([{"name": "ghost", "prefab": "no_such_car", "type": "Coin"},
                    {"name": "pickup_coin", "prefab": "pickup_coin", "type": "Coin"},
                    {"name": "phantom", "prefab": "no_such_bike", "type": "Bike"}])");
  // The type is set while the slot is inactive, because activation is when the slot draws its
  // model. "Cube" is a placeholder child that a filled slot must get rid of.
  auto makeSlot = [](CarType type) {
    GameObject* g = GameObject::Create("slot");
    g->SetActive(false);
    GameObject::Create("Cube", g)->AddComponent<eng::MeshRenderer>();
    g->AddComponent<kelvo::ObstacleView>()->_carType = type;
    g->SetActive(true);
    return g->GetComponent<kelvo::ObstacleView>();
  };
  // Several slots are filled so that the draw lands on "ghost" at least once, which the error
  // check after the loop relies on.
  for (int i = 0; i < 6; ++i) {
    auto* slot = makeSlot(CarType::Coin);
    ASSERT_NE(slot->Car(), nullptr);
    EXPECT_EQ(slot->Car()->Model()->Name, "pickup_coin");
    EXPECT_EQ(slot->Car()->Name(), "coin");
    EXPECT_EQ(slot->Go().Find("Cube"), nullptr);
  }
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "no_such_car"), 1);

  // No model of the type has a template, or the catalogue has none: empty slot, no hang.
  for (CarType type : {CarType::Bike, CarType::Bus}) {
    // Clears the earlier errors, so the count of 1 belongs to this slot alone.
    eng::Log::ClearCaptured();
    auto* slot = makeSlot(type);
    EXPECT_EQ(slot->Car(), nullptr);
    EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "stays empty"), 1);
    slot->DoUpdate(0.1f);  // does nothing
  }
}

TEST_F(TrafficTest, BlockMovesItsShownSlotsAndHandsOutSlotsByType) {
  LoadCatalogue(R"([{"name": "pickup_coin", "prefab": "pickup_coin", "type": "Coin"},
                    {"name": "car_sedan", "prefab": "car_sedan", "type": "Car"}])");
  GameObject* b = GameObject::Create("block");
  b->SetActive(false);
  b->SetLocalPosition({0, 0, 100});
  auto* block = b->AddComponent<kelvo::BlockView>();
  std::vector<kelvo::ObstacleView*> made;
  for (CarType t : {CarType::Coin, CarType::Car, CarType::Coin}) {
    GameObject* s = GameObject::Create("slot", b);
    auto* o = s->AddComponent<kelvo::ObstacleView>();
    o->_carType = t;
    o->_accDist = 1000;  // every vehicle speeds up: +2 on its own
    o->_acc = 2;
    made.push_back(o);
  }
  b->SetActive(true);
  ASSERT_EQ(block->ObstacleCount(), 3u);

  std::vector<kelvo::ObstacleView*> coins;
  // Handing out slots by type also hides them and keeps their order in the block; the caller then
  // shows those it wants. The Car slot is left as it was.
  block->GetObstacles(CarType::Coin, coins);
  ASSERT_EQ(coins, (std::vector<kelvo::ObstacleView*>{made[0], made[2]}));
  EXPECT_FALSE(made[0]->Go().ActiveSelf());
  made[2]->SetVisible(true);

  block->DoUpdate(0.5f, 14);  // (6 + 14) · 0.5 = 10 for the block
  EXPECT_NEAR(block->Pos(), 90, 1e-4);
  // The block brings it from 100 to 90, and its own 2 * 0.5 takes off one more.
  EXPECT_NEAR(made[1]->Car()->Pos(), 89, 1e-4) << "shown slots move on their own too";
  EXPECT_NEAR(made[2]->Car()->Pos(), 89, 1e-4);
  // Hidden slots are still carried, being children of the block, but get no movement of their own.
  EXPECT_NEAR(made[0]->Car()->Pos(), 90, 1e-4) << "a hidden slot stands still";
}

TEST_F(TrafficTest, VehicleWithoutMotionOfItsOwnKeepsItsExactPlaceInItsBlock) {
  // A block carried thousands of metres: a slot that neither speeds up nor
  // changes lane leaves its vehicle's local place untouched (writing the world
  // position back every frame would add rounding to it).
  GameObject* b = GameObject::Create("block");
  b->SetActive(false);
  b->SetLocalPosition({0, 0, 1234.567f});
  auto* block = b->AddComponent<kelvo::BlockView>();
  GameObject* s = GameObject::Create("slot", b);
  s->SetLocalPosition({0.3f, 0, 17.1f});
  s->AddComponent<kelvo::ObstacleView>();
  CarView* car = MakeCar({-1.7f, 0.25f, 3.3f});
  car->Go().SetParent(s);
  b->SetActive(true);
  // Read after parenting and activation, so the baseline already includes whatever those two steps
  // did to the local place.
  const Vec3 local = car->Go().LocalPosition();
  // 50 seconds at 6 + 23.7 cover 1485 m, taking the block from 1234.567 to about -250. The
  // comparisons below are exact on purpose: a tolerance would hide slow rounding drift.
  for (int i = 0; i < 3000; ++i) block->DoUpdate(1.0f / 60, 23.7f);
  EXPECT_LT(block->Pos(), 0);
  EXPECT_EQ(car->Go().LocalPosition().x, local.x);
  EXPECT_EQ(car->Go().LocalPosition().z, local.z);
}

// A block updates only slots whose vehicles move by themselves; the others
// still follow the hour, start moving once the magnet pulls them, and a slot
// shown later is picked up.
TEST_F(TrafficTest, BlockFollowsItsRidersThroughTheHourTheMagnetAndShownSlots) {
  GameObject* b = GameObject::Create("block");
  b->SetActive(false);
  b->SetLocalPosition({0, 0, 100});
  auto* block = b->AddComponent<kelvo::BlockView>();
  // Both slots are past their speed-up point from the start, so acc alone decides: 0 gives a rider
  // that the block just carries, 2 a vehicle with motion of its own.
  auto addSlot = [&](float acc) {
    GameObject* s = GameObject::Create("slot", b);
    auto* o = s->AddComponent<kelvo::ObstacleView>();
    o->_accDist = 1000;
    o->_acc = acc;
    MakeCar({0, 0, 0})->Go().SetParent(s);
    return o;
  };
  kelvo::ObstacleView* rider = addSlot(0);
  kelvo::ObstacleView* mover = addSlot(2);
  // Hidden before the block is activated, so the block starts without this slot and has to notice
  // it later.
  mover->SetVisible(false);
  b->SetActive(true);
  kelvo::DayTimeSettings::CurDayTime = 12;
  block->DoUpdate(0.5f, 0);
  EXPECT_FALSE(LightsOn(rider->Car()));
  kelvo::DayTimeSettings::CurDayTime = 22;
  block->DoUpdate(0.5f, 0);
  EXPECT_TRUE(LightsOn(rider->Car()));
  // Two updates of 6 * 0.5 = 3 each: 100 - 3 - 3 = 94.
  EXPECT_NEAR(rider->Car()->Pos(), 94, 1e-4) << "riders go with their block";

  mover->SetVisible(true);
  block->DoUpdate(0.5f, 0);
  // The block is now at 91, and the mover's own 2 * 0.5 leads to 90. Its hidden time added
  // nothing.
  EXPECT_NEAR(mover->Car()->Pos(), 90, 1e-4) << "shown now: 3 with the block, 1 on its own";

  GameObject* player = GameObject::Create("player");
  player->SetLocalPosition({0, 0, 0});
  rider->Car()->FlyToPlayer(player);
  const float before = rider->Car()->Pos();
  block->DoUpdate(0.1f, 0);
  // The block accounts for 6 * 0.1 = 0.6 of the way, so more than 1 beyond that has to come from
  // the pull.
  EXPECT_LT(rider->Car()->Pos(), before - 0.6f - 1.0f) << "pulled, not only carried";
  // Puts the static hour back to noon, so that night does not leak into later tests.
  kelvo::DayTimeSettings::CurDayTime = 12;
}

TEST_F(TrafficTest, RoadChunkShowsOneVariantAndMovesOnlyAlongTheRoad) {
  GameObject* g = GameObject::Create("chunk");
  g->SetLocalPosition({1, 2, 3});
  auto* chunk = g->AddComponent<kelvo::RoadChunk>();
  EXPECT_EQ(chunk->Nodes.size(), 1u);  // a new chunk has one empty entry
  chunk->Randomize();                  // nothing to show: nothing happens
  chunk->Nodes.clear();
  for (int i = 0; i < 3; ++i)
    chunk->Nodes.push_back(GameObject::Create("v" + std::to_string(i), g));
  std::vector<int> seen(3, 0);
  for (int round = 0; round < 60; ++round) {
    chunk->Randomize();
    int shown = 0;
    for (int i = 0; i < 3; ++i)
      if (chunk->Nodes[static_cast<std::size_t>(i)]->ActiveSelf()) {
        ++shown;
        ++seen[static_cast<std::size_t>(i)];
      }
    ASSERT_EQ(shown, 1);
  }
  // An even draw would give about 20 of the 60 rounds to each variant; more than 5 is a loose
  // bound that still catches one that is hardly drawn.
  for (int n : seen) EXPECT_GT(n, 5);
  chunk->SetPos(-90);
  EXPECT_EQ(g->Position(), (Vec3{1, 2, -90}));
}

TEST_F(TrafficTest, BlinkerTogglesOnItsFirstFrameThenEveryPeriod) {
  GameObject* g = GameObject::Create("left");
  GameObject* bulb = GameObject::Create("bulb", g);
  auto* blink = g->AddComponent<kelvo::LightBlinker>();
  blink->Light = bulb;
  blink->BlinkPeriod = 0.25f;
  // The countdown begins used up, so the first frame toggles the bulb, which starts shown, and
  // loads a new period of 0.25 s.
  Step(1, 0.1);
  EXPECT_FALSE(bulb->ActiveSelf());
  Step(2, 0.1);  // 0.2 s of the period used
  EXPECT_FALSE(bulb->ActiveSelf());
  // The period had 0.05 s left and this step takes it to -0.05, which triggers the toggle.
  Step(1, 0.1);  // 0.3 s: below zero, toggles
  EXPECT_TRUE(bulb->ActiveSelf());
}

}  // namespace
