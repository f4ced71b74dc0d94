/*
 * These tests start the game's data layer on real resources and a temporary data folder, then
 * check what ends up in the static stores. Loading is driven in three ways: in one call, as a
 * routine advanced frame by frame, and through the startup hooks. Because the stores are global,
 * the fixture empties them after each test, and a restart is imitated by emptying them and loading
 * again from the same folder. The last test leaves the loader aside and feeds the list of other
 * games directly, with the icon fetch replaced by a recorder.
 */
#include "data/data_storage.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/contexts.hpp"
#include "app/lang.hpp"
#include "app/options.hpp"
#include "app/saver.hpp"
#include "data/cars.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/data_folder.hpp"
#include "support/temp_folder.hpp"
#include "support/world_fixture.hpp"

using namespace kelvo;

namespace {

// Real resources, an empty data folder of its own, fresh stores.
class DataStorageTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    folder_ = std::make_unique<kelvo_test::TempDataFolder>("kelvo-data");
    ASSERT_TRUE(folder_->Ok());
  }
  // Undoes SetUp in reverse: the stores are emptied while the temporary folder still exists, and
  // the base fixture goes last.
  void TearDown() override {
    eng::StateRegistry::ResetAll();
    folder_.reset();
    WorldTest::TearDown();
  }
  // A later start of the game on the same data folder.
  static void Restart() {
    // Clearing memory first means that whatever LoadAll shows afterwards came from the data folder
    // and not from leftovers of the previous start.
    eng::StateRegistry::ResetAll();
    DataStorage::LoadAll();
  }
  static std::vector<std::string> OwnedIds() {
    std::vector<std::string> ids;
    for (const UserFlyer& f : DataStorage::Player->Bugs) ids.push_back(f.Id);
    return ids;
  }
  // An empty text is contained in every message, so this counts all captured errors.
  static int Errors() { return eng::Log::CountContaining(eng::LogLevel::Error, ""); }

  std::unique_ptr<kelvo_test::TempDataFolder> folder_;
};

// A bare component with no behaviour of its own; the tests need one only as the owner of routines
// and icon fetches.
struct Host : eng::ComponentT<Host, ExtMonoBeh> {
  static constexpr const char* kTypeName = "TestHost";
};

TEST_F(DataStorageTest, FirstLaunchLoadsEverythingAndOwnsExactlyTheFreeFlyer) {
  DataStorage::LoadAll();
  EXPECT_EQ(Errors(), 0);
  EXPECT_TRUE(DataStorage::IsLoaded);
  ASSERT_NE(DataStorage::Player, nullptr);
  ASSERT_NE(DataStorage::Options, nullptr);
  EXPECT_EQ(Options::Instance, DataStorage::Options);
  EXPECT_TRUE(DataStorage::Options->SoundsOn && DataStorage::Options->MusicOn &&
              DataStorage::Options->NotifsOn);
  ASSERT_NE(Lang::Instance, nullptr);
  EXPECT_EQ(Lang::Get("txt_yes"), "确定");

  EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"bee0"}));
  EXPECT_EQ(DataStorage::Player->Coins, PlayerModel::kStartCoins) << "the free flyer costs nothing";

  ASSERT_EQ(DataStorage::Bugs.size(), DataStorage::Flyers.size());
  for (const auto& [id, m] : DataStorage::Bugs) {
    EXPECT_EQ(m.id, id);
    // This threshold is derived from the top speed: a max_speed of 20 gives 19.
    EXPECT_FLOAT_EQ(m.zero_score_speed, m.max_speed - 1.0f) << id;
    EXPECT_GE(m.ups.size(), 5u) << id;
  }
  // The index is a position in the flyer list, and an unknown id gives -1 instead of failing.
  EXPECT_EQ(DataStorage::FlyerIndex("dragonfly2"), 8);
  EXPECT_EQ(DataStorage::FlyerIndex("wasp"), -1);

  EXPECT_EQ(DataStorage::Params.Tasks.size(), 10u);
  EXPECT_GE(TasksStorage::Count(), 24);
  EXPECT_GE(LevelStorage::Sets.size(), 3u);
  EXPECT_GE(ALevelStorage::Levels.size(), 20u);
  EXPECT_FALSE(CarStorage::Cars[CarType::Bus].empty());

  ASSERT_EQ(DataStorage::Inapps.size(), 5u);
  const InappProduct* coins1 = DataStorage::FindInapp("coins1");
  ASSERT_NE(coins1, nullptr);
  EXPECT_EQ(coins1->Reward, ResType::Coin);
  EXPECT_EQ(coins1->Value, 300);
  EXPECT_EQ(coins1->BuyType, ResType::Jem);
  EXPECT_EQ(coins1->BuyValue, 6);
  const InappProduct* video = DataStorage::FindInapp("adv_jems");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->BuyType, ResType::Video);
  EXPECT_EQ(video->BuyValue, 5);
  EXPECT_EQ(DataStorage::FindInapp("coins4"), nullptr);
}

TEST_F(DataStorageTest, ALaterStartReadsTheSameStateBack) {
  DataStorage::LoadAll();
  DataStorage::Options->MusicOn = false;
  DataStorage::Player->AddCoins(25);  // saves
  const int coins = DataStorage::Player->Coins;

  Restart();
  EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"bee0"})) << "the free flyer is not given twice";
  EXPECT_EQ(DataStorage::Player->Coins, coins);
  EXPECT_FALSE(DataStorage::Options->MusicOn);
  EXPECT_TRUE(DataStorage::Options->SoundsOn);
}

TEST_F(DataStorageTest, APlayerWhoOwnsFlyersGetsNoFreeOne) {
  DataStorage::LoadAll();
  auto& bugs = DataStorage::Player->Bugs;
  DataStorage::Player->GetBug("bug1");
  bugs.erase(
      std::remove_if(bugs.begin(), bugs.end(), [](const UserFlyer& f) { return f.Id == "bee0"; }),
      bugs.end());
  // The erase above edits the list directly, past the player's own methods, so the save has to be
  // asked for. Without it the restart could read bee0 back.
  Saver::DoSave();

  Restart();
  EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"bug1"}));
}

TEST_F(DataStorageTest, LoadingRoutineWaitsAfterEveryStep) {
  auto* go = eng::GameObject::Create("loader");
  auto* host = go->AddComponent<Host>();
  host->StartRoutine(DataStorage::Load());
  // The first step runs at once, the rest one per wait of 0.1 s.
  EXPECT_NE(Lang::Instance, nullptr);
  EXPECT_TRUE(LevelStorage::Sets.empty());

  constexpr double dt = 1.0 / 100;
  // Time adds up over the three Step calls: 45, then 95, then 105 frames of 0.01 s. Levels must be
  // there by 0.45 s while the flyers are not.
  Step(45, dt);  // 0.45 s: five waits at most
  EXPECT_FALSE(DataStorage::IsLoaded);
  EXPECT_FALSE(LevelStorage::Sets.empty());
  EXPECT_TRUE(DataStorage::Bugs.empty());

  Step(50, dt);  // 0.95 s: still before the tenth wait ends
  EXPECT_FALSE(DataStorage::IsLoaded);
  EXPECT_FALSE(DataStorage::Bugs.empty());

  // Ten waits of 0.1 s end at 1.0 s, so 0.95 s is just too early and 1.05 s is just enough.
  Step(10, dt);  // 1.05 s
  EXPECT_TRUE(DataStorage::IsLoaded);
  EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"bee0"}));
  EXPECT_EQ(Errors(), 0);
}

TEST_F(DataStorageTest, StartupHooksDriveTheLoader) {
  DataStorage::InstallStartupHooks();
  auto& hooks = StartupHooks::Get();
  // An assertion that stops the test, since calling an empty hook below would throw.
  ASSERT_TRUE(hooks.startDataLoad && hooks.dataLoaded && hooks.loadOtherGames);
  auto* host = eng::GameObject::Create("loader")->AddComponent<Host>();
  hooks.startDataLoad(*host);
  EXPECT_FALSE(hooks.dataLoaded());
  // 1.2 s leaves room beyond the ten waits of the loading routine.
  Step(120, 1.0 / 100);
  EXPECT_TRUE(hooks.dataLoaded());
  StartupHooks::ResetForTests();
}

TEST_F(DataStorageTest, OtherGamesListIsReplacedAndStartsIconFetches) {
  std::vector<std::string> fetched;
  eng::Component* fetchHost = nullptr;
  // The recorder writes to locals of this test by reference, so it must not be called once the
  // body has returned.
  DataStorage::FetchOtherGameIcon = [&](std::shared_ptr<OtherGame> g, eng::Component* h) {
    fetched.push_back(g->IconUrl);
    fetchHost = h;
  };
  auto* host = eng::GameObject::Create("loader")->AddComponent<Host>();

  std::string error;
  // Of four entries the null and the number are dropped. The object without url or icon stays,
  // with empty texts, and still triggers a fetch.
  const auto games = eng::JSONNode::Parse(R"([
    {"name": "Kelvo", "url": "https://example.org/kelvo", "icon": "https://example.org/k.png"},
    null, 5,
    {"name": "Other"}
  ])",
                                          &error);
  ASSERT_TRUE(error.empty()) << error;
  DataStorage::LoadOtherGames(games, host);
  ASSERT_EQ(DataStorage::OtherGames.size(), 2u);
  EXPECT_EQ(DataStorage::OtherGames[0]->Name, "Kelvo");
  EXPECT_EQ(DataStorage::OtherGames[0]->Url, "https://example.org/kelvo");
  EXPECT_EQ(DataStorage::OtherGames[1]->Url, "");
  EXPECT_EQ(fetched, (std::vector<std::string>{"https://example.org/k.png", ""}));
  EXPECT_EQ(fetchHost, host);

  DataStorage::LoadOtherGames(eng::JSONNode::Parse(R"([{"name": "Only"}])"), host);
  ASSERT_EQ(DataStorage::OtherGames.size(), 1u);
  EXPECT_EQ(DataStorage::OtherGames[0]->Name, "Only");
}

}  // namespace
