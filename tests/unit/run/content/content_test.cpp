// [Run][Content] every block, vehicle, flyer and siding template the data
// names exists, loads without errors and has the parts the run looks for.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/helper.hpp"
#include "data/cars.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/prefab.hpp"
#include "run/run_components.hpp"
#include "run/traffic.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::GameObject;
using kelvo::CarType;

// Counts the contacts its box object hears, by the touched object's name.
class ContactLog : public eng::ComponentT<ContactLog> {
 public:
  static constexpr const char* kTypeName = "TestContactLog";
  // Four coins share the name "coin", so they add up to one entry of 4. A name that is missing
  // means no contact at all, which lets a test compare the whole map and catch unexpected contacts
  // too.
  std::map<std::string, int> entered;
  // A name seen for the first time starts at zero through operator[], so its first contact gives
  // 1.
  void OnTriggerEnter(eng::BoxTrigger& other) override { ++entered[other.Name()]; }
};

// Fixture for checks against the game's real data. SetUp registers the run's components and loads
// the vehicle catalogue before a test touches a template, and the helpers read the levels and the
// captured error log.
class ContentTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Triggers::Install();
    kelvo::RegisterRunComponents();
    kelvo::CarStorage::Load();
    // A fixed seed makes whatever is drawn from eng::Random repeat from run to run, so a failure
    // can be reproduced.
    eng::Random::Seed(1);
  }

  // Every level file of the game read by the game's own level loader.
  static std::vector<kelvo::LevelModel> AllLevels() {
    std::vector<kelvo::LevelModel> out;
    // JSON files in the same folder that are not read as levels. The scan is not recursive and its
    // order is unspecified, which is harmless because the tests gather the names into sorted sets.
    const std::set<std::string> notLevels = {"blocks", "levels", "alevels"};
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(KELVO_RESOURCE_DIR) /
                                                       "levels")) {
      std::string stem = e.path().stem().string();
      if (e.path().extension() != ".json" || notLevels.count(stem)) continue;
      kelvo::LevelModel level;
      level.Name = stem;
      level.Load(kelvo::ResStorage::GetJson("levels/" + stem));
      out.push_back(std::move(level));
    }
    return out;
  }

  // Counts errors only, so warnings do not fail a test. The cast to int keeps the comparison with
  // a plain 0 free of mixed signedness.
  static int Errors() {
    return static_cast<int>(std::count_if(eng::Log::Captured().begin(), eng::Log::Captured().end(),
                                          [](auto& e) { return e.level == eng::LogLevel::Error; }));
  }
  // Joins the error texts, one per line, so a failed count also shows what was logged.
  static std::string ErrorText() {
    std::string s;
    for (auto& e : eng::Log::Captured())
      if (e.level == eng::LogLevel::Error) s += e.text + "\n";
    return s;
  }
};

// Gathers the paths in a set first, so a template shared by many levels or catalogue entries is
// loaded once. A prefab that loads but logs an error still fails, through the count at the end.
TEST_F(ContentTest, EveryTemplateTheDataNamesLoadsWithoutErrors) {
  std::set<std::string> paths;
  auto levels = AllLevels();
  // Without a floor on the count, a wrong or nearly empty folder would let the loops below pass
  // with almost nothing checked.
  ASSERT_GT(levels.size(), 40u);
  for (auto& level : levels) {
    EXPECT_FALSE(level.Siding.empty()) << level.Name;
    paths.insert("enveronment/siding/" + level.Siding);
    for (auto& b : level.Blocks) paths.insert("blocks/" + b.prefab);
  }
  paths.insert("enveronment/siding/arcade");  // mission courses run beside it
  ASSERT_GT(kelvo::CarStorage::Data.size(), 20u);
  // The path comes from the model's Prefab, not from the catalogue key, so several entries may
  // lead to one template.
  for (auto& [name, model] : kelvo::CarStorage::Data) paths.insert("cars/" + model.Prefab);
  for (auto id : kelvo::DataStorage::Flyers) {
    auto params = kelvo::ResStorage::GetJson("params/" + std::string(id));
    EXPECT_EQ(params.GetString("prefab"), "cars/" + std::string(id));
    paths.insert("cars/" + std::string(id));
  }
  // EXPECT instead of ASSERT keeps the loop going, so one run reports every template that fails to
  // load.
  for (const std::string& p : paths) {
    auto prefab = eng::Resources::LoadPrefab(p);
    EXPECT_TRUE(prefab && prefab->root) << p;
  }
  EXPECT_EQ(Errors(), 0) << ErrorText();
}

// Each distinct block is instantiated, checked slot by slot and destroyed before the next one, so
// a failure belongs to the block named in the trace.
TEST_F(ContentTest, EveryBlockFillsEverySlotWithAVehicleOfItsType) {
  std::set<std::string> names;
  for (auto& level : AllLevels())
    for (auto& b : level.Blocks) names.insert(b.prefab);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto prefab = eng::Resources::LoadPrefab("blocks/" + name);
    ASSERT_TRUE(prefab && prefab->root);
    GameObject* g = eng::Prefabs::Instantiate(*prefab->root);
    auto* block = g->GetComponent<kelvo::BlockView>();
    ASSERT_NE(block, nullptr);
    const bool marker = name.starts_with("mark_");
    // The comparison works both ways: a "mark_" block with slots fails, and so does an ordinary
    // block without them.
    EXPECT_EQ(block->ObstacleCount() == 0, marker);
    for (std::size_t i = 0; i < block->ObstacleCount(); ++i) {
      kelvo::ObstacleView* slot = block->Obstacle(i);
      kelvo::CarView* car = slot->Car();
      ASSERT_NE(car, nullptr) << slot->Name();
      EXPECT_EQ(slot->Go().Find("Cube"), nullptr) << "placeholder left in " << slot->Name();
      // A Default slot asks for no particular type, so whatever vehicle fills it passes; other
      // slots need an exact match.
      if (slot->CarType() != CarType::Default) {
        EXPECT_EQ(car->CarType(), slot->CarType()) << slot->Name();
      }
      EXPECT_NE(car->GetComponent<eng::BoxTrigger>(), nullptr) << car->Name();
    }
    GameObject::DestroyImmediate(g);
  }
  EXPECT_EQ(Errors(), 0) << ErrorText();
}

// The table fixes both presence and absence: a false flag fails if the part turns up. The second
// half compares the whole catalogue with the types on the templates.
TEST_F(ContentTest, VehiclesCarryTheNamedPartsTheRunLooksFor) {
  struct Want {
    const char* prefab;
    const char* rootName;  // pickups are told apart by it
    bool lights, signals, electric, special;
  };
  const Want wants[] = {
      {"car_sedan", "car_sedan", true, true, false, false},
      {"car_police", "car_police", true, true, false, true},
      {"bus_city", "bus_city", true, true, false, false},
      {"bike_sport", "bike_sport", true, false, false, false},
      {"tram", "tram", true, false, true, false},
      {"pickup_coin", "coin", false, false, false, false},
      {"pickup_helmet", "helmet", false, false, false, false},
      {"pickup_umbrella", "umbrella", false, false, false, false},
      {"pickup_honey", "honey", false, false, false, false},
      {"pickup_nitro", "nitro", false, false, false, false},
      {"pickup_break", "break", false, false, false, false},
      {"pickup_x2", "x2", false, false, false, false},
      {"pickup_star", "star", false, false, false, false},
      {"muha_swarm", "muha", false, false, false, false},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.prefab);
    auto prefab = eng::Resources::LoadPrefab(std::string("cars/") + w.prefab);
    ASSERT_TRUE(prefab && prefab->root);
    GameObject* g = eng::Prefabs::Instantiate(*prefab->root);
    // The instance must keep the root's name, not the file's: "pickup_coin" yields "coin", the
    // very name the flight test below counts contacts by.
    EXPECT_EQ(g->Name(), w.rootName);
    auto* car = g->GetComponent<kelvo::CarView>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->LightCount() > 0, w.lights);
    // False here means that at least one of the two signals is missing, not that both are.
    EXPECT_EQ(car->LeftSignal() != nullptr && car->RightSignal() != nullptr, w.signals);
    EXPECT_EQ(car->IsLectricity(), w.electric);
    EXPECT_EQ(static_cast<bool>(car->_special), w.special);
    GameObject::DestroyImmediate(g);
  }
  // Every catalogue entry's type matches the type its template declares.
  for (auto& [name, model] : kelvo::CarStorage::Data) {
    auto prefab = eng::Resources::LoadPrefab("cars/" + model.Prefab);
    ASSERT_TRUE(prefab && prefab->root) << name;
    auto* car = prefab->root->GetComponent<kelvo::CarView>();
    ASSERT_NE(car, nullptr) << name;
    EXPECT_EQ(car->Type(), model.Type) << name;
  }
}

// Flyer parts are looked up on the loaded template itself, while sidings are instantiated before
// their nodes are counted.
TEST_F(ContentTest, FlyersAndSidingsHaveTheirParts) {
  for (auto id : kelvo::DataStorage::Flyers) {
    SCOPED_TRACE(std::string(id));
    auto prefab = eng::Resources::LoadPrefab("cars/" + std::string(id));
    ASSERT_TRUE(prefab && prefab->root);
    GameObject& root = *prefab->root;
    for (const char* part : {"bee", "dead_box", "max_box", "helmet", "umbrella", "suit", "Quad"})
      EXPECT_NE(root.Find(part), nullptr) << part;
    auto* dead = root.Find("dead_box")->GetComponent<eng::BoxTrigger>();
    auto* outer = root.Find("max_box")->GetComponent<eng::BoxTrigger>();
    ASSERT_TRUE(dead && outer);
    // Both boxes need the detector flag, since the flight test below listens on each of them.
    EXPECT_TRUE(dead->detector && outer->detector);
    EXPECT_LT(dead->size.x, outer->size.x) << "closeness needs the outer box wider than the body";
    EXPECT_NE(root.Find("Quad")->GetComponent<eng::MeshRenderer>(), nullptr);
  }
  std::set<std::string> sidings = {"arcade"};
  for (auto& level : AllLevels()) sidings.insert(level.Siding);
  for (const std::string& s : sidings) {
    SCOPED_TRACE(s);
    auto prefab = eng::Resources::LoadPrefab("enveronment/siding/" + s);
    ASSERT_TRUE(prefab && prefab->root);
    GameObject* g = eng::Prefabs::Instantiate(*prefab->root);
    auto* chunk = g->GetComponent<kelvo::RoadChunk>();
    ASSERT_NE(chunk, nullptr);
    int variants = 0;
    // Nodes may hold empty entries, so only the filled ones count towards the two required.
    for (auto& n : chunk->Nodes) variants += n ? 1 : 0;
    EXPECT_GE(variants, 2);
    GameObject::DestroyImmediate(g);
  }
}

TEST_F(ContentTest, FlyerAtCruiseHeightMeetsTheTrafficOfItsLane) {
  // easy_car_left: a car in L1 (x = -1.5) and four coins along R1 (x = 1.5).
  // What the flyer's body and outer box meet depends on where it flies.
  auto flyerPrefab = eng::Resources::LoadPrefab("cars/bee0");
  auto blockPrefab = eng::Resources::LoadPrefab("blocks/easy_car_left");
  ASSERT_TRUE(flyerPrefab && blockPrefab);
  using Seen = std::map<std::string, int>;
  struct Case {
    float x;
    // Lanes lie 1.5 either side of the centre. From x = 0 the body clears both lanes while the
    // outer box reaches both; from x = 1.5 the car is 3 away, beyond even the outer box.
    bool bodyHitsCar, outerSeesCar;
    int bodyCoins, outerCoins;
  };
  for (const Case& c : {Case{-1.5f, true, true, 0, 0}, Case{0, false, true, 0, 4},
                        Case{1.5f, false, false, 4, 4}}) {
    SCOPED_TRACE(c.x);
    GameObject* flyer = eng::Prefabs::Instantiate(*flyerPrefab->root);
    flyer->SetLocalPosition({c.x, 1.0f, 0});
    // The logs sit on the two children that carry the boxes, so body and outer contacts are
    // recorded apart.
    auto* body = flyer->Find("dead_box")->AddComponent<ContactLog>();
    auto* outer = flyer->Find("max_box")->AddComponent<ContactLog>();
    GameObject* b = eng::Prefabs::Instantiate(*blockPrefab->root);
    b->SetPosition({0, 0, 20});
    auto* block = b->GetComponent<kelvo::BlockView>();
    // The flyer stays put and the block comes to it. Moving the block before each trigger step
    // makes the contact test see this frame's positions.
    for (int frame = 0; frame < 180; ++frame) {
      block->DoUpdate(1.0f / 60, 14);
      eng::Triggers::Step();
    }
    ASSERT_LT(block->Pos(), -30);  // the whole block has passed
    // The car's name is read from the filled slot, because the slot fixes only the type of its
    // vehicle.
    std::string car;
    for (std::size_t i = 0; i < block->ObstacleCount(); ++i)
      if (block->Obstacle(i)->CarType() == CarType::Car) car = block->Obstacle(i)->Car()->Name();
    ASSERT_FALSE(car.empty());
    // The flyer's own boxes overlap, so each hears the other once; the maps are compared whole, so
    // that contact must be expected too.
    Seen wantBody{{"max_box", 1}}, wantOuter{{"dead_box", 1}};
    // Entries are added only for expected contacts, since a "coin" entry of 0 would not equal a
    // map without one.
    if (c.bodyHitsCar) wantBody[car] = 1;
    if (c.outerSeesCar) wantOuter[car] = 1;
    if (c.bodyCoins) wantBody["coin"] = c.bodyCoins;
    if (c.outerCoins) wantOuter["coin"] = c.outerCoins;
    EXPECT_EQ(body->entered, wantBody);
    EXPECT_EQ(outer->entered, wantOuter);
    // Both objects go before the next case, or its flyer would also meet the leftovers of this
    // one.
    GameObject::DestroyImmediate(flyer);
    GameObject::DestroyImmediate(b);
  }
}

}  // namespace
