/*
 * These tests feed small JSON texts to the parameter, task, car and flyer readers and check both
 * the values that result and the errors logged on the way. The common pattern is that bad input
 * does not stop a load: an entry is skipped or gets a default, and where a test counts messages,
 * the count shows that the problem was reported. The fixture captures the log and resets the
 * global state around each test, because the task and car catalogues are static. Random draws are
 * seeded and repeated often enough to see every possible result.
 */
#include "data/params.hpp"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "data/cars.hpp"
#include "data/enums.hpp"
#include "data/flyers.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/state_registry.hpp"

using eng::JSONNode;
using namespace kelvo;

namespace {

class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    // Capture has to be running before a test loads anything, since Errors() counts only what was
    // captured.
    eng::Log::StartCapture();
    eng::StateRegistry::ResetAll();
  }
  void TearDown() override {
    eng::StateRegistry::ResetAll();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
  }
  static JSONNode Parse(std::string_view text) {
    std::string error;
    // A mistake in a test's own JSON is reported here, so it is not mistaken for a fault in the
    // reader under test.
    JSONNode n = JSONNode::Parse(text, &error);
    EXPECT_TRUE(error.empty()) << error;
    return n;
  }
  static int Errors(std::string_view part = "") {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }
};

// Every member reads back from its own name in any case; a name of no member
// gives the default.
template <class E>
void ExpectNamesRoundTrip(E def) {
  // The position in the name table is taken as the member's value, so this works only for
  // enumerations numbered from 0 without gaps.
  const auto& names = eng::EnumNames<E>::names;
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const E e = static_cast<E>(i);
    // insert reports false for a name already seen; two members sharing a name could not both be
    // read back.
    EXPECT_TRUE(seen.insert(names[i]).second) << "repeated name " << names[i];
    EXPECT_EQ(eng::EnumFromName(names[i], def), e) << names[i];
    std::string upper(names[i]);
    // The detour through unsigned char is needed because toupper is undefined for negative char
    // values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(eng::EnumFromName(upper, def), e) << upper;
  }
  EXPECT_EQ(eng::EnumFromName("NoSuchMember", def), def);
  EXPECT_EQ(eng::EnumFromName("", def), def);
}

TEST_F(ParamsTest, EnumerationsReadByNameInAnyCase) {
  ExpectNamesRoundTrip(GameRunMode::Survive);
  ExpectNamesRoundTrip(TaskType::None);
  ExpectNamesRoundTrip(ArcadeTaskType::None);
  ExpectNamesRoundTrip(CarType::Default);
  ExpectNamesRoundTrip(AchievType::Dodge);
  ExpectNamesRoundTrip(AchieveType::LevelCount);
  ExpectNamesRoundTrip(ResType::None);
  ExpectNamesRoundTrip(ResPlace::Store);
  ExpectNamesRoundTrip(BonusType::Any);
  ExpectNamesRoundTrip(InOut::Any);
  ExpectNamesRoundTrip(Equip::None);
  ExpectNamesRoundTrip(BendDir::North);
  ExpectNamesRoundTrip(LooseItemType::ContinueMoney);
  ExpectNamesRoundTrip(BeeColliderType::None);

  // The names sit at the values the rest of the game counts on.
  EXPECT_EQ(eng::EnumToName(TaskType::UseNitro), "UseNitro");
  // Pinned as numbers because a member inserted in the middle would shift the later ones while the
  // round trip above would still pass.
  EXPECT_EQ(static_cast<int>(TaskType::Last), 11);
  EXPECT_EQ(eng::EnumToName(static_cast<ArcadeTaskType>(14)), "MaxVel");
  EXPECT_EQ(eng::EnumToName(static_cast<CarType>(12)), "Star");
  EXPECT_EQ(eng::EnumToName(static_cast<AchievType>(9)), "NoElectro");
  EXPECT_EQ(eng::EnumToName(static_cast<ResPlace>(10)), "EndAds");
  EXPECT_EQ(eng::EnumToName(static_cast<BonusType>(8)), "Star");
  EXPECT_EQ(eng::EnumToName(static_cast<BendDir>(6)), "Random");
  EXPECT_EQ(eng::EnumToName(static_cast<BeeColliderType>(4)), "Max");

  // The same text "dodgebus" is read as two enumerations: it matches a task in spite of its case,
  // and falls back to the given default as a car kind.
  JSONNode n = Parse(R"({"a": "dodgebus", "b": "Tram", "c": 7})");
  EXPECT_EQ(n.GetEnum("a", CarType::Default), CarType::Default) << "a task name is no car kind";
  EXPECT_EQ(n.GetEnum("a", TaskType::None), TaskType::DodgeBus);
  EXPECT_EQ(n.GetEnum("b", CarType::Car), CarType::Car);
  EXPECT_EQ(n.GetEnum("c", CarType::Car), CarType::Car) << "numbers are not names";
}

TEST_F(ParamsTest, GameParamsPadArraysAndTakeDefaults) {
  ParamsModel p;
  p.Load(Parse(R"({
    "helmet_price": [5, 6],
    "upgrade_price": [1, 2, 3],
    "ribbon_price": "cheap",
    "tasks": [{"type": "TakeCoins", "values": [1, 2, 3], "rewards": [7]},
              {"type": "NoBreak"}],
    "achieve": [{"type": "StarCount", "values": [1, 2], "rewards": [9]}]
  })"));
  // Values given are kept and only the missing tail is filled: [5, 6] becomes 5, 6, 10, and three
  // upgrade prices are followed by seven fives.
  EXPECT_EQ(p.HelmetPrice, (std::vector<int>{5, 6, 10}));
  EXPECT_EQ(p.UmbrellaPrice, (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(p.UpgradePrice, (std::vector<int>{1, 2, 3, 5, 5, 5, 5, 5, 5, 5}));
  // A text where an array belongs is handled like a missing key, all defaults, except that it also
  // logs one error.
  EXPECT_EQ(p.RibbonPrice, (std::vector<int>{30, 30, 30}));
  EXPECT_EQ(Errors("ribbon_price"), 1);
  EXPECT_EQ(p.TaskSpeedupPrice, 300);

  const TaskParam& coins = p.Tasks.at(TaskType::TakeCoins);
  EXPECT_EQ(coins.Values, (std::vector<int>{1, 2, 3}));
  // The number of values sets the length: three values with the single reward 7 give the rewards
  // 7, 1, 1, so both lists can be read with one index.
  EXPECT_EQ(coins.Rewards, (std::vector<int>{7, 1, 1}));
  const TaskParam& noBreak = p.Tasks.at(TaskType::NoBreak);
  // With neither list given, a task still has one usable step: value 10 for reward 1.
  EXPECT_EQ(noBreak.Values, (std::vector<int>{10}));
  EXPECT_EQ(noBreak.Rewards, (std::vector<int>{1}));

  ASSERT_EQ(p.Achieve.size(), 1u);
  EXPECT_EQ(p.Achieve[0].Type, AchieveType::StarCount);
  // Achievements are padded to a fixed six steps with ones, whatever the length of the lists in
  // the file.
  EXPECT_EQ(p.Achieve[0].Values, (std::vector<int>{1, 2, 1, 1, 1, 1}));
  EXPECT_EQ(p.Achieve[0].Rewards, (std::vector<int>{9, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(p.Bonuses().empty());
  // Eight of the ten kinds the player model draws from are missing.
  EXPECT_EQ(Errors("no task of type"), 8);
}

TEST_F(ParamsTest, BadTaskEntriesAreSkipped) {
  ParamsModel p;
  p.Load(Parse(R"({"tasks": [
    {"type": "TakeCoins", "values": [5], "rewards": [2]},
    {"type": "FlyUpsideDown", "values": [1]},
    {"values": [1]},
    {"type": "Last"},
    {"type": "takecoins", "values": [99]}
  ]})"));
  ASSERT_EQ(p.Tasks.size(), 1u);
  // The name match ignores case, so "takecoins" is a second TakeCoins. The first entry wins, and
  // 99 is dropped.
  EXPECT_EQ(p.Tasks.at(TaskType::TakeCoins).Values, (std::vector<int>{5}));
  // The three are the invented name, the entry with no type at all, and "Last", which is a member
  // of the enumeration but is refused as a task.
  EXPECT_EQ(Errors("unknown type"), 3);
  EXPECT_EQ(Errors("listed twice"), 1);
}

TEST_F(ParamsTest, LoadingAgainReplacesEverything) {
  ParamsModel p;
  // The first load puts one entry in each of the three lists. The second names only tasks, so
  // anything left in the other two would be a leftover.
  p.Load(
      Parse(R"({"tasks": [{"type": "UseNitro"}], "bonuses": [{"type": "X2"}], "achieve": [{}]})"));
  p.Load(Parse(R"({"tasks": [{"type": "UseHelmet"}]})"));
  EXPECT_EQ(p.Tasks.size(), 1u);
  EXPECT_TRUE(p.Tasks.count(TaskType::UseHelmet));
  EXPECT_TRUE(p.Bonuses().empty());
  EXPECT_TRUE(p.Achieve.empty());
}

TEST_F(ParamsTest, GetBonusGivesTheFirstOfAType) {
  ParamsModel p;
  p.Load(Parse(R"({"bonuses": [
    {"type": "Magnet", "duration": 10.5, "weight": 25},
    {"type": "Magnet", "duration": 99, "weight": 1},
    {"type": "Nitro"}
  ]})"));
  ASSERT_EQ(p.Bonuses().size(), 3u);
  const BonusModel* magnet = p.GetBonus(BonusType::Magnet);
  ASSERT_NE(magnet, nullptr);
  EXPECT_FLOAT_EQ(magnet->Duration, 10.5f);
  EXPECT_EQ(magnet->Weight, 25);
  const BonusModel* nitro = p.GetBonus(BonusType::Nitro);
  ASSERT_NE(nitro, nullptr);
  // Keys missing from a bonus entry read as 0, and the entry itself is kept.
  EXPECT_FLOAT_EQ(nitro->Duration, 0.0f);
  EXPECT_EQ(nitro->Weight, 0);
  EXPECT_EQ(p.GetBonus(BonusType::Star), nullptr);
}

TEST_F(ParamsTest, ArcadeTaskCatalogue) {
  TasksStorage::Load(Parse(R"([
    {"type": "DodgeBus", "value": 3, "reward": 2, "level": "task_buses"},
    {"type": "Teleport", "value": 1},
    {"type": "MinTime"},
    "not a task"
  ])"));
  // Skipped entries leave no gap: MinTime is third in the file but has index 1 in the catalogue.
  ASSERT_EQ(TasksStorage::Count(), 2);
  const ArcadeTaskModel& first = TasksStorage::Get(0);
  EXPECT_EQ(first.Type, ArcadeTaskType::DodgeBus);
  EXPECT_EQ(first.Value, 3);
  EXPECT_EQ(first.Reward, 2);
  EXPECT_EQ(first.Level, "task_buses");
  const ArcadeTaskModel& second = TasksStorage::Get(1);
  EXPECT_EQ(second.Value, 0);
  EXPECT_EQ(second.Level, "");
  EXPECT_EQ(Errors("unknown type"), 2);

  // An index outside the catalogue, on either side, gives an empty task and logs an error, so
  // callers always get something to read.
  EXPECT_EQ(TasksStorage::Get(2).Type, ArcadeTaskType::None);
  EXPECT_EQ(TasksStorage::Get(-1).Type, ArcadeTaskType::None);
  EXPECT_EQ(Errors("no arcade task"), 2);

  std::set<ArcadeTaskType> drawn;
  // The fixed seed makes the run repeatable. With two tasks to choose from, 64 fair draws would
  // miss one of them with a chance of about 1 in 2^63.
  eng::Random::Seed(7);
  for (int i = 0; i < 64; ++i) drawn.insert(TasksStorage::GetRandomTask().Type);
  EXPECT_EQ(drawn, (std::set<ArcadeTaskType>{ArcadeTaskType::DodgeBus, ArcadeTaskType::MinTime}));

  TasksStorage::ResetForTests();
  // Drawing from an empty catalogue gives the None task, so a caller has to be ready for it.
  EXPECT_EQ(TasksStorage::GetRandomTask().Type, ArcadeTaskType::None);
}

TEST_F(ParamsTest, IsDodgeCoversTheFourDodgeKinds) {
  std::set<ArcadeTaskType> dodge;
  // Walking the whole name table also catches a kind that is wrongly counted as a dodge, not just
  // one that is left out.
  for (std::size_t i = 0; i < eng::EnumNames<ArcadeTaskType>::names.size(); ++i) {
    ArcadeTaskModel t;
    t.Type = static_cast<ArcadeTaskType>(i);
    if (t.IsDodge()) dodge.insert(t.Type);
  }
  EXPECT_EQ(dodge,
            (std::set<ArcadeTaskType>{ArcadeTaskType::DodgeBike, ArcadeTaskType::DodgeBus,
                                      ArcadeTaskType::DodgeCar, ArcadeTaskType::DodgeScores}));
}

TEST_F(ParamsTest, CarCatalogueByNameAndKind) {
  // Cars are kept in two ways that treat a repeated name differently: the lookup by name holds the
  // latest entry, while the list per kind keeps both. So bus_a resolves to template bus_b, yet Bus
  // has two cars to draw from.
  CarStorage::Load(Parse(R"([
    {"name": "bus_a", "prefab": "bus_a", "type": "Bus"},
    {"name": "bike_a", "prefab": "bike_a", "type": "bike"},
    {"name": "bus_a", "prefab": "bus_b", "type": "Bus"},
    {"name": "odd", "prefab": "odd", "type": "Spaceship"},
    {"prefab": "nameless", "type": "Car"},
    {"name": "no_template", "type": "Car"}
  ])"));
  EXPECT_EQ(Errors("without a name or template"), 2);
  ASSERT_NE(CarStorage::Find("bus_a"), nullptr);
  EXPECT_EQ(CarStorage::Find("bus_a")->Prefab, "bus_b")
      << "a later entry of the same name replaces the earlier";
  // An unknown kind does not cost the car its place; it is filed under Default.
  EXPECT_EQ(CarStorage::Find("odd")->Type, CarType::Default);
  EXPECT_EQ(CarStorage::Find("missing"), nullptr);
  ASSERT_EQ(CarStorage::Cars[CarType::Bus].size(), 2u);
  EXPECT_EQ(CarStorage::Cars[CarType::Bus][0].Prefab, "bus_a");
  EXPECT_EQ(CarStorage::Cars[CarType::Bus][1].Prefab, "bus_b");

  std::set<std::string> drawn;
  eng::Random::Seed(3);
  for (int i = 0; i < 64; ++i) drawn.insert(CarStorage::GetRandom(CarType::Bus)->Prefab);
  EXPECT_EQ(drawn, (std::set<std::string>{"bus_a", "bus_b"}));
  EXPECT_EQ(CarStorage::GetRandom(CarType::Bike)->Name, "bike_a");
  // A kind without cars gives null, so the result has to be checked before use unless the kind is
  // known to be filled.
  EXPECT_EQ(CarStorage::GetRandom(CarType::Star), nullptr);
}

TEST_F(ParamsTest, FlyerFileAndParameterAccess) {
  FlyerModel f;
  f.Load(Parse(R"({"prefab": "cars/bee0", "name": "txt_flyer_bee0", "max_speed": 20, "acc": 2.5,
                   "turbulent": 1.6, "price_type": 2, "price": 40,
                   "ups": [{"param": "acc", "count": 5, "step": 0.25}, {"param": "nitro"}]})"));
  EXPECT_EQ(f.prefab, "cars/bee0");
  EXPECT_EQ(f.name, "txt_flyer_bee0");
  // The file stores the price type as a plain number, which has to agree with the enumeration: 2
  // means jems.
  EXPECT_EQ(f.price_type, static_cast<int>(BUG_BUY_TYPE::Jems));
  EXPECT_EQ(f.price, 40);
  EXPECT_FLOAT_EQ(f.min_speed, 0.0f);
  ASSERT_EQ(f.ups.size(), 2u);
  EXPECT_EQ(f.ups[0].param, "acc");
  EXPECT_EQ(f.ups[0].count, 5);
  EXPECT_FLOAT_EQ(f.ups[0].step, 0.25f);
  EXPECT_EQ(f.ups[1].count, 0);

  const char* names[] = {"start_speed",       "max_speed", "min_speed",   "acc",
                         "acc_break",         "nitro",     "dodge_score", "rain_handling",
                         "umbrella_handling", "handling",  "turbulent"};
  // Each parameter gets its own value, 100 to 110, before any is read, so two names wired to the
  // same field would show up. The two direct field checks below tie names to fields: acc_break is
  // at position 4 and gets 104, turbulent at 10 gets 110.
  for (int i = 0; i < 11; ++i) f.SetParamVal(names[i], 100.0f + static_cast<float>(i));
  for (int i = 0; i < 11; ++i)
    EXPECT_FLOAT_EQ(f.GetParamVal(names[i]), 100.0f + static_cast<float>(i)) << names[i];
  EXPECT_FLOAT_EQ(f.turbulent, 110.0f);
  EXPECT_FLOAT_EQ(f.acc_break, 104.0f);

  // Other names, including the speed-points threshold and near misses, are not parameters.
  const FlyerModel before = f;
  for (const char* other : {"speed", "zero_score_speed", "price", "MAX_SPEED", ""}) {
    // An unknown name reads as 0, which can't be told apart from a parameter whose value is 0.
    EXPECT_FLOAT_EQ(f.GetParamVal(other), 0.0f) << other;
    f.SetParamVal(other, 7.0f);
  }
  EXPECT_FLOAT_EQ(f.zero_score_speed, before.zero_score_speed);
  EXPECT_EQ(f.price, before.price);
  for (const char* n : names) EXPECT_FLOAT_EQ(f.GetParamVal(n), before.GetParamVal(n));
}

}  // namespace
