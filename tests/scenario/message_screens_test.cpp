// The message box, the reward message and the not-enough screen, opened by
// their commands in the menu scene and answered through real clicks.
#include <fstream>
#include <iterator>
#include <memory>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "data/data_storage.hpp"
#include "platform/core/game_object.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/resources.hpp"
#include "run/game_data.hpp"
#include "screens/messages.hpp"
#include "support/game_scenario.hpp"
#include "support/stand_in_screen.hpp"

namespace kelvo_test {
namespace {

using kelvo::Lang;
using kelvo::ScreenManager;

class MessageScreens : public GameScenario {
 protected:
  void SetUp() override {
    GameScenario::SetUp();
    Boot("loading");
    ASSERT_TRUE(RunUntilScene("menu"));
  }
  static ScreenManager& Manager() { return *ScreenManager::CurManager(); }
  // Opens a screen by its command, as another screen would.
  static void Open(const std::string& command) {
    Manager().SwitchScreen(command);
    Driver::Frames(2);
  }
  // Whether the part `name` of the current screen is shown.
  static bool Part(const std::string& name) {
    eng::GameObject* o = Manager().CurScreen()->GetGameObject()->FindDeep(name, true);
    return o && o->ActiveInHierarchy();
  }
  // The text of the shown part `name` of the current screen (the top bar
  // under it has texts of the same names).
  static std::optional<std::string> PartText(const std::string& name) {
    eng::GameObject* o = Manager().CurScreen()->GetGameObject()->FindDeep(name, true);
    auto* t = o && o->ActiveInHierarchy() ? o->GetComponent<eng::Text>() : nullptr;
    return t ? std::optional<std::string>(t->GetText()) : std::nullopt;
  }
};

struct TagCase {
  const char* tag;
  const char* yes;  // label of "btn_yes", "" when hidden
  const char* no;   // label of "btn_no", "" when hidden
};

TEST_F(MessageScreens, EveryTagShowsItsTextAndItsButtons) {
  const TagCase cases[] = {
      {"txt_speedup", "txt_yes", "txt_no"},
      {"txt_shop_askbuy", "txt_yes", "txt_no"},
      {"txt_shop_askupgrade", "txt_yes", "txt_no"},
      {"txt_rrr_msg1", "txt_rrr_ok1", "txt_rrr_close1"},
      {"txt_rrr_msg2", "txt_rrr_ok2", "txt_rrr_close2"},
      {"txt_rrr_msg3", "txt_rrr_ok3", "txt_rrr_close3"},
      {"txt_rrr_menutext", "txt_rrr_go", ""},
      {"txt_achieve_success", "txt_yes", ""},
      {"txt_video_no", "txt_yes", ""},
      {"txt_rrr_success", "txt_yes", ""},
      {"txt_rrr_success2", "txt_yes", ""},
  };
  for (const TagCase& c : cases) {
    SCOPED_TRACE(c.tag);
    Open(std::string("message ") + c.tag);
    ASSERT_EQ(Screen(), "message");
    EXPECT_EQ(Driver::TextOf("txt_desc"), Lang::Get(c.tag));
    EXPECT_FALSE(Part("btn_ok"));
    EXPECT_TRUE(Part("btn_yes"));
    EXPECT_EQ(Driver::TextOf("txt_yes"), Lang::Get(c.yes));
    EXPECT_EQ(Part("btn_no"), *c.no != 0);
    if (*c.no) {
      EXPECT_EQ(Driver::TextOf("txt_no"), Lang::Get(c.no));
    }
    // The confirming button goes back and runs the confirming callback only.
    int ok = 0, cancel = 0;
    kelvo::MsgWnd::Current()->SetCallbacks([&] { ++ok; }, [&] { ++cancel; });
    ASSERT_TRUE(Driver::Click("btn_yes"));
    EXPECT_EQ(Screen(), "menu");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
  }
  EXPECT_EQ(Logged("unknown tag", eng::LogLevel::Warning), 0);
}

TEST_F(MessageScreens, TheLevelAchievementShowsTheChosenLevelsGoal) {
  kelvo::GameData::Set = 0;
  kelvo::GameData::Level = 1;
  const kelvo::LevelModel* level = kelvo::GameData::LevelData();
  ASSERT_NE(level, nullptr);
  Open("message cur_achiev");
  std::string key = "achiev_" + std::string(eng::EnumToName(level->Achiev));
  EXPECT_EQ(Driver::TextOf("txt_desc"), Lang::Get(key, level->AchievVal));
  EXPECT_NE(Driver::TextOf("txt_desc").value_or(key), key);
  EXPECT_TRUE(Part("btn_ok"));
  EXPECT_FALSE(Part("btn_yes"));
  EXPECT_FALSE(Part("btn_no"));
  EXPECT_EQ(Driver::TextOf("txt_ok"), Lang::Get("_txt_ok"));
  ASSERT_TRUE(Driver::Click("btn_ok"));
  EXPECT_EQ(Screen(), "menu");
}

TEST_F(MessageScreens, CancelRunsOnlyTheCallbackItsCallerSet) {
  // The speed-up question comes without callbacks: "no" just goes back.
  Open("message txt_speedup");
  ASSERT_TRUE(Driver::Click("btn_no"));
  ASSERT_TRUE(RunUntilScreen("menu", 30));

  Open("message txt_rrr_msg1");
  int ok = 0, cancel = 0;
  // A cancel callback that opens another screen keeps it open.
  kelvo::MsgWnd::Current()->SetCallbacks([&] { ++ok; },
                                         [&] {
                                           ++cancel;
                                           Manager().SwitchScreen("message_reward 5,0");
                                         });
  ASSERT_TRUE(Driver::Click("btn_no"));
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(ok, 0);
  Driver::Frames(20);
  EXPECT_EQ(Screen(), "message_reward");
  Manager().MoveScreenBack("menu");
  Driver::Frames(2);

  // Showing the box again forgets the callbacks of the last caller.
  Open("message txt_rrr_msg1");
  ASSERT_TRUE(Driver::Click("btn_yes"));
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(cancel, 1);
}

TEST_F(MessageScreens, AnUnknownTagKeepsTheOldTextShowsNoButtonAndWarns) {
  Open("message txt_video_no");
  ASSERT_TRUE(Driver::Click("btn_yes"));
  Open("message txt_no_such_text");
  EXPECT_EQ(Driver::TextOf("txt_desc"), Lang::Get("txt_video_no"));
  EXPECT_FALSE(Part("btn_ok"));
  EXPECT_FALSE(Part("btn_yes"));
  EXPECT_FALSE(Part("btn_no"));
  EXPECT_EQ(Logged("unknown tag \"txt_no_such_text\"", eng::LogLevel::Warning), 1);
  // Without a button of its own, the backdrop closes the box.
  int cancel = 0;
  kelvo::MsgWnd::Current()->SetCallbacks(nullptr, [&] { ++cancel; });
  Driver::Tap({40, 40});  // a corner of the backdrop, beside the panel
  Driver::Frames(1);
  EXPECT_EQ(Screen(), "menu");
  EXPECT_EQ(cancel, 1);
}

TEST_F(MessageScreens, RewardMessageShowsOnlyTheCurrenciesGiven) {
  struct Case {
    const char* tag;
    const char* coins;
    bool gold;
    const char* jems;
    bool jem;
  } cases[] = {
      {"80,0", "80", true, "0", false},
      {"0,2", "0", false, "2", true},
      {"15", "15", true, "0", false},
      {"120,6", "120", true, "6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Open(std::string("message_reward ") + c.tag);
    ASSERT_EQ(Screen(), "message_reward");
    EXPECT_EQ(PartText("txt_gold"), c.gold ? std::optional<std::string>(c.coins) : std::nullopt);
    EXPECT_EQ(PartText("txt_jem"), c.jem ? std::optional<std::string>(c.jems) : std::nullopt);
    EXPECT_EQ(Part("item_gold"), c.gold);
    EXPECT_EQ(Part("item_jem"), c.jem);
    ASSERT_TRUE(Driver::Click("btn_ok"));
    ASSERT_TRUE(RunUntilScreen("menu", 30));
  }
}

TEST_F(MessageScreens, NotEnoughShowsTheShortfallAndLeadsToThatCurrencysBank) {
  for (const std::string cur : {"jem", "coin"}) {
    SCOPED_TRACE(cur);
    const std::string bank = "bank_" + cur;
    StandInScreen(bank);
    Open("not_enough " + cur + " 12");
    ASSERT_EQ(Screen(), "not_enough");
    EXPECT_EQ(Driver::TextOf("txt_val"), "12");
    EXPECT_EQ(Driver::TextOf("txt_ribbon"), Lang::Get("txt_not_" + cur));
    EXPECT_EQ(Driver::ImageOf("icon").sprite, "icons/resource/icon_" + cur);
    ASSERT_TRUE(Driver::Click("btn_ok"));
    ASSERT_TRUE(RunUntilScreen(bank, 30));
    // The not-enough screen is gone from the stack: "back" from the bank leads to the menu.
    ASSERT_EQ(Manager().Stack().size(), 1u);
    EXPECT_EQ(Manager().Stack()[0]->Name(), "menu");
    Manager().MoveScreenBack();
  }
}

TEST_F(MessageScreens, ALayoutMissingAPartLogsItAndTheScreenStillOpens) {
  std::ifstream f(std::string(KELVO_RESOURCE_DIR) + "/screens/message.prefab");
  std::string text(std::istreambuf_iterator<char>(f), {});
  // The same layout without its text: the box must still open and answer.
  auto at = text.find("\"txt_desc\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "\"txt_gone\"");
  auto pf = std::make_shared<eng::Prefab>();
  pf->path = "screens/message";
  pf->root = eng::Prefabs::Parse(text, "message.prefab");
  kelvo::ResStorage::Prefabs["screens/message"] = pf;

  Open("message txt_video_no");
  EXPECT_EQ(Screen(), "message");
  EXPECT_EQ(Logged("screen message: the layout has no \"txt_desc\"", eng::LogLevel::Error), 1);
  EXPECT_TRUE(Part("btn_yes"));
  ASSERT_TRUE(Driver::Click("btn_yes"));
  EXPECT_EQ(Screen(), "menu");
}

}  // namespace
}  // namespace kelvo_test
