// Lookups kept between frames: animation tracks' target objects, and
// templates and texts read ahead on worker threads.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/game_object.hpp"
#include "platform/json/json_node.hpp"
#include "platform/ui/animation.hpp"
#include "support/world_fixture.hpp"

namespace {

class LookupCache : public kelvo_test::WorldTest {
 protected:
  // Scale grows from 1 at t = 0 to 3 at t = 1 on the child "wing/tip".
  static std::shared_ptr<eng::AnimClip> Grow() {
    return eng::AnimClip::Parse(
        R"({"length": 1, "loop": true, "tracks": [{"path": "wing/tip", "prop": "scale",)"
        R"( "keys": [[0, 1], [1, 3]]}]})",
        "anims/grow");
  }
  static bool Grown(const eng::GameObject* o) { return o->LocalScale().x > 1.0f; }
};

// A player looks its tracks' objects up once and again only after the
// hierarchy changed: each kind of change must lead it to the object the
// path names now.
TEST_F(LookupCache, AnimationTracksFollowEveryChangeOfTheHierarchy) {
  eng::GameObject* root = eng::GameObject::Create("root");
  auto* player = root->AddComponent<eng::AnimationPlayer>();
  player->AddClip(Grow(), "grow");
  ASSERT_TRUE(player->Play("grow"));
  Step();  // no target yet: nothing to do, nothing breaks

  eng::GameObject* wing = eng::GameObject::Create("wing", root);
  eng::GameObject* tip = eng::GameObject::Create("tip", wing);
  eng::GameObject::Create("spare", wing);
  Step();
  EXPECT_TRUE(Grown(tip)) << "created under the player";

  struct Change {
    const char* what;
    void (*apply)(eng::GameObject* root, eng::GameObject*& tip);
  };
  const Change changes[] = {
      {"renamed (nothing else changes)",
       [](eng::GameObject* r, eng::GameObject*& t) {
         t->SetName("old");
         t = r->Find("wing/spare");
         t->SetName("tip");
       }},
      {"a namesake put first",
       [](eng::GameObject* r, eng::GameObject*& t) {
         eng::GameObject* other = eng::GameObject::Create("tip", r->Find("wing"));
         other->SetAsFirstSibling();
         t = other;
       }},
      {"moved under another parent",
       [](eng::GameObject* r, eng::GameObject*& t) {
         eng::GameObject* wing2 = eng::GameObject::Create("wing2", r);
         eng::GameObject* fresh = eng::GameObject::Create("tip", wing2);
         // Every "tip" under "wing" leaves: the one under wing2 comes in.
         eng::GameObject* w = r->Find("wing");
         while (eng::GameObject* old = w->Find("tip")) old->SetParent(wing2);
         wing2->SetName("gone");
         w->SetName("spare");
         wing2->SetName("wing");
         t = fresh;
       }},
      {"destroyed and made again",
       [](eng::GameObject* r, eng::GameObject*& t) {
         eng::GameObject* w = r->Find("wing");
         while (eng::GameObject* old = w->Find("tip")) eng::GameObject::DestroyImmediate(old);
         t = eng::GameObject::Create("tip", w);
       }},
  };
  for (const Change& c : changes) {
    c.apply(root, tip);
    ASSERT_EQ(root->Find("wing/tip"), tip) << c.what;
    ASSERT_FALSE(Grown(tip)) << c.what;
    Step();
    EXPECT_TRUE(Grown(tip)) << c.what;
  }
}

// Templates and texts read ahead load as they would on demand; a file that
// does not parse is still reported when it is loaded.
TEST_F(LookupCache, FilesReadAheadLoadAsTheyWouldOnDemand) {
  // A folder of this process's own, gone however the test ends.
  struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kelvo_read_ahead_" + std::to_string(::getpid()));
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } folder;
  const std::filesystem::path& dir = folder.dir;
  std::filesystem::create_directories(dir / "t");
  for (int i = 0; i < 6; ++i)
    std::ofstream(dir / "t" / ("ok" + std::to_string(i) + ".prefab"))
        << R"({"name": "ok)" << i << R"(", "transform": {"pos": [1, 2, )" << i
        << R"(]}, "children": [{"name": "kid"}]})";
  std::ofstream(dir / "t" / "bad.prefab") << R"({"name": "bad", )";
  eng::Resources::SetRoot(dir);

  const auto paths = eng::Resources::PathsIn("t", ".prefab");
  ASSERT_EQ(paths.size(), 7u);
  EXPECT_EQ(paths.front(), "t/bad");
  eng::Resources::ReadAhead(paths);
  eng::Resources::FinishReadAhead();
  for (int i = 5; i >= 0; --i) {  // taken in another order than read
    auto p = eng::Resources::LoadPrefab("t/ok" + std::to_string(i));
    ASSERT_TRUE(p && p->root);
    EXPECT_EQ(p->root->Name(), "ok" + std::to_string(i));
    EXPECT_EQ(p->root->LocalPosition().z, static_cast<float>(i));
    EXPECT_NE(p->root->Find("kid"), nullptr);
  }
  EXPECT_EQ(eng::Resources::LoadPrefab("t/bad"), nullptr);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "bad.prefab: not valid JSON"), 1);

  // Texts: handed out as read, with the tree a parse of them gives; a text
  // that is no JSON comes without one (its reader parses it and reports).
  std::ofstream(dir / "t" / "good.json") << R"({"a": [1, 2.5, "x"], "b": {"c": true}})";
  std::ofstream(dir / "t" / "broken.json") << R"({"a": )";
  eng::Resources::ReadAheadTexts({"t/good", "t/broken"});
  eng::Resources::FinishReadAhead();
  const auto good = eng::Resources::LoadText("t/good");
  ASSERT_TRUE(good);
  EXPECT_EQ(eng::Resources::TakeParsedText("{}"), nullptr);  // another text
  auto tree = eng::Resources::TakeParsedText(*good);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->ToString(), eng::JSONNode::Parse(*good).ToString());
  EXPECT_EQ(eng::Resources::TakeParsedText(*good), nullptr);  // taken once
  const auto broken = eng::Resources::LoadText("t/broken");
  ASSERT_TRUE(broken);
  EXPECT_EQ(*broken, R"({"a": )");
  EXPECT_EQ(eng::Resources::TakeParsedText(*broken), nullptr);
  // Reset stops the workers with work left over (nothing here is taken).
  eng::Resources::ReadAhead(paths);
  eng::Resources::Reset();
}

}  // namespace
