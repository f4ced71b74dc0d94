/*
 * Feeds small JSON texts to the level and mission loaders and checks the resulting models together
 * with the errors they log. Some texts are parsed directly; others are written as files below a
 * temporary resource root, from which the loaders then read them. LevelStorage and ALevelStorage
 * keep their results in static members, so the fixture resets the state before and after each
 * test. Most bad input is expected to be logged and left out while the rest still loads, which is
 * why the tests count log lines as well as levels.
 */
#include "data/levels.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/res/resources.hpp"

using namespace kelvo;

namespace {

// A resources folder of the test's own, filled file by file.
class LevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-levels-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so it needs a writable string, and
    // root_ may only be taken from it afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    std::filesystem::create_directories(root_ / "levels");
    eng::StateRegistry::ResetAll();
    eng::Resources::SetRoot(root_);
    // The tests provoke errors on purpose; they are captured for counting and kept out of the test
    // output.
    eng::Log::SetEcho(false);
    eng::Log::StartCapture();
  }
  void TearDown() override {
    eng::StateRegistry::ResetAll();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(root_, ec);
  }
  // Takes the path the way the loaders name it, without the extension. The stream is a temporary
  // that closes at the end of the statement, so the file is complete before a loader reads it.
  // Only the "levels" folder is created beforehand.
  void Write(const std::string& path, std::string_view text) {
    std::ofstream(root_ / (path + ".json"), std::ios::binary) << text;
  }
  static eng::JSONNode Parse(std::string_view text) {
    std::string error;
    eng::JSONNode n = eng::JSONNode::Parse(text, &error);
    EXPECT_TRUE(error.empty()) << error;
    return n;
  }
  static std::vector<std::string> Names(const SetModel& s) {
    std::vector<std::string> out;
    for (const LevelModel& l : s.Levels) out.push_back(l.Name);
    return out;
  }
  // Counts captured errors that contain the given part, so a short part also matches longer
  // messages.
  static int Errors(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }

  std::filesystem::path root_;
};

TEST_F(LevelsTest, LevelFileSettingsAndSortedBlocks) {
  LevelModel l;
  l.Name = "kept";
  l.Load(Parse(R"({
    "settings": {"distance": 1800, "daytime": 21, "siding": "park", "coinsCount": 30, "helmetCount": 2,
                 "umbrellaCount": 1, "achiev_icon": "busglass", "achiev_val": 3, "mode": 2, "star1": 40},
    "blocks": [{"dist": 300, "prefab": "c"}, {"dist": 100, "prefab": "a"}, {"dist": 200, "prefab": "b"}, {}]
  })"));
  // The JSON has no name, and Load must not clear the one set before.
  EXPECT_EQ(l.Name, "kept");
  EXPECT_FLOAT_EQ(l.Dist, 1800.0f);
  EXPECT_EQ(l.Daytime, 21);
  EXPECT_EQ(l.Siding, "park");
  EXPECT_EQ(l.CoinsCount, 30);
  EXPECT_EQ(l.HelmetCount, 2);
  EXPECT_EQ(l.UmbrellaCount, 1);
  EXPECT_EQ(l.Achiev, AchievType::Busglass);
  EXPECT_EQ(l.AchievVal, 3);
  EXPECT_EQ(l.Mode, 2);
  EXPECT_EQ(l.Star1, 40);
  // Only star1 is given, so the other two show their defaults.
  EXPECT_EQ(l.Star2, 500);
  EXPECT_EQ(l.Star3, 1000);
  ASSERT_EQ(l.Blocks.size(), 4u);
  const char* order[] = {"", "a", "b", "c"};  // the entry without keys sits at dist 0
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.Blocks[i].prefab, order[i]);
  // The distance moved together with its prefab: the file lists 300 first, and sorting puts it
  // last.
  EXPECT_FLOAT_EQ(l.Blocks[3].dist, 300.0f);

  // Loading again replaces, and an empty object gives every default.
  l.Load(Parse("{}"));
  EXPECT_FLOAT_EQ(l.Dist, 2500.0f);
  EXPECT_EQ(l.Achiev, AchievType::Dodge);
  EXPECT_EQ(l.Star1, 0);
  EXPECT_TRUE(l.Blocks.empty());
}

TEST_F(LevelsTest, SetsSkipLevelsWithoutAFile) {
  Write("levels/a", R"({"settings": {"distance": 1000}})");
  Write("levels/b", R"({"settings": {"distance": 2000}})");
  // Cut off in the middle, so the file exists but does not parse, which is a different case from a
  // missing one.
  Write("levels/broken", R"({"settings": )");
  LevelStorage::Load(Parse(R"({"sets": [
    {"id": 4, "name": "txt_set4", "levels": ["a", "missing", "b", "broken", ""]},
    {"id": 1, "levels": ["b"]}
  ]})"));
  EXPECT_EQ(Errors("Unknown block: levels/missing"), 1);
  EXPECT_EQ(Errors("levels/broken"), 1);
  // The part ends at the slash, so it matches both the missing level and the empty name. The
  // damaged file is reported in other words and does not count here.
  EXPECT_EQ(Errors("Unknown block: levels/"), 2) << "the empty name is unknown as well";
  ASSERT_EQ(LevelStorage::Sets.size(), 2u);
  const SetModel* set = LevelStorage::FindSet(4);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Name, "txt_set4");
  // The remaining levels keep the order of the catalogue.
  EXPECT_EQ(Names(*set), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LevelStorage::FindSet(1)->Name, "");
  EXPECT_EQ(LevelStorage::FindSet(2), nullptr);
  ASSERT_NE(LevelStorage::FindLevel("b"), nullptr);
  EXPECT_FLOAT_EQ(LevelStorage::FindLevel("b")->Dist, 2000.0f);
  EXPECT_EQ(LevelStorage::FindLevel("missing"), nullptr);
}

TEST_F(LevelsTest, LevelsWhoseDistancesAreNotFiniteAreRefused) {
  // A number given as text is accepted as long as it is finite: "1e3" loads as 1000. JSON has no
  // literal for NaN or infinity, so the bad values below come as strings too.
  Write("levels/ok", R"({"settings": {"distance": "1e3"}})");
  Write("levels/nan", R"({"settings": {"distance": "NaN"}})");
  Write("levels/inf", R"({"settings": {"distance": "-Infinity"}})");
  // A single bad block distance is enough to refuse the whole level.
  Write("levels/block", R"({"blocks": [{"dist": "nan", "prefab": "a"}]})");
  LevelStorage::Load(Parse(R"({"sets": [{"id": 0, "levels": ["ok", "nan", "inf", "block"]}]})"));
  EXPECT_EQ(Names(LevelStorage::Sets[0]), (std::vector<std::string>{"ok"}));
  // One message for each refused level: nan, inf and block.
  EXPECT_EQ(Errors("not a finite number"), 3);
}

TEST_F(LevelsTest, ALaterSetWithTheSameIdReplacesTheEarlier) {
  Write("levels/a", "{}");
  Write("levels/b", "{}");
  LevelStorage::Load(Parse(
      R"({"sets": [{"id": 0, "levels": ["a"]}, {"id": 0, "name": "second", "levels": ["b"]}]})"));
  ASSERT_EQ(LevelStorage::Sets.size(), 1u);
  EXPECT_EQ(LevelStorage::Sets[0].Name, "second");
  // The later set replaces the earlier one whole; level "a" is not merged into it.
  EXPECT_EQ(Names(LevelStorage::Sets[0]), (std::vector<std::string>{"b"}));
}

TEST_F(LevelsTest, CatalogueFilesMissingOrDamaged) {
  // No catalogue has been written yet, so both loaders meet a missing file, log one error each and
  // leave their storage empty.
  LevelStorage::Load();
  ALevelStorage::Load();
  EXPECT_TRUE(LevelStorage::Sets.empty());
  EXPECT_TRUE(ALevelStorage::Levels.empty());
  EXPECT_EQ(Errors("levels/levels"), 1);
  EXPECT_EQ(Errors("levels/alevels"), 1);

  // Here the files parse but have the wrong shape: a string where the list of sets belongs, and an
  // array where the top level should be an object.
  Write("levels/levels", R"({"sets": "all of them"})");
  Write("levels/alevels", "[1, 2]");
  LevelStorage::Load();
  ALevelStorage::Load();
  EXPECT_TRUE(LevelStorage::Sets.empty());
  EXPECT_TRUE(ALevelStorage::Levels.empty());
  EXPECT_EQ(Errors("levels/alevels is not a JSON object"), 1);
}

TEST_F(LevelsTest, MissionsFormAChainInFileOrder) {
  Write("levels/alevels", R"({"levels": [
    {"name": "1", "prefab": "arcade/mission_01", "star1": 1, "star2": 2, "star3": 3},
    {"name": "2", "req_stars": 3, "reward": "coin", "reward_val": 400},
    {"name": "3"}
  ]})");
  ALevelStorage::Load();
  ASSERT_EQ(ALevelStorage::Levels.size(), 3u);
  const auto& m = ALevelStorage::Levels;
  // The file holds no required level. The loader fills it in with the name of the mission before,
  // and the first mission has none.
  EXPECT_EQ(m[0].ReqLevel, "");
  EXPECT_EQ(m[1].ReqLevel, "1");
  EXPECT_EQ(m[2].ReqLevel, "2");
  EXPECT_EQ(m[0].Prefab, "arcade/mission_01");
  EXPECT_EQ(m[0].Star3, 3);
  EXPECT_EQ(m[1].ReqStars, 3);
  EXPECT_EQ(m[1].Reward, "coin");
  EXPECT_EQ(m[1].RewardVal, 400);
  // Missions have defaults of their own, 0, 1 and 2, unlike the 0, 500 and 1000 of the levels.
  EXPECT_EQ(m[2].Star1, 0);
  EXPECT_EQ(m[2].Star2, 1);
  EXPECT_EQ(m[2].Star3, 2);
  EXPECT_EQ(m[2].Reward, "");

  // The index counts from zero in file order, so the mission named "2" is at 1. An unknown name
  // gives -1 here and a null pointer from Find.
  EXPECT_EQ(ALevelStorage::IndexOf("2"), 1);
  EXPECT_EQ(ALevelStorage::IndexOf("4"), -1);
  ASSERT_NE(ALevelStorage::Find("3"), nullptr);
  EXPECT_EQ(ALevelStorage::Find("3")->ReqLevel, "2");
  EXPECT_EQ(ALevelStorage::Find("0"), nullptr);
}

}  // namespace
