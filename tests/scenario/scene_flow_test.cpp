// Start-up and scene changes of the whole game.
#include "support/game_scenario.hpp"

#include <fstream>

#include "app/contexts.hpp"
#include "data/data_storage.hpp"
#include "platform/core/input.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataLoader;
using kelvo::GameRunMode;

// The tests boot the game at some scene, step it until the expected scene is up, and then check
// the log and the loader's static state. Waits use ASSERT, so a scene that never comes ends the
// test before later checks can mislead.
class SceneFlow : public GameScenario {};

TEST_F(SceneFlow, LoadingOpensTheMenuAndLogsTheSteps) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  EXPECT_EQ(Screen(), "menu");
  EXPECT_TRUE(DataLoader::Instance && DataLoader::Instance->IsLoaded());
  EXPECT_EQ(Logged("DataLoader: loaded"), 1);
  EXPECT_EQ(Logged("HideBanner 首界面"), 1);
  EXPECT_EQ(Logged("loading: opening \"menu\""), 1);
}

struct DirectStart {
  const char* scene;
  GameRunMode mode;
};

class DirectStartFlow : public GameScenario, public ::testing::WithParamInterface<DirectStart> {};

// The booted scene is also the expected target: a start at "arcade" must go to "loading", return
// to "arcade" and leave the run mode at Arcade.
TEST_P(DirectStartFlow, PassesThroughLoadingAndComesBack) {
  const DirectStart& c = GetParam();
  Boot(c.scene);
  // This wait has to come first: the game was booted in c.scene, so waiting for that alone could
  // succeed before the detour.
  ASSERT_TRUE(RunUntilScene("loading"));
  ASSERT_TRUE(RunUntilScene(c.scene));
  EXPECT_EQ(DataLoader::RunMode(), c.mode);
  EXPECT_EQ(Logged(std::string("loading: opening \"") + c.scene + "\""), 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DirectStartFlow,
                         ::testing::Values(DirectStart{"menu", GameRunMode::Survive},
                                           DirectStart{"runner", GameRunMode::Survive},
                                           DirectStart{"arcade", GameRunMode::Arcade}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Unlike the direct starts above, this scene is not returned to after loading.
TEST_F(SceneFlow, InterimWithoutLoaderEndsInTheMenu) {
  Boot("interim");
  ASSERT_TRUE(RunUntilScene("loading"));
  ASSERT_TRUE(RunUntilScene("menu"));
  EXPECT_EQ(Screen(), "menu");
}

TEST_F(SceneFlow, ASecondLoaderDropsItselfAndTheTargetOpensAtOnce) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  DataLoader* first = DataLoader::Instance;
  // The target is set before the loading scene opens.
  kelvo::LoadingContext::LoadScene = "menu";
  eng::World::LoadScene("loading");
  ASSERT_TRUE(RunUntilScene("loading", 5));
  // Comparing pointers shows that the first loader is still the registered one.
  EXPECT_EQ(DataLoader::Instance, first);
  EXPECT_TRUE(first->IsLoaded());
  // The first loading frame already sees the data loaded.
  ASSERT_TRUE(RunUntilScene("menu", 5));
}

TEST_F(SceneFlow, RemoteSettingsPublishedAtBootReachTheLoader) {
  const std::string file = (DataDir() / "rs.json").string();
  // The outer JSON is valid; only the string inside "other0" is not. The temporary stream closes
  // at the end of this statement, so the file is complete before boot.
  std::ofstream(file) << R"({"other0":"not json"})";
  BootWithRemoteSettings(file);
  ASSERT_TRUE(RunUntilScene("menu"));
  EXPECT_EQ(Logged("\"other0\" is not a JSON object", eng::LogLevel::Error), 1);
  EXPECT_EQ(kelvo::DataStorage::OtherGames.size(), 2u) << "the two built-in entries";
}

TEST_F(SceneFlow, HoldingBackInTheMenuQuits) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  // Checked beforehand so that the later true can only come from the held key.
  EXPECT_FALSE(eng::Input::QuitRequested());
  Driver::HoldKey(eng::Key::Escape);
  Driver::Frames(1);
  EXPECT_TRUE(eng::Input::QuitRequested());
}

}  // namespace
}  // namespace kelvo_test
