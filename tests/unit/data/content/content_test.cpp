// Loads the shipped data through the game's own loaders and fails on any
// name the data uses that does not resolve: level files, block, siding,
// vehicle, flyer and mission templates (against the data's own lists in
// levels/blocks), enumeration names and language keys.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "app/lang.hpp"
#include "data/cars.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/data_folder.hpp"
#include "support/temp_folder.hpp"
#include "support/world_fixture.hpp"

using namespace kelvo;
using eng::JSONNode;

namespace {

// Loads and parses one resource. Failures are recorded without ending the test, and a missing file
// yields an empty node, so callers can loop over the result without checking it. Such a loop then
// passes without a single round, but the test has already failed.
JSONNode Resource(const std::string& path) {
  const auto text = eng::Resources::LoadText(path);
  if (!text) {
    ADD_FAILURE() << "missing resource " << path;
    return {};
  }
  std::string error;
  JSONNode n = JSONNode::Parse(*text, &error);
  EXPECT_TRUE(error.empty()) << path << ": " << error;
  return n;
}

// Gathers one string field of every entry in a list. Repeats collapse in the set, so this is fit
// for membership checks but not for counting.
std::set<std::string> Strings(const JSONNode& list, std::string_view key) {
  std::set<std::string> out;
  for (const JSONNode& e : list.Elements()) out.insert(e.GetString(key));
  return out;
}

// The text names a real member (not the stand-in for "absent").
template <class E>
bool IsMember(const std::string& name) {
  // This works as long as no enumerator of E has the value -1, which is kept for "not found".
  return eng::EnumFromName(name, static_cast<E>(-1)) != static_cast<E>(-1);
}

// Loads the whole of the shipped data before each test and collects the names that levels/blocks
// declares. The tests then hold the loaded models, or the raw JSON, against those lists.
class ContentTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The folder has to be in place before LoadAll runs, and it is held until the state has been
    // reset in TearDown.
    folder_ = std::make_unique<kelvo_test::TempDataFolder>("kelvo-content");
    // A fatal failure here ends the set-up, and the framework then skips the test body.
    ASSERT_TRUE(folder_->Ok());
    DataStorage::LoadAll();

    const JSONNode blocks = Resource("levels/blocks");
    // Blocks are listed by group, but all groups are merged into one set: a level passes with a
    // block from any of them.
    for (const JSONNode& g : blocks.GetArray("groups").Elements())
      for (const std::string& n : Strings(g.GetArray("blocks"), "name")) blockNames_.insert(n);
    sidings_ = Strings(blocks.GetArray("sidings"), "name");
    // Vehicles and missions are collected by their template and not by name, because that is what
    // the catalogues refer to.
    vehicles_ = Strings(blocks.GetArray("cars"), "prefab");
    courses_ = Strings(blocks.GetArray("missions"), "prefab");
  }
  void TearDown() override {
    // The state goes first, while the folder still exists, and the base class is torn down last.
    eng::StateRegistry::ResetAll();
    folder_.reset();
    WorldTest::TearDown();
  }

  // Checks one level's references. Nothing here is fatal, so one run reports every bad block of a
  // level, along with the distance at which to find it. A level without blocks counts as broken.
  void ExpectLevelResolves(const LevelModel& l) {
    EXPECT_TRUE(sidings_.count(l.Siding)) << l.Name << ": siding " << l.Siding;
    EXPECT_FALSE(l.Blocks.empty()) << l.Name;
    for (const ObstacleData& b : l.Blocks)
      EXPECT_TRUE(blockNames_.count(b.prefab))
          << l.Name << ": block " << b.prefab << " at " << b.dist;
  }
  // Relies on Lang::Get handing back the key itself when there is no row. A row whose text equals
  // its key would therefore fail as well.
  static void ExpectKey(const std::string& key) {
    EXPECT_NE(Lang::Get(key), key) << "no language row for " << key;
  }

  std::unique_ptr<kelvo_test::TempDataFolder> folder_;
  std::set<std::string> blockNames_, sidings_, vehicles_, courses_;
};

TEST_F(ContentTest, EverythingLoadsWithoutAnError) {
  // Warnings count as failures too: everything captured during loading has to be at Info level.
  for (const auto& e : eng::Log::Captured())
    if (e.level != eng::LogLevel::Info) ADD_FAILURE() << e.text;
  EXPECT_TRUE(DataStorage::IsLoaded);
  EXPECT_FALSE(blockNames_.empty());
}

TEST_F(ContentTest, EveryLevelFileAndBlockResolves) {
  // The catalogue is read again as raw JSON, because the loader leaves out levels it cannot load.
  // Only a comparison with the listed names shows that one was dropped.
  const JSONNode catalogue = Resource("levels/levels");
  std::size_t listed = 0;
  for (const JSONNode& s : catalogue.GetArray("sets").Elements()) {
    const SetModel* set = LevelStorage::FindSet(s.GetInt("id"));
    // Fatal, since the set is dereferenced right below.
    ASSERT_NE(set, nullptr);
    listed += s.GetArray("levels").Count();
    EXPECT_EQ(set->Levels.size(), s.GetArray("levels").Count())
        << "set " << set->Id << " lost a level";
    ExpectKey(set->Name);
    for (const LevelModel& l : set->Levels) ExpectLevelResolves(l);
  }
  // A floor under the catalogue: with an empty "sets" list the loop above would not run at all and
  // would check nothing.
  EXPECT_GE(listed, 36u);

  // Levels outside the sets: the endless road and the arcade task levels.
  std::set<std::string> extra = {"endless"};
  // Several tasks may share a level; the set makes sure that each file is checked once.
  for (const ArcadeTaskModel& t : TasksStorage::All()) extra.insert(t.Level);
  for (const std::string& name : extra) {
    const JSONNode file = Resource("levels/" + name);
    ASSERT_TRUE(file.IsObject()) << name;
    LevelModel l;
    l.Load(file);
    // Load leaves Name untouched, so it is set here to let the failure messages say which level is
    // meant.
    l.Name = name;
    ExpectLevelResolves(l);
  }
}

TEST_F(ContentTest, TemplatesNamedByTheCataloguesAreListed) {
  // Data is keyed by name, so two vehicles with the same name share one entry and the storage ends
  // up smaller than the file.
  EXPECT_EQ(CarStorage::Data.size(), Resource("params/cars").Count())
      << "vehicle names must be unique";
  std::set<std::string> prefabs;
  for (const auto& [name, car] : CarStorage::Data) {
    EXPECT_TRUE(vehicles_.count(car.Prefab)) << name << ": vehicle template " << car.Prefab;
    // insert reports false for a template that is already in the set, which catches two vehicles
    // using the same one.
    EXPECT_TRUE(prefabs.insert(car.Prefab).second) << "template " << car.Prefab << " used twice";
  }
  // Each of these kinds needs at least one vehicle that can be drawn, or GetRandom has nothing to
  // return.
  for (CarType t : {CarType::Bike, CarType::Car, CarType::Bus, CarType::Muha, CarType::Coin,
                    CarType::Helmet, CarType::Umbrella, CarType::Special, CarType::Nitro,
                    CarType::Break, CarType::X2, CarType::Star})
    EXPECT_NE(CarStorage::GetRandom(t), nullptr) << "no vehicle of kind " << eng::EnumToName(t);

  for (const std::string_view id : DataStorage::Flyers) {
    const FlyerModel* f = DataStorage::GetBug(id);
    ASSERT_NE(f, nullptr) << id;
    // A flyer's template is its id under "cars/". An id that is also a vehicle's template would
    // make one name stand for two things, which the next check rules out.
    EXPECT_EQ(f->prefab, "cars/" + std::string(id));
    EXPECT_FALSE(vehicles_.count(std::string(id)))
        << "flyer template " << id << " clashes with a vehicle";
  }

  std::set<std::string> used;
  for (const ALevelModel& m : ALevelStorage::Levels) {
    EXPECT_TRUE(courses_.count(m.Prefab)) << "mission " << m.Name << ": course " << m.Prefab;
    // Missions are looked up by name, so a repeated name would make one of them unreachable.
    EXPECT_TRUE(used.insert(m.Name).second) << "mission name " << m.Name << " repeats";
    EXPECT_TRUE(m.Reward.empty() || m.Reward == "coin" || m.Reward == "jem" || m.Reward == "fly")
        << m.Name;
  }
}

TEST_F(ContentTest, EnumerationNamesInTheDataResolve) {
  // This test reads the raw text again, because a loaded enumeration value no longer tells whether
  // its name was known or replaced by a fallback.
  const JSONNode game = Resource("params/game");
  for (const JSONNode& t : game.GetArray("tasks").Elements())
    EXPECT_TRUE(IsMember<TaskType>(t.GetString("type"))) << t.GetString("type");
  for (const JSONNode& b : game.GetArray("bonuses").Elements())
    EXPECT_TRUE(IsMember<BonusType>(b.GetString("type"))) << b.GetString("type");
  for (const JSONNode& a : game.GetArray("achieve").Elements())
    EXPECT_TRUE(IsMember<AchieveType>(a.GetString("type"))) << a.GetString("type");
  const JSONNode arcadeTasks = Resource("params/arcade_tasks");
  for (const JSONNode& t : arcadeTasks.Elements())
    EXPECT_TRUE(IsMember<ArcadeTaskType>(t.GetString("type"))) << t.GetString("type");
  const JSONNode cars = Resource("params/cars");
  for (const JSONNode& c : cars.Elements())
    EXPECT_TRUE(IsMember<CarType>(c.GetString("type"))) << c.GetString("type");
  for (const auto& [id, set] : LevelStorage::Sets)
    for (const LevelModel& l : set.Levels) {
      // The icon is taken from each level's own file for the same reason. Only levels that belong
      // to a set are covered here.
      const std::string icon = Resource("levels/" + l.Name)["settings"].GetString("achiev_icon");
      EXPECT_TRUE(IsMember<AchievType>(icon)) << l.Name << ": " << icon;
    }

  // The player model draws from all ten survival task kinds; the arcade draw
  // needs bonuses with weight.
  EXPECT_EQ(DataStorage::Params.Tasks.size(), 10u);
  EXPECT_EQ(DataStorage::Params.Achieve.size(), 4u);
  for (BonusType b : {BonusType::Helmet, BonusType::Magnet, BonusType::X2, BonusType::Umbrella,
                      BonusType::Nitro, BonusType::Break, BonusType::Star})
    EXPECT_NE(DataStorage::Params.GetBonus(b), nullptr) << eng::EnumToName(b);
}

TEST_F(ContentTest, LanguageTableCoversTheDataAndFillsEveryColumn) {
  const JSONNode rows = Resource("lang");
  // Each row must have text in all seven columns; one blank cell fails, and the message names both
  // the key and the column.
  for (const JSONNode& r : rows.Elements())
    for (const char* col : {"ru", "en", "it", "de", "fr", "cn", "jp"})
      EXPECT_FALSE(r.GetString(col).empty()) << r.GetString("key") << " lacks " << col;

  for (const char* k : {"day", "hour", "min", "sec"}) ExpectKey(k);
  for (const auto& [id, f] : DataStorage::Bugs) {
    ExpectKey(f.name);
    for (const UpFlyerParam& u : f.ups) {
      // An upgrade has to name a parameter that the flyer model knows, and that parameter needs a
      // caption of its own under "param_".
      EXPECT_TRUE(FlyerModel::IsParamName(u.param)) << id << " upgrades " << u.param;
      ExpectKey("param_" + u.param);
    }
  }
  // Skips the first and the last name of the enumeration: with five names it checks indices 1 to
  // 3. Writing i + 1 < size instead of i < size - 1 avoids wrapping below zero if the list were
  // ever empty.
  for (std::size_t i = 1; i + 1 < eng::EnumNames<TaskType>::names.size(); ++i)
    ExpectKey("task_" + std::string(eng::EnumNames<TaskType>::names[i]));
  // Here only the first name is skipped; the last one needs a row like the others.
  for (std::size_t i = 1; i < eng::EnumNames<ArcadeTaskType>::names.size(); ++i)
    ExpectKey("task_" + std::string(eng::EnumNames<ArcadeTaskType>::names[i]));
  for (std::string_view a : eng::EnumNames<AchievType>::names)
    ExpectKey("achiev_" + std::string(a));
  for (std::size_t i = 1; i + 1 < eng::EnumNames<BonusType>::names.size(); ++i)
    ExpectKey("txt_bonus_" + std::string(eng::EnumNames<BonusType>::names[i]));
}

// Every Localized key of a screen template or scene has a language row.
void CollectLocalizedKeys(const JSONNode& n, std::set<std::string>& keys) {
  // Looks at the node itself and then goes down through both object members and array elements, so
  // a Localized component is found at any depth. Keys are gathered in a set, and each is checked
  // once however many templates use it.
  if (n.IsObject() && n.GetString("type") == "Localized") keys.insert(n.GetString("key"));
  for (const auto& m : n.Members()) CollectLocalizedKeys(m.second, keys);
  for (const JSONNode& e : n.Elements()) CollectLocalizedKeys(e, keys);
}

TEST_F(ContentTest, EveryLocalizedTextOfTheTemplatesHasARow) {
  std::set<std::string> keys;
  for (const auto& e : std::filesystem::recursive_directory_iterator(eng::Resources::Root())) {
    const auto ext = e.path().extension();
    // Other resources in the tree are passed over, as are directories, even if their name ends in
    // one of these extensions.
    if (!e.is_regular_file() || (ext != ".prefab" && ext != ".scene")) continue;
    // Binary mode hands the bytes to the parser just as they are stored.
    std::ifstream f(e.path(), std::ios::binary);
    // The empty braces become the end-of-stream iterator, so the whole file is read.
    const std::string text((std::istreambuf_iterator<char>(f)), {});
    std::string error;
    const JSONNode tree = JSONNode::Parse(text, &error);
    EXPECT_TRUE(error.empty()) << e.path() << ": " << error;
    CollectLocalizedKeys(tree, keys);
  }
  EXPECT_FALSE(keys.empty()) << "the walk found no Localized text at all";
  for (const std::string& k : keys) ExpectKey(k);
}

}  // namespace
