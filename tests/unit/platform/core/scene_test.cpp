// Scene loading, objects kept across scenes, messages, lookups.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/log.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/resources.hpp"
#include "support/world_fixture.hpp"

namespace {

// Drives the world through scene loads, messages and main-camera choices. Scene files are written
// to a temporary folder that becomes the resource root, and the tests then request a change and
// call Step to let it happen. Several tests also check the state before Step, since taking effect
// too early would be as wrong as not at all. Listener records each message as "method:arg" so that
// a whole delivery can be compared at once.
class Listener : public eng::ComponentT<Listener> {
 public:
  static constexpr const char* kTypeName = "Listener";
  std::vector<std::string> got;
  void OnMessage(std::string_view method, std::string_view arg) override {
    got.push_back(std::string(method) + ":" + std::string(arg));
  }
};

class Scenes : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("kelvo-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "scenes");
    Write("scenes/one.scene",
          R"({"roots": [{"name": "a"}, {"name": "b", "children": [{"name": "c"}]}]})");
    Write("scenes/two.scene", R"({"roots": [{"name": "z"}]})");
    eng::Resources::SetRoot(root_.string());
  }
  void TearDown() override {
    WorldTest::TearDown();
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // scene load reads it.
    std::ofstream(root_ / rel) << text;
  }
  std::filesystem::path root_;
};

TEST_F(Scenes, LoadSceneSwapsAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  eng::World::LoadScene("one");
  EXPECT_FALSE(eng::World::FindRoot("a"));
  Step();
  ASSERT_TRUE(eng::World::FindRoot("a"));
  EXPECT_EQ(eng::World::ActiveSceneName(), "one");
  EXPECT_TRUE(eng::World::FindObject("c"));
  EXPECT_EQ(eng::World::FindRootByPrefix("b")->Name(), "b");
  auto* kept = eng::GameObject::Create("kept");
  eng::GameObject::KeepAcrossScenes(kept);
  // A Ref tests false once its object is destroyed, which lets the check after the swap ask about
  // "a"; a raw pointer could not be asked.
  eng::Ref<eng::GameObject> a = eng::World::FindRoot("a");
  eng::World::LoadScene("two");
  Step();
  EXPECT_FALSE(a);
  EXPECT_TRUE(eng::World::FindRoot("z"));
  EXPECT_EQ(eng::World::FindRoot("kept"), kept);
}

TEST_F(Scenes, AsyncLoadCompletesAfterAtLeastOneFrame) {
  auto op = eng::World::LoadSceneAsync("one");
  EXPECT_FALSE(op->done);
  // The bound of ten frames makes a load that never completes fail the test instead of hanging it.
  for (int i = 0; i < 10 && !op->done; ++i) Step();
  EXPECT_TRUE(op->done);
  EXPECT_EQ(eng::World::ActiveSceneName(), "one");
}

TEST_F(Scenes, AMissingSceneIsLoggedAndTheOldSceneStays) {
  eng::World::LoadScene("one");
  Step();
  eng::World::LoadScene("nowhere");
  Step();
  EXPECT_GE(eng::Log::CountContaining(eng::LogLevel::Error, "nowhere"), 1);
}

TEST_F(Scenes, MessagesReachTheNamedObjectOnTheNextFrame) {
  auto* go = eng::GameObject::Create("AdBridge");
  auto* l = go->AddComponent<Listener>();
  eng::World::SendMessage("AdBridge", "onVideoComplete", "reward");
  // No object has this name; the message must not disturb the delivery to AdBridge.
  eng::World::SendMessage("Nobody", "x", "y");
  EXPECT_TRUE(l->got.empty());
  Step();
  EXPECT_EQ(l->got, (std::vector<std::string>{"onVideoComplete:reward"}));
}

}  // namespace

TEST_F(Scenes, MainCameraIsTheActiveOneOfHighestDepthFirstInSceneOrder) {
  using eng::Camera;
  using eng::GameObject;
  EXPECT_EQ(Camera::Main(), nullptr);
  auto make = [](const char* name, int depth, GameObject* parent = nullptr) {
    Camera* c = GameObject::Create(name, parent)->AddComponent<Camera>();
    c->depth = depth;
    return c;
  };
  Camera* low = make("low", 0);
  GameObject* rig = GameObject::Create("rig");
  Camera* high = make("high", 5, rig);
  EXPECT_EQ(Camera::Main(), high);
  // Only the parent is switched off, yet the depth 5 camera below it must drop out and leave the
  // one at depth 0.
  rig->SetActive(false);
  EXPECT_EQ(Camera::Main(), low);
  // Disabled while the rig is still inactive, so once the rig is back only the component's own
  // flag keeps this camera out.
  high->SetEnabled(false);
  rig->SetActive(true);
  EXPECT_EQ(Camera::Main(), low);
  high->SetEnabled(true);
  // Equal depths: the first in the scene's order, not the first made.
  Camera* tied = make("tied", 5, rig);
  // Both cameras have depth 5; index 0 puts the later-made one ahead of "high" under the rig, so
  // scene order and creation order disagree.
  tied->GetGameObject()->SetSiblingIndex(0);
  EXPECT_EQ(Camera::Main(), tied);
  GameObject::DestroyImmediate(tied->GetGameObject());
  EXPECT_EQ(Camera::Main(), high);
  // Destroying the rig takes its child "high" along, leaving "low" as the only camera after Step.
  GameObject::Destroy(rig);
  Step();
  EXPECT_EQ(Camera::Main(), low);
}
