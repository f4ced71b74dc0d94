// The way from the main menu to a level and back, by pointer and by keys
// alone; the map's drag rules; the level list's locks and stars; the top bar;
// and what the menu does with bad stored values.
#include <cmath>
#include <memory>

#include "app/lang.hpp"
#include "app/menu_focus.hpp"
#include "data/levels.hpp"
#include "platform/core/input.hpp"
#include "platform/core/world.hpp"
#include "run/autopilot.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "scenario/menu_fixture.hpp"
#include "screens/menu_screens.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo_test {
namespace {

using eng::Key;
using kelvo::LevelItem;
using kelvo::LevelsWnd;
using kelvo::MapWnd;

class MenuFlow : public MenuFixture {
 protected:
  static LevelsWnd* List() { return Current() ? Current()->GetComponent<LevelsWnd>() : nullptr; }
  static MapWnd* Map() { return Current() ? Current()->GetComponent<MapWnd>() : nullptr; }
  static LevelItem* Item(int i) {
    LevelsWnd* l = List();
    return l && i < static_cast<int>(l->Items().size()) ? l->Items()[i].Get() : nullptr;
  }
  static eng::GameObject* PlayOf(int i) {
    LevelItem* item = Item(i);
    return item ? item->GetGameObject()->FindDeep("btn_play", true) : nullptr;
  }
  static float PicX(int i) { return Map()->Pictures()[i]->LocalX(); }
  static std::string FocusName() {
    eng::Button* b = kelvo::MenuFocus::Focused();
    return b ? b->GetGameObject()->Name() : std::string();
  }
  // The bot flies the run with the player's inputs, as a player would; the
  // level is still chosen on the list.
  static void FlyTheRun() {
    kelvo::autoplay::Prepare();
    kelvo::GameData::Level = -1;
    // The bot leaves the result screen to the player: it lets go of the
    // pointer once and does nothing more there.
    auto bot = eng::World::Hooks().playerInput;
    auto letGo = std::make_shared<bool>(false);
    eng::World::Hooks().playerInput = [bot, letGo] {
      if (Screen() != "end_win") {
        if (bot) bot();
        return;
      }
      if (!*letGo) eng::Input::SetPointer(eng::Input::PointerPosition(), false);
      *letGo = true;
    };
  }
  // After a finished level: on the result screen, back to the menu's list.
  void ExpectBackOnTheListWithLevelOneDone() {
    ASSERT_TRUE(RunUntilScene("menu", 1200));
    ASSERT_TRUE(RunUntilScreen("checkpoints", 60));
    ASSERT_EQ(Manager().Stack().size(), 2u);
    EXPECT_EQ(Manager().Stack()[1]->Name(), "map");
    ASSERT_NE(Item(1), nullptr);
    EXPECT_TRUE(Item(0)->GetGameObject()->FindDeep("star0", true)->ActiveInHierarchy())
        << "level 1 shows its first star";
    EXPECT_FALSE(Item(1)->Locked()) << "level 2 opened";
    EXPECT_TRUE(Item(2)->Locked());
    EXPECT_GT(Player().GetScores("set0_01").Scores, 0);
  }
};

TEST_F(MenuFlow, ClicksTakeANewPlayerToLevelOneAndBackToTheList) {
  ASSERT_TRUE(Click("btn_play"));
  ASSERT_TRUE(RunUntilScreen("map"));
  Driver::Frames(10);
  ASSERT_TRUE(Click("btn_play0"));
  ASSERT_TRUE(RunUntilScreen("checkpoints"));
  Driver::Frames(5);
  EXPECT_EQ(PartText("txt_title"), kelvo::Lang::Get("txt_set0"));
  EXPECT_EQ(TextIn(Item(0)->GetGameObject(), "txt_title"), "第1关");
  EXPECT_TRUE(Item(1)->Locked());
  EXPECT_FALSE(Press(PlayOf(1))) << "a locked level has no button to press";

  FlyTheRun();
  ASSERT_TRUE(Press(PlayOf(0)));
  ASSERT_TRUE(RunUntilScene("runner"));
  EXPECT_EQ(kelvo::GameData::Set, 0);
  EXPECT_EQ(kelvo::GameData::Level, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 60 * 120)) << "the level is flown to its end";
  Driver::Frames(30);
  ASSERT_TRUE(Click("btn_close"));
  ExpectBackOnTheListWithLevelOneDone();
}

TEST_F(MenuFlow, KeysAloneTakeANewPlayerToLevelOneAndBackToTheList) {
  Driver::PressKey(Key::Return);
  ASSERT_TRUE(RunUntilScreen("map"));
  Driver::Frames(10);
  Driver::PressKey(Key::Down);  // shows the focus where it starts
  EXPECT_EQ(FocusName(), "btn_play0");
  ASSERT_NE(kelvo::MenuFocus::Current()->Frame(), nullptr);
  EXPECT_TRUE(kelvo::MenuFocus::Current()->Frame()->ActiveInHierarchy());
  Driver::PressKey(Key::Return);
  ASSERT_TRUE(RunUntilScreen("checkpoints"));
  Driver::Frames(5);
  FlyTheRun();
  Driver::PressKey(Key::Space);  // the level to play next: level 1
  ASSERT_TRUE(RunUntilScene("runner"));
  EXPECT_EQ(kelvo::GameData::Level, 0);
  ASSERT_TRUE(RunUntilScreen("end_win", 60 * 120));
  Driver::Frames(30);
  // The result screen by keys: down to its row of buttons, then left to "close".
  for (int i = 0; i < 10 && FocusName() != "btn_close"; ++i) {
    const std::string at = FocusName();
    Driver::PressKey(at.empty() || at == "btn_adv" ? Key::Down : Key::Left);
  }
  ASSERT_EQ(FocusName(), "btn_close");
  Driver::PressKey(Key::Return);
  ExpectBackOnTheListWithLevelOneDone();
}

TEST_F(MenuFlow, FocusMovesInScreenOrderAndBackNeverQuits) {
  Driver::PressKey(Key::Right);
  EXPECT_EQ(FocusName(), "btn_play") << "the menu starts on its play button";
  Driver::PressKey(Key::Down);
  EXPECT_EQ(FocusName(), "btn_shop") << "the nearest button of the row below";
  Driver::PressKey(Key::Left);
  EXPECT_EQ(FocusName(), "btn_tasks");
  Driver::PressKey(Key::Left);
  EXPECT_EQ(FocusName(), "btn_play") << "left goes back in screen order, across rows";
  Driver::PressKey(Key::Up);
  EXPECT_EQ(FocusName(), "btn_rate_us") << "the nearest button of the top row";
  Driver::PressKey(Key::Left);
  EXPECT_EQ(FocusName(), "btn_rate_us") << "the first button stays focused";
  Driver::PressKey(Key::PadB);
  EXPECT_EQ(Screen(), "menu") << "the menu has no back button";
  EXPECT_FALSE(eng::Input::QuitRequested());
  // The pointer hides the frame; the keys show it again where it was.
  Driver::Tap({20, 400});
  EXPECT_EQ(kelvo::MenuFocus::Focused(), nullptr);
  Driver::PressKey(Key::Right);
  EXPECT_EQ(FocusName(), "btn_rate_us") << "the first key after the pointer only shows the focus";
  Driver::PressKey(Key::Right);
  EXPECT_EQ(FocusName(), "btn_coin");

  Open("map");
  Driver::Frames(10);
  Driver::PressKey(Key::PadB);
  EXPECT_TRUE(RunUntilScreen("menu", 30)) << "B presses the map's back button";
}

TEST_F(MenuFlow, ScreenOrderReadsRowsFromTheTop) {
  // Two rows: a tall button beside a shorter one reads as one row.
  const std::vector<eng::Rect> rects = {
      {600, 100, 100, 50}, {100, 400, 100, 100}, {300, 420, 100, 60}, {100, 90, 100, 50}};
  std::vector<int> order, rows;
  kelvo::MenuFocus::ReadingOrder(rects, order, rows);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(rows, (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(MenuFlow, LevelUnlocksOnceThePreviousOneHasAScore) {
  const kelvo::SetModel* set = kelvo::LevelStorage::FindSet(0);
  ASSERT_NE(set, nullptr);
  const kelvo::LevelModel& l = set->Levels[1];
  kelvo::LevelScores none, some, own;
  some.Scores = 1;
  EXPECT_FALSE(LevelItem::Compute(set->Levels[0], own, none, 1).locked) << "level 1 never locks";
  EXPECT_TRUE(LevelItem::Compute(l, own, none, 2).locked);
  EXPECT_FALSE(LevelItem::Compute(l, own, some, 2).locked);

  struct Case {
    int score;
    std::array<bool, 3> rewarded;
    std::array<bool, 3> shown;
    std::array<float, 3> fill;
  };
  const float s1 = static_cast<float>(l.Star1), s2 = static_cast<float>(l.Star2),
              s3 = static_cast<float>(l.Star3);
  const float mid12 = (s1 + s2) / 2;
  const int half1 = l.Star1 / 2;
  const Case cases[] = {
      {0, {false, false, false}, {false, false, false}, {0, 0, 0}},
      {half1, {false, false, false}, {true, false, false}, {static_cast<float>(half1) / s1, 0, 0}},
      {static_cast<int>(mid12),
       {false, false, false},
       {true, true, false},
       {1, (static_cast<int>(mid12) - s1) / (s2 - s1), 0}},
      {l.Star3, {false, false, false}, {true, true, true}, {1, 1, 1}},
      // A star paid for stays full whatever the stored score says.
      {0, {true, true, false}, {true, true, false}, {1, 1, 0}},
  };
  (void)s3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    own.Scores = c.score;
    own.Rewarded = c.rewarded;
    auto st = LevelItem::Compute(l, own, some, 2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(st.starShown[k], c.shown[k]) << k;
      EXPECT_NEAR(st.starFill[k], c.fill[k], 1e-4) << k;
    }
  }

  // On the list itself: level 2 opens with a stored score for level 1 only.
  Player().SaveScores(set->Levels[0].Name, 1, 0, false, 0, 0, 0);
  kelvo::GameData::Set = 0;
  Open("checkpoints");
  EXPECT_FALSE(Item(1)->Locked());
  EXPECT_TRUE(Item(2)->Locked());
  EXPECT_EQ(static_cast<int>(List()->Items().size()), static_cast<int>(set->Levels.size()));
}

TEST_F(MenuFlow, ShortMovesStillClickAndRealDragsBlockClicksBriefly) {
  Open("map");
  Driver::Frames(10);
  eng::GameObject* card = Part("btn_play0");
  const eng::Vec2 c = eng::UILayout::WorldRect(*card).Center();
  // 40 units is under 5% of the width: no drag, and the click goes through.
  Driver::Press(c);
  Driver::DragTo({c.x + 40, c.y}, 4);
  EXPECT_FLOAT_EQ(PicX(0), 0) << "the map did not move";
  Driver::Release();
  Driver::Frames(1);
  EXPECT_TRUE(RunUntilScreen("checkpoints", 20));

  Manager().MoveScreenBack("map");
  Driver::Frames(10);
  // A real drag from the sky, then a press on a card right after it.
  Driver::Press({640, 640});
  Driver::DragTo({340, 640}, 6);
  EXPECT_TRUE(Map()->WasDrag());
  EXPECT_LT(PicX(0), -100) << "the pictures follow the pointer";
  Driver::Release();
  Driver::Tap({640, 330});  // 2 frames after the release
  Driver::Frames(2);
  EXPECT_EQ(Screen(), "map") << "a click within 0.1 s of a drag is ignored";
  Driver::Frames(12);
  Driver::Tap({640, 330});
  EXPECT_TRUE(RunUntilScreen("checkpoints", 20)) << "later clicks work again";
}

TEST_F(MenuFlow, APictureReleasedOffCentreGlidesBackInAboutAFifthOfASecond) {
  Open("map");
  Driver::Frames(10);
  Map()->Move(-0.2f);  // picture 0 now 100 units right of the centre
  ASSERT_NEAR(PicX(0), 100, 0.01);
  Driver::Frames(8);  // 0.13 s
  EXPECT_GT(PicX(0), 15);
  Driver::Frames(5);  // 0.22 s
  EXPECT_LE(std::fabs(PicX(0)), 15);
  const float stopped = PicX(0);
  Driver::Frames(30);
  EXPECT_FLOAT_EQ(PicX(0), stopped) << "it stops within 15 units";
  EXPECT_EQ(Map()->SelectedIndex(), 0);
}

TEST_F(MenuFlow, TopBarOpensTheBanksAndItsCoinButtonRestsOnTheCoinBank) {
  Open("map");
  Driver::Frames(10);
  EXPECT_EQ(PartText("txt_coin"), std::to_string(Player().Coins));
  ASSERT_TRUE(Click("btn_coin"));
  ASSERT_TRUE(RunUntilScreen("bank_coin", 30));
  Driver::Frames(5);
  const std::size_t depth = Manager().Stack().size();
  ASSERT_TRUE(Click("btn_coin"));
  Driver::Frames(20);
  EXPECT_EQ(Screen(), "bank_coin");
  EXPECT_EQ(Manager().Stack().size(), depth) << "the coin button does nothing on the coin bank";
  ASSERT_TRUE(Click("btn_jem"));
  ASSERT_TRUE(RunUntilScreen("bank_jem", 30));
  Driver::Frames(5);
  ASSERT_TRUE(Click("btn_home"));
  EXPECT_TRUE(RunUntilScreen("menu", 30));
  Driver::Frames(5);
  EXPECT_TRUE(Manager().IsStackEmpty());
}

TEST_F(MenuFlow, AStoredFlyerOutsideTheCatalogueShowsTheFirstFlyer) {
  Player().Flyer = 42;
  Open("map");
  Manager().MoveScreenBack("menu");
  Driver::Frames(2);
  auto* loader = kelvo::PlayerLoader::Loader();
  ASSERT_NE(loader, nullptr);
  ASSERT_NE(loader->View(), nullptr);
  EXPECT_EQ(loader->View()->GetGameObject()->Name(), "bee0");
  EXPECT_GE(Logged("flyer index 42", eng::LogLevel::Error), 1);
}

TEST_F(MenuFlow, RateButtonOnlyForTheChannelsThatRate) {
  for (auto [channel, shown] : {std::pair{kelvo::AndroidChannel::TapTap, true},
                                std::pair{kelvo::AndroidChannel::HaoYou, true},
                                std::pair{kelvo::AndroidChannel::Migumigu, false},
                                std::pair{kelvo::AndroidChannel::C4399, false}}) {
    kelvo::OrvSDK::buildSetting.androidChannel = channel;
    Open("map");
    Manager().MoveScreenBack("menu");
    Driver::Frames(2);
    EXPECT_EQ(Shown("btn_rate_us"), shown) << static_cast<int>(channel);
  }
}

}  // namespace
}  // namespace kelvo_test
