// The tasks, message and options screens drawn in a window under a private X
// server, in Chinese and in English and at three window shapes: every text
// shown fits its box when measured with the real font. KELVO_SHOTS_DIR keeps
// the pictures for a look.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "platform/json/json_node.hpp"
#include "platform/ui/layout.hpp"
#include "support/game_scenario.hpp"
#include "support/picture.hpp"
#include "support/window_scenario.hpp"

namespace kelvo_test {
namespace {

struct Shape {
  const char* name;
  int width, height;
};
constexpr Shape kShapes[] = {{"16x9", 1280, 720}, {"4x3", 960, 720}, {"21x9", 1680, 720}};

class ScreensWindow : public WindowScenario {
 protected:
  const char* Geometry() const override { return "1680x720x24"; }
  void OpenMenu(const Shape& shape) {
    Boot("loading");
    eng::desktop::DesktopConfig cfg;
    cfg.frames = 1;
    cfg.width = shape.width;
    cfg.height = shape.height;
    std::string err;
    ASSERT_TRUE(backend_.Init(cfg, &err)) << err;
    for (int i = 0; i < 3000 && Scene() != "menu"; ++i) backend_.Run();
    ASSERT_EQ(Scene(), "menu");
    Draw(3);  // the menu shows its first screen at the start of its first frame
    ASSERT_EQ(kelvo::ScreenManager::CurManager()->CurScreen()->Name(), "menu");
  }
  // Shows the English column in place of the Chinese one, as a translator's
  // review does; the table itself keeps showing Chinese in the game.
  static void ShowEnglish() {
    std::ifstream f(std::string(KELVO_RESOURCE_DIR) + "/lang.json");
    eng::JSONNode rows = eng::JSONNode::Parse(std::string(std::istreambuf_iterator<char>(f), {}));
    for (eng::JSONNode& row : rows.Elements()) row.Set("cn", row.GetString("en"));
    kelvo::Lang* lang = kelvo::Lang::Create();
    lang->LoadFromText(rows.ToString(-1));
    lang->SetLang(kelvo::SystemLanguage::English);
  }
  void Draw(int n) {
    for (int i = 0; i < n; ++i) backend_.Run();
  }
  // Every shown text of the current screen needs no more room than its box.
  static void ExpectTextsFit(const std::string& where) {
    kelvo::GuiScreen* screen = kelvo::ScreenManager::CurManager()->CurScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<eng::Text*> texts;
    screen->GetGameObject()->GetComponentsInChildren(texts, false);
    int checked = 0;
    for (eng::Text* t : texts) {
      if (!t->GetGameObject()->ActiveInHierarchy() || t->GetText().empty()) continue;
      const eng::Vec2 box = eng::UILayout::Compute(*t->GetGameObject()).size;
      const eng::Vec2 need = t->PreferredSize();
      EXPECT_LE(need.x, box.x + 1) << where << ": \"" << t->GetText() << "\" in " << t->Name();
      EXPECT_LE(need.y, box.y + 1) << where << ": \"" << t->GetText() << "\" in " << t->Name();
      ++checked;
    }
    EXPECT_GT(checked, 0) << where;
  }
  // Opens `command` over the menu, draws it, checks it and keeps its picture.
  void Look(const std::string& command, const std::string& name) {
    kelvo::ScreenManager::CurManager()->SwitchScreen(command);
    Draw(3);
    ExpectTextsFit(name);
    SavePicture(name);
  }
};

TEST_F(ScreensWindow, TasksMessagesAndOptionsFitInBothLanguagesAndEveryShape) {
  for (const Shape& shape : kShapes) {
    for (bool english : {false, true}) {
      // The canvas keeps its shape in any window: one language shows the fit elsewhere.
      if (english && shape.width != 1280) continue;
      const std::string tag = std::string(english ? "en_" : "cn_") + shape.name;
      SCOPED_TRACE(tag);
      OpenMenu(shape);
      if (english) ShowEnglish();
      auto& tasks = kelvo::DataStorage::Player->Tasks;
      tasks[0].Progress = tasks[0].Value;  // one to claim
      tasks[2].Type = kelvo::TaskType::None;
      tasks[2].Timer = kelvo::Helper::TimeStamp() + 1500;
      Look("tasks", "tasks_" + tag);
      kelvo::ScreenManager::CurManager()->CurScreen()->ShowNode("node_task_delete  1");
      Draw(3);
      Shot("tasks_delete_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("options", "options_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("about", "about_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("message txt_rrr_msg2", "message_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("message_reward 120,6", "message_reward_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("not_enough jem 12", "not_enough_" + tag);
      kelvo::ResetAll();
      backend_.Shutdown();
    }
  }
}

}  // namespace
}  // namespace kelvo_test
