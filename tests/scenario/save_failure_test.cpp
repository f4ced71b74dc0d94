// A save that cannot reach the disk (a full disk here): the game keeps
// running on what it has in memory, tries again at every save point, tells
// the player once in the message box naming the data folder, and the bot's
// report says the result was not stored.
#include "app/contexts.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui.hpp"
#include "run/autopilot.hpp"
#include "support/game_scenario.hpp"
#include "unit/platform/store/temp_data_folder.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataStorage;
using kelvo::Saver;

class SaveFailure : public GameScenario {
 protected:
  static std::string MessageText() {
    auto* m = kelvo::ScreenManager::CurManager();
    eng::GameObject* o = m->CurScreen()->GetGameObject()->FindDeep("txt_desc", true);
    eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? t->GetText() : std::string();
  }
};

TEST_F(SaveFailure, TheMenuTellsOnceAndTheNextSaveWithRoomStoresEverything) {
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("menu"));
  const std::string menuScreen = Screen();
  {
    FileSizeLimit full(16);
    DataStorage::Player->AddCoins(5);  // a save point
    EXPECT_FALSE(Saver::Flush());      // the writer thread has tried it
    ASSERT_TRUE(RunUntilScreen("message", 30));
    const std::string text = MessageText();
    EXPECT_NE(text.find(DataDir().string()), std::string::npos) << text;
    EXPECT_EQ(text, kelvo::Lang::Get("txt_save_failed", DataDir().string()));
    ASSERT_TRUE(ClickOnScreen("btn_ok"));
    ASSERT_TRUE(RunUntilScreen(menuScreen, 60));

    DataStorage::Player->AddCoins(6);  // fails again: no second message
    Saver::Flush();
    Driver::Frames(30);
    EXPECT_EQ(Screen(), menuScreen);
    EXPECT_FALSE(Saver::Flush());
  }
  EXPECT_EQ(Logged("could not be saved in " + DataDir().string(), eng::LogLevel::Error), 1);
  EXPECT_GE(Logged("Cannot write " + Saver::GetFileName(), eng::LogLevel::Error), 2);
  DataStorage::Player->AddCoins(7);
  EXPECT_TRUE(Saver::Flush());
  Driver::Frames(2);
  EXPECT_EQ(Screen(), menuScreen);
  kelvo::Saver::Flush();
  const std::string file = ReadDataFile("org.varnel.kelvo.options");
  auto tree = eng::JSONNode::FromBinary(
      std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ((*tree)["player"].GetInt("coins"), DataStorage::Player->Coins);
}

TEST_F(SaveFailure, TheBotsReportSaysTheResultWasNotStored) {
  kelvo::autoplay::Prepare();
  kelvo::LoadingContext::LoadScene = "runner";
  Boot("loading");
  ASSERT_TRUE(RunUntilScene("runner", 900));
  FileSizeLimit full(16);
  ASSERT_TRUE(Driver::RunUntil([] { return kelvo::autoplay::Finished(); }, 20000)) << Screen();
  const std::string report = kelvo::autoplay::Report();
  EXPECT_NE(report.find("not stored: the save could not be written in " + DataDir().string()),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("back in the menu"), std::string::npos) << report;
}

}  // namespace
}  // namespace kelvo_test
