// The shop and the upgrade screen played through their buttons, every
// purchase checked in the save file the game wrote.
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "run/flyer.hpp"
#include "scenario/menu_fixture.hpp"
#include "screens/messages.hpp"
#include "screens/shop_screens.hpp"
#include "services/ad_pacing.hpp"

namespace kelvo_test {
namespace {

using kelvo::DataStorage;
using kelvo::UpgradeItem;
using kelvo::UpgradeWnd;

// curFlyer holds a position in DataStorage::Flyers and not an id, so the tests translate ids
// through this.
int IndexOf(const char* id) { return DataStorage::FlyerIndex(id); }

class Shop : public MenuFixture {
 protected:
  // Opens the shop on the flyer `id`.
  void OpenOn(const char* id) {
    // Set before the screen opens, because the shop starts on the flyer curFlyer points to.
    Player().curFlyer = IndexOf(id);
    Open("shop");
  }
  // The rows' texts of the current screen: name -> value.
  static std::map<std::string, std::string> Rows() {
    // Keyed by the name as shown, in the current language, so look-ups go through Lang::Get. Rows
    // of the same name would overwrite each other, which means a size of 9 also proves nine
    // different names.
    std::map<std::string, std::string> out;
    std::vector<kelvo::ParamItem*> rows;
    Current()->GetGameObject()->GetComponentsInChildren(rows, false);
    for (auto* r : rows)
      out[TextIn(r->GetGameObject(), "txt_name").value_or("")] =
          TextIn(r->GetGameObject(), "txt_param").value_or("");
    return out;
  }
  // Works only while the upgrade screen is the current one, since the window is looked up there on
  // each call.
  static UpgradeItem* Upgrade(int i) { return Current()->GetComponent<UpgradeWnd>()->Item(i); }
  static bool Yes() { return Click("btn_yes"); }
};

TEST_F(Shop, ParametersRoundHalvesToTheEvenNeighbour) {
  kelvo::FlyerModel* bug2 = DataStorage::GetBug("bug2");
  ASSERT_NE(bug2, nullptr);
  // 1.25 has an exact binary form, so the tenfold value shown is exactly 12.5, a true half.
  // Rounding halves upwards would give 13.
  ASSERT_FLOAT_EQ(bug2->handling, 1.25f);
  bug2->max_speed = 30.4f;
  OpenOn("bug2");
  Click("btn_info");
  ASSERT_TRUE(RunUntilScreen("flyer_info", 10));
  auto rows = Rows();
  EXPECT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[kelvo::Lang::Get("param_handling")], "12") << "12.5 goes to 12";
  EXPECT_EQ(rows[kelvo::Lang::Get("param_max_speed")], "30");
}

TEST_F(Shop, BuyingForCoinsPaysOnceAndIsSaved) {
  Player().Coins = 1300;  // bug0 costs 1200
  OpenOn("bug0");
  EXPECT_TRUE(Shown("btn_buy"));
  EXPECT_FALSE(Shown("btn_take"));
  EXPECT_EQ(PartText("txt_price"), "1200");
  Click("btn_buy");
  ASSERT_EQ(Screen(), "message");
  Yes();
  Driver::Frames(5);
  EXPECT_EQ(Screen(), "shop");
  EXPECT_TRUE(Shown("btn_take"));
  EXPECT_FALSE(Shown("btn_buy"));
  eng::JSONNode saved = SavedPlayer();
  // 1300 coins less the price of 1200.
  EXPECT_EQ(saved.GetInt("coins"), 100);
  EXPECT_TRUE(SavedOwns("bug0"));
  EXPECT_EQ(SavedUps("bug0"), (std::vector<int>{0, 0, 0, 0, 0}));

  // Taking it makes it the flyer of the runs.
  Click("btn_take");
  ASSERT_TRUE(RunUntilScreen("menu", 30));
  EXPECT_EQ(SavedPlayer().GetInt("flyer"), IndexOf("bug0"));
}

TEST_F(Shop, APurchaseThePlayerCannotAffordChangesNothing) {
  Player().Jems = 100;  // bug2 costs 150 jems
  // Saved first so that the file already holds the 100 jems. Any later difference in its text
  // could then come only from the refused purchase.
  kelvo::Saver::DoSave();
  const std::string before = ReadDataFile("org.varnel.kelvo.options");
  OpenOn("bug2");
  Click("btn_buy");
  ASSERT_EQ(Screen(), "not_enough");
  // The screen names what is missing, 150 less 100, and not the full price.
  EXPECT_EQ(PartText("txt_val"), "50");
  EXPECT_EQ(ReadDataFile("org.varnel.kelvo.options"), before);
  EXPECT_EQ(Player().Jems, 100);
  EXPECT_EQ(Player().FindBug("bug2"), nullptr);
}

TEST_F(Shop, ClosingTheConfirmationWithoutOkBuysNothing) {
  Player().Coins = 5000;
  OpenOn("bug0");
  Click("btn_buy");
  ASSERT_EQ(Screen(), "message");
  Click("btn_no");
  Driver::Frames(10);
  EXPECT_EQ(Player().Coins, 5000);
  EXPECT_FALSE(SavedOwns("bug0"));
}

TEST_F(Shop, AFlyerEarnedByVideosIsTakenFreeAtItsCount) {
  kelvo::FlyerModel* m = DataStorage::GetBug("dragonfly0");
  ASSERT_EQ(m->price_type, 3);
  // A price fixed here keeps the test apart from the shipped data: 4 videos of 5 fall one short,
  // and the fifth makes the flyer free to take.
  m->price = 5;
  kelvo::OrvData::Set(kelvo::OrvData::kVideoCount, 4);
  OpenOn("dragonfly0");
  EXPECT_TRUE(Shown("btn_get_disable"));
  EXPECT_FALSE(Shown("btn_get"));
  EXPECT_NE(PartText("txt_pricemsg").value_or("").find("4/5"), std::string::npos);
  Press(Part("btn_get_disable"));
  EXPECT_EQ(Player().FindBug("dragonfly0"), nullptr);

  kelvo::OrvData::Set(kelvo::OrvData::kVideoCount, 5);
  const int coins = Player().Coins, jems = Player().Jems;
  // The count was changed behind the open screen, so the screen is told to work out its buttons
  // again.
  Current()->GetComponent<kelvo::ShopWnd>()->ShowParams();
  ASSERT_TRUE(Click("btn_get"));
  EXPECT_TRUE(SavedOwns("dragonfly0"));
  EXPECT_EQ(SavedPlayer().GetInt("coins"), coins);
  EXPECT_EQ(SavedPlayer().GetInt("jems"), jems);
  EXPECT_TRUE(Shown("btn_take"));
}

TEST_F(Shop, ArrowsPageTheFlyersAndStopAtTheEnds) {
  OpenOn("bee0");
  EXPECT_FALSE(Shown("btn_arrow_left"));
  EXPECT_TRUE(Shown("btn_arrow_left_disable"));
  // Starts at 1 because reaching the last flyer from the first takes one click fewer than there
  // are flyers.
  for (std::size_t i = 1; i < DataStorage::Flyers.size(); ++i)
    ASSERT_TRUE(Click("btn_arrow_right"));
  EXPECT_EQ(Player().curFlyer, static_cast<int>(DataStorage::Flyers.size()) - 1);
  EXPECT_FALSE(Shown("btn_arrow_right"));
  EXPECT_TRUE(Shown("btn_arrow_right_disable"));
  // Leaving through the top bar puts the taken flyer back on the stage.
  Click("btn_back");
  ASSERT_TRUE(RunUntilScreen("menu", 30));
  EXPECT_EQ(kelvo::PlayerLoader::Loader()->View()->GetGameObject()->Name(), "bee0");
}

TEST_F(Shop, UpgradingAtLevelTwoCostsThatLevelsPriceAndAddsTheStep) {
  Player().GetBug("bee0");
  kelvo::UserFlyer* own = Player().FindBug("bee0");
  ASSERT_NE(own, nullptr);
  const kelvo::FlyerModel* m = DataStorage::GetBug("bee0");
  const kelvo::UpFlyerParam up = m->ups[0];
  // Two levels already reached.
  Player().BuyUpgrade("bee0", 0);
  Player().BuyUpgrade("bee0", 0);
  // Read after the two upgrades, so the later difference is exactly one step.
  const float before = m->GetParamVal(up.param);
  // The price list is indexed by the level already reached, so going from level 2 to 3 costs entry
  // 2, the third one.
  const int price = DataStorage::Params.UpgradePrice[2];
  // The one jem left over shows that the exact price was taken, and it is too little for the next
  // level, which the end of the test needs.
  Player().Jems = price + 1;
  OpenOn("bee0");
  Click("btn_up");
  ASSERT_TRUE(RunUntilScreen("upgrade", 30));
  EXPECT_EQ(Upgrade(0)->Level(), 2);
  EXPECT_EQ(Upgrade(0)->Price, price);
  EXPECT_EQ(TextIn(Upgrade(0)->GetGameObject(), "txt_price_up"), std::to_string(price));
  int ticked = 0;
  for (auto& mark : Upgrade(0)->Marks())
    ticked += mark->GetGameObject()->ActiveSelf() && mark->isOn;
  EXPECT_EQ(ticked, 2);

  ASSERT_TRUE(Press(Upgrade(0)->GetGameObject()->FindDeep("btn_up")));
  ASSERT_EQ(Screen(), "message");
  Yes();
  Driver::Frames(3);
  EXPECT_EQ(SavedUps("bee0")[0], 3);
  EXPECT_EQ(SavedPlayer().GetInt("jems"), 1);
  EXPECT_NEAR(m->GetParamVal(up.param), before + up.step, 1e-4);
  EXPECT_EQ(Upgrade(0)->Level(), 3);

  // Too few jems for the next level: the not-enough screen, nothing paid.
  ASSERT_TRUE(Press(Upgrade(0)->GetGameObject()->FindDeep("btn_up")));
  EXPECT_EQ(Screen(), "not_enough");
  EXPECT_EQ(SavedUps("bee0")[0], 3);
}

TEST_F(Shop, AParameterAtItsLastLevelOffersNoUpgrade) {
  Player().GetBug("bee0");
  const int levels = DataStorage::GetBug("bee0")->ups[1].count;
  // ups[1].count is the number of levels this parameter has, so the loop ends exactly at the last
  // one.
  for (int i = 0; i < levels; ++i) Player().BuyUpgrade("bee0", 1);
  Player().Jems = 1000;
  OpenOn("bee0");
  Open("upgrade");
  UpgradeItem* item = Upgrade(1);
  EXPECT_FALSE(item->CanUpgrade());
  EXPECT_FALSE(item->GetGameObject()->FindDeep("btn_up")->ActiveSelf());
  EXPECT_TRUE(item->GetGameObject()->FindDeep("complete")->ActiveSelf());
  int shown = 0, ticked = 0;
  for (auto& mark : item->Marks()) {
    shown += mark->GetGameObject()->ActiveSelf();
    ticked += mark->GetGameObject()->ActiveSelf() && mark->isOn;
  }
  // One mark is shown for each level that exists, and at the last level all of them are ticked.
  // The two counts would differ at any lower level.
  EXPECT_EQ(shown, levels);
  EXPECT_EQ(ticked, levels);
  // Even asked directly, nothing is paid.
  Current()->GetComponent<UpgradeWnd>()->OnUpgrade(item);
  EXPECT_EQ(Screen(), "upgrade");
  EXPECT_EQ(Player().Jems, 1000);
}

TEST_F(Shop, TwoConfirmationsInOneFramePayOnce) {
  Player().GetBug("bee0");
  Player().Jems = 100;
  OpenOn("bee0");
  Open("upgrade");
  UpgradeItem* item = Upgrade(0);
  auto* wnd = Current()->GetComponent<UpgradeWnd>();
  // The button reached twice before the first answer, then both answers at once.
  wnd->OnUpgrade(item);
  kelvo::MsgWnd* first = kelvo::MsgWnd::Current();
  ASSERT_NE(first, nullptr);
  // Kept from the first message and clicked directly both times. No frame runs in between, so
  // nothing that waits for the next frame can stop the second payment.
  eng::Button* yes = first->GetGameObject()->FindDeep("btn_yes")->GetComponent<eng::Button>();
  yes->Click();
  wnd->OnUpgrade(item);
  yes->Click();
  // The first answer raises the level from 0 to 1 for the price of entry 0. The second must change
  // neither the level nor the jems, in memory or in the save.
  EXPECT_EQ(Player().FindBug("bee0")->Ups[0], 1);
  EXPECT_EQ(Player().Jems, 100 - DataStorage::Params.UpgradePrice[0]);
  EXPECT_EQ(SavedPlayer().GetInt("jems"), Player().Jems);
}

TEST_F(Shop, AFlyerNotOwnedCannotBeUpgraded) {
  Player().Jems = 100;
  OpenOn("bug1");
  EXPECT_FALSE(Shown("btn_up"));
  EXPECT_TRUE(Shown("btn_up_disable"));
  // Opened by name because the shop offers only the disabled button for a flyer that is not owned.
  Open("upgrade");
  EXPECT_FALSE(Upgrade(0)->GetGameObject()->FindDeep("btn_up")->ActiveSelf());
  // Calls the handler behind the hidden button, so the refusal has to come from the handler and
  // not from the layout alone.
  Current()->GetComponent<UpgradeWnd>()->OnUpgrade(Upgrade(0));
  EXPECT_EQ(Player().Jems, 100);
}

}  // namespace
}  // namespace kelvo_test
