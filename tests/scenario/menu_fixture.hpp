#pragma once
// The game booted headless into the menu scene, with helpers for the menu,
// shop and bank tests: pressing a particular object as a player would,
// keys, and the save file decoded from disk.
#include <optional>
#include <string>
#include <vector>

#include "app/screens.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/json/json_node.hpp"
#include "platform/ui/layout.hpp"
#include "support/game_scenario.hpp"

namespace kelvo_test {

class MenuFixture : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
    ASSERT_EQ(Screen(), "menu");
  }

  static kelvo::ScreenManager& Manager() { return *kelvo::ScreenManager::CurManager(); }
  static kelvo::PlayerModel& Player() { return *kelvo::DataStorage::Player; }
  static kelvo::GuiScreen* Current() { return Manager().CurScreen(); }

  /// Opens a screen by its command and lets its switch finish.
  static void Open(const std::string& command) {
    Manager().SwitchScreen(command);
    Driver::Frames(2);
  }
  /// The named part of the current screen (hidden ones too), or null.
  static eng::GameObject* Part(const std::string& name) {
    kelvo::GuiScreen* s = Current();
    return s ? s->GetGameObject()->FindDeep(name, true) : nullptr;
  }
  static bool Shown(const std::string& name) {
    eng::GameObject* o = Part(name);
    return o && o->ActiveInHierarchy();
  }
  /// The first shown object named `name` under `root` (itself included).
  static eng::GameObject* ShownIn(eng::GameObject* root, const std::string& name) {
    if (!root || !root->ActiveInHierarchy()) return nullptr;
    if (root->Name() == name) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
      if (eng::GameObject* o = ShownIn(root->Child(i), name)) return o;
    return nullptr;
  }
  static std::optional<std::string> TextIn(eng::GameObject* root, const std::string& name) {
    eng::GameObject* o = ShownIn(root, name);
    auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? std::optional<std::string>(t->GetText()) : std::nullopt;
  }
  static std::optional<std::string> PartText(const std::string& name) {
    kelvo::GuiScreen* s = Current();
    return TextIn(s ? s->GetGameObject() : nullptr, name);
  }
  /// Presses and releases the pointer on the middle of `o`, through the real
  /// pointer path; false when something else would take the press.
  static bool Press(eng::GameObject* o) {
    if (!o || !o->ActiveInHierarchy() || !o->HasRect()) return false;
    eng::Vec2 c = eng::UILayout::WorldRect(*o).Center();
    eng::GameObject* hit = eng::EventSystem::Raycast(c);
    if (!hit || !hit->IsChildOf(o)) return false;
    Driver::Tap(c);
    return true;
  }
  static bool Click(const std::string& name) {
    std::string why;
    bool ok = Driver::Click(name, &why);
    EXPECT_TRUE(ok) << why;
    return ok;
  }

  /// The save file as the game wrote it, decoded: its "player" object.
  eng::JSONNode SavedPlayer() const {
    const std::string bytes = ReadDataFile("org.varnel.kelvo.options");
    std::string err;
    auto tree = eng::JSONNode::FromBinary(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &err);
    EXPECT_TRUE(tree.has_value()) << err;
    return tree ? tree->Get("player") : eng::JSONNode();
  }
  /// The upgrade levels of an owned flyer in the save file; empty when not owned.
  std::vector<int> SavedUps(const std::string& id) const {
    eng::JSONNode p = SavedPlayer();
    for (const eng::JSONNode& b : p.GetArray("bugs").Elements())
      if (b.GetString("id") == id) return b.GetIntArray("ups", 0, 0);
    return {};
  }
  bool SavedOwns(const std::string& id) const {
    eng::JSONNode p = SavedPlayer();
    for (const eng::JSONNode& b : p.GetArray("bugs").Elements())
      if (b.GetString("id") == id) return true;
    return false;
  }
};

}  // namespace kelvo_test
