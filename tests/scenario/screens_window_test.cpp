// Texts measured with the real font in a window under a private X server:
// every localised text of every screen template in every language column the
// options offer, and the tasks, message and options screens as the game fills
// them, in every column and at three window shapes. A text fits when it needs
// no more room than its box and no word of it is split across lines.
// KELVO_SHOTS_DIR keeps the pictures for a look.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/prefab.hpp"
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
  static eng::JSONNode LangRows() {
    std::ifstream f(std::string(KELVO_RESOURCE_DIR) + "/lang.json");
    return eng::JSONNode::Parse(std::string(std::istreambuf_iterator<char>(f), {}));
  }
  // Shows column `col` in place of the Chinese one, as a translator's review
  // does; the table itself keeps showing Chinese in the game.
  static void ShowColumn(const std::string& col, kelvo::SystemLanguage lang) {
    eng::JSONNode rows = LangRows();
    for (eng::JSONNode& row : rows.Elements()) row.Set("cn", row.GetString(col));
    kelvo::Lang* table = kelvo::Lang::Create();
    table->LoadFromText(rows.ToString(-1));
    table->SetLang(lang);
  }
  void Draw(int n) {
    for (int i = 0; i < n; ++i) backend_.Run();
  }
  // Why `t` does not fit its box as drawn now; empty when it does. One line
  // needs the height of its letters, several the whole height of their lines.
  static std::string Misfit(const eng::Text& t) {
    const eng::Vec2 box = eng::UILayout::Compute(t.Go()).size;
    const eng::TextFit fit = t.Fit();
    const float high = fit.lines > 1 ? fit.size.y : static_cast<float>(t.fontSize);
    std::string why;
    if (fit.splitsWord) why = " a word split";
    if (fit.size.x > box.x + 1) why += " " + std::to_string(fit.size.x) + " wide";
    if (high > box.y + 1) why += " " + std::to_string(fit.lines) + " lines high";
    if (!why.empty()) {
      const eng::Vec2 one = eng::TextMeasurer::Current().Measure(t.text, t.fontSize, 0);
      why += " (box " + std::to_string(static_cast<int>(box.x)) + "x" +
             std::to_string(static_cast<int>(box.y)) + ", one line " +
             std::to_string(static_cast<int>(one.x)) + " wide, size " + std::to_string(t.fontSize) +
             ")";
    }
    return why;
  }
  // Every shown text of the current screen fits its box.
  static void ExpectTextsFit(const std::string& where) {
    kelvo::GuiScreen* screen = kelvo::ScreenManager::CurManager()->CurScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<eng::Text*> texts;
    screen->GetGameObject()->GetComponentsInChildren(texts, false);
    int checked = 0;
    for (eng::Text* t : texts) {
      if (!t->GetGameObject()->ActiveInHierarchy() || t->GetText().empty()) continue;
      const std::string why = Misfit(*t);
      EXPECT_TRUE(why.empty()) << where << ": \"" << t->GetText() << "\" in " << t->Name() << ":"
                               << why;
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

struct Column {
  const char* code;
  kelvo::SystemLanguage lang;
};
// The language buttons of the options screen.
constexpr Column kColumns[] = {
    {"cn", kelvo::SystemLanguage::Chinese}, {"en", kelvo::SystemLanguage::English},
    {"ru", kelvo::SystemLanguage::Russian}, {"it", kelvo::SystemLanguage::Italian},
    {"de", kelvo::SystemLanguage::German},  {"fr", kelvo::SystemLanguage::French},
    {"jp", kelvo::SystemLanguage::Japanese}};

TEST_F(ScreensWindow, TasksMessagesAndOptionsFitInEveryLanguageAndEveryShape) {
  for (const Shape& shape : kShapes) {
    for (const Column& col : kColumns) {
      // The canvas keeps its shape in any window: one language shows the fit elsewhere.
      if (col.lang != kelvo::SystemLanguage::Chinese && shape.width != 1280) continue;
      const std::string tag = std::string(col.code) + "_" + shape.name;
      SCOPED_TRACE(tag);
      OpenMenu(shape);
      if (col.lang != kelvo::SystemLanguage::Chinese) ShowColumn(col.code, col.lang);
      auto& tasks = kelvo::DataStorage::Player->Tasks;
      tasks[0].Progress = tasks[0].Value;  // one to claim
      tasks[2].Type = kelvo::TaskType::None;
      tasks[2].Timer = kelvo::Helper::TimeStamp() + 1500;
      Look("tasks", "tasks_" + tag);
      kelvo::ScreenManager::CurManager()->CurScreen()->ShowNode("node_task_delete  1");
      Draw(3);
      SavePicture("tasks_delete_" + tag);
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
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("shop", "shop_" + tag);
      kelvo::ScreenManager::CurManager()->MoveScreenBack("menu");
      Look("bank_coin", "bank_coin_" + tag);
      kelvo::ResetAll();
      backend_.Shutdown();
    }
  }
}

// Every template's localised texts in every column, laid out on the 16:9
// canvas as the templates place them. Values that code puts into a text are
// stood in for by a wide number.
TEST_F(ScreensWindow, EveryLocalisedTextOfEveryScreenFitsInEveryLanguage) {
  OpenMenu(kShapes[0]);  // the game's components known, the real font in place
  std::map<std::string, const eng::JSONNode*> rows;
  const eng::JSONNode table = LangRows();
  for (const eng::JSONNode& row : table.Elements()) rows[row.GetString("key")] = &row;
  const std::regex slot(R"(\{\d+(:[^}]*)?\})");
  int checked = 0;
  const auto dir = std::filesystem::path(KELVO_RESOURCE_DIR) / "screens";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".prefab") continue;
    const std::string file = std::filesystem::relative(entry.path(), dir).string();
    std::ifstream f(entry.path());
    auto proto = eng::Prefabs::Parse(std::string(std::istreambuf_iterator<char>(f), {}), file);
    ASSERT_TRUE(proto) << file;
    std::vector<eng::Text*> texts;
    proto->GetComponentsInChildren(texts, true);
    for (eng::Text* t : texts) {
      auto* loc = t->Go().GetComponent<kelvo::Localized>();
      if (!loc || loc->Key.empty() || !rows.contains(loc->Key)) continue;
      for (const Column& col : kColumns) {
        t->text = std::regex_replace(rows[loc->Key]->GetString(col.code), slot, "888");
        if (t->text.empty()) continue;
        const std::string why = Misfit(*t);
        EXPECT_TRUE(why.empty()) << file << " " << t->Name() << " (" << loc->Key << ", " << col.code
                                 << "): \"" << t->text << "\":" << why;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kelvo_test
