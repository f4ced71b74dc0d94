/*
 * These tests cover the player's state: the save record, money, scores, task draws, flyers with
 * their upgrades, and score upload. The first fixture builds a small catalogue in memory, sets its
 * own clock and seed, and registers one player with the saver, so a test can act on the player and
 * then look at the model, the file or the captured errors. Flyer models are shared: an owned flyer
 * points into the global catalogue, and upgrades change that entry in place, which is why several
 * tests check that steps are applied just once. The second fixture runs the full loader on real
 * resources instead.
 */
#include "data/player_model.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "platform/core/random.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/res/resources.hpp"
#include "unit/platform/store/temp_data_folder.hpp"

using eng::JSONNode;
using namespace kelvo;

namespace {

// A fixed clock reading that the timers in the tests are counted from.
constexpr std::uint32_t kNow = 1'700'000'000;

// A parse failure is reported together with the text, because many of the records are put together
// from pieces.
JSONNode Json(std::string_view text) {
  std::string error;
  JSONNode n = JSONNode::Parse(text, &error);
  EXPECT_TRUE(error.empty()) << error << " in " << text;
  return n;
}

// A small catalogue with one flyer per price type; every flyer has the same
// five upgrades.
void InstallFlyers() {
  // Position in this list is the upgrade index used by BuyUpgrade and by the saved "ups" levels: 0
  // is max_speed, 2 is handling. Handling alone stops at three levels.
  const char* ups = R"("ups": [{"param": "max_speed", "count": 5, "step": 0.5},
                               {"param": "acc", "count": 5, "step": 0.25},
                               {"param": "handling", "count": 3, "step": 0.1},
                               {"param": "dodge_score", "count": 5, "step": 1},
                               {"param": "nitro", "count": 5, "step": 0.25}])";
  struct Row {
    const char* id;
    int priceType;
    int price;
  };
  for (Row r :
       {Row{"bee0", 0, 0}, Row{"bug0", 1, 300}, Row{"dragonfly0", 2, 20}, Row{"bee1", 3, 5}}) {
    FlyerModel m;
    m.Load(Json(
        std::string(
            R"({"max_speed": 20, "acc": 3, "handling": 1, "dodge_score": 10, "nitro": 2.5, )") +
        R"("price_type": )" + std::to_string(r.priceType) + R"(, "price": )" +
        std::to_string(r.price) + ", " + ups + "}"));
    // The id is not part of the JSON, so it has to be set by hand to match the key in the
    // catalogue.
    m.id = r.id;
    DataStorage::Bugs[r.id] = m;
  }
}

// Ten survival task kinds; Values[k] / 10 == Rewards[k], so a test can tell a
// target and reward drawn at different indices.
void InstallTaskParams() {
  std::string tasks;
  // The numbers 1 to 10 cover the kinds a survival draw can give; 11 is Last, which the reader
  // refuses.
  for (int t = 1; t <= 10; ++t) {
    if (!tasks.empty()) tasks += ",";
    tasks += R"({"type": ")" + std::string(eng::EnumToName(static_cast<TaskType>(t))) +
             R"(", "values": [10, 20, 30], "rewards": [1, 2, 3]})";
  }
  // Loading all ten kinds also keeps the "no task of type" errors out of the log.
  DataStorage::Params.Load(Json(R"({"tasks": [)" + tasks + "]}"));
}

// Nine different task types with reward 1, one each with rewards 2 and 3.
const char* kArcadeCatalogue = R"([
  {"type": "TakeCoins", "value": 20, "reward": 1, "level": "a"},
  {"type": "UseUmbrella", "value": 2, "reward": 1, "level": "a"},
  {"type": "UseHelmet", "value": 2, "reward": 1, "level": "a"},
  {"type": "MotoGlass", "value": 3, "reward": 1, "level": "a"},
  {"type": "BusGlass", "value": 3, "reward": 1, "level": "a"},
  {"type": "CarGlass", "value": 3, "reward": 1, "level": "a"},
  {"type": "DodgeBike", "value": 5, "reward": 1, "level": "a"},
  {"type": "DodgeBus", "value": 5, "reward": 1, "level": "a"},
  {"type": "DodgeCar", "value": 5, "reward": 1, "level": "a"},
  {"type": "NoBreak", "value": 1, "reward": 2, "level": "b"},
  {"type": "MaxVel", "value": 30, "reward": 3, "level": "c"}])";

class PlayerTest : public TempDataFolder {
 protected:
  void SetUp() override {
    TempDataFolder::SetUp();
    eng::Random::Seed(7);
    // The clock reads the fixture's field at each call, so a test moves time just by assigning
    // now.
    Helper::SetDeviceClockForTests([this] { return now; });
    InstallFlyers();
    InstallTaskParams();
    TasksStorage::Load(Json(kArcadeCatalogue));
    store = Saver::Create(true);
    // The saver is given the address of the fixture's player, so the player has to stay in place
    // for as long as the saver may use it.
    store->AddWanter(&player);
  }
  void TearDown() override {
    // The global state is cleared before the folder goes, and while the player and the clock field
    // it refers to still exist.
    eng::StateRegistry::ResetAll();
    TempDataFolder::TearDown();
  }

  // Tells only that a file exists, so once a save has happened it stays true until ForgetFile is
  // called. To test a single operation, call ForgetFile first.
  bool Saved() const {
    Saver::Flush();  // written by the writer thread
    return std::filesystem::exists(Saver::GetFileName());
  }
  // The flush has to come first: a write still waiting in the other thread could put the file back
  // after the removal.
  void ForgetFile() const {
    Saver::Flush();
    std::filesystem::remove(Saver::GetFileName());
  }
  // Looks at the saver's record in memory, not at the file on disk.
  const JSONNode& SavedPlayer() const { return store->Data().Get("player"); }

  std::uint32_t now = kNow;
  PlayerModel player;
  Saver* store = nullptr;
};

// ---------------------------------------------------------------- save record

TEST_F(PlayerTest, RoundTripsThroughTheSaveFile) {
  // The booleans and numbers are mostly set away from their starting values, so a field that is
  // not saved shows up as a default after loading.
  player.Vid = "v-17";
  player.Name = "小蜜蜂";
  player.Coins = 1234;
  player.Jems = 7;
  player.TaskCounter = 4;
  player.Flyer = 2;
  player.IsLeft = true;
  player.AskControll = false;
  player.ShowTapJoy = false;
  player.OffAdv = true;
  // The arguments after the name are score, achievement, completed, loose count, coins and blocks.
  player.SaveScores("set0_01", 900, 2.5f, true, 1, 40, 0);
  player.FindScores("set0_01")->Rewarded = {true, false, true};
  player.SaveScores("arcade", 5000, 0, false, 2, 77, 31);
  player.SaveAScores("3", 2);
  player.FindAScores("3")->Rewarded = true;
  // The draw has to run before the next lines, which change slots it has filled.
  player.UpdateTasks();
  player.Tasks[1].Progress = 6;
  player.ArcadeTasks[2] = UserArcadeTask{};
  // An emptied slot with a time ahead of the clock; the wait itself has to survive the save.
  player.ArcadeTasks[2].Timer = kNow + 14400;
  player.ArcadeTasks[0].IsComplete = true;
  player.GetBug("bug0");
  player.BuyUpgrade("bug0", 3);
  player.Achieve = {1, 2, 3, 4};
  Saver::DoSave();

  // The keys in their order, booleans as texts, an empty arcade slot without its task's fields.
  const JSONNode& rec = SavedPlayer();
  // The list is compared in order, so adding, renaming or moving a key fails here and forces a
  // look at the format.
  EXPECT_EQ(rec.Keys(), (std::vector<std::string>{
                            "ver",          "vid",      "name",     "coins",        "jems",
                            "task_counter", "flyer",    "is_left",  "ask_controll", "show_tapjoy",
                            "offadv",       "scores",   "ascores",  "tasks",        "atasks",
                            "bugs",         "achieve1", "achieve2", "achieve3",     "achieve4"}));
  // Top-level flags are written as the words "True" and "False", but the reward flags r1 to r3 as
  // digits, as the check on r3 shows.
  EXPECT_EQ(rec.GetString("is_left"), "True");
  EXPECT_EQ(rec.GetString("ask_controll"), "False");
  EXPECT_EQ(rec["scores"][0].Keys(),
            (std::vector<std::string>{"name", "achiev", "scores", "complete", "r1", "r2", "r3",
                                      "loose", "coins", "blocks"}));
  EXPECT_EQ(rec["scores"][0].GetString("r3"), "1");
  EXPECT_EQ(rec["atasks"][0].Keys(),
            (std::vector<std::string>{"type", "level", "reward", "value", "timer", "is"}));
  EXPECT_EQ(rec["atasks"][2].Keys(), (std::vector<std::string>{"type", "timer", "is"}));

  // A new start reads it back; the store loads the player twice without doubling any list.
  Saver* again = Saver::Create(false);
  // A separate model is loaded, so the values below can only come from the saved data, while the
  // first player stays as the reference for the drawn tasks.
  PlayerModel back;
  again->AddWanter(&back);
  again->Load();
  EXPECT_EQ(back.Vid, "v-17");
  EXPECT_EQ(back.Name, "小蜜蜂");
  EXPECT_EQ(back.Coins, 1234);
  EXPECT_EQ(back.Jems, 7);
  EXPECT_EQ(back.TaskCounter, 4);
  EXPECT_EQ(back.Flyer, 2);
  EXPECT_TRUE(back.IsLeft);
  EXPECT_FALSE(back.AskControll);
  EXPECT_FALSE(back.ShowTapJoy);
  EXPECT_TRUE(back.OffAdv);
  ASSERT_EQ(back.Scores.size(), 2u);
  const LevelScores s = back.GetScores("set0_01");
  EXPECT_EQ(s.Scores, 900);
  EXPECT_FLOAT_EQ(s.Achiev, 2.5f);
  EXPECT_TRUE(s.IsComplete);
  EXPECT_EQ(s.Rewarded, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(back.GetScores("arcade").Blocks, 31);
  ASSERT_EQ(back.AScores.size(), 1u);
  EXPECT_TRUE(back.GetAScores("3").Rewarded);
  ASSERT_EQ(back.Tasks.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Tasks[i].Type, player.Tasks[i].Type);
    EXPECT_EQ(back.Tasks[i].Value, player.Tasks[i].Value);
    EXPECT_EQ(back.Tasks[i].Reward, player.Tasks[i].Reward);
    EXPECT_EQ(back.ArcadeTasks[i].Task.Type, player.ArcadeTasks[i].Task.Type);
    EXPECT_EQ(back.ArcadeTasks[i].Task.Level, player.ArcadeTasks[i].Task.Level);
    EXPECT_EQ(back.ArcadeTasks[i].Task.Value, player.ArcadeTasks[i].Task.Value);
  }
  EXPECT_EQ(back.Tasks[1].Progress, 6);
  EXPECT_TRUE(back.ArcadeTasks[0].IsComplete);
  EXPECT_EQ(back.ArcadeTasks[2].Timer, std::int64_t{kNow} + 14400);
  ASSERT_EQ(back.Bugs.size(), 1u);
  EXPECT_EQ(back.Bugs[0].Id, "bug0");
  // One purchase at index 3 raised only the fourth level, and the zeros around it are kept so that
  // positions still match the catalogue.
  EXPECT_EQ(back.Bugs[0].Ups, (std::vector<int>{0, 0, 0, 1, 0}));
  EXPECT_EQ(back.Achieve, (std::array<int, 4>{1, 2, 3, 4}));
}

TEST_F(PlayerTest, OldOrMissingRecordStartsAfresh) {
  // Records with "ver" 3 are accepted elsewhere in these tests; here one has no version and one
  // has 2. The second has plausible contents, yet none of it may be taken over: its 9999 coins
  // give way to the starting 500.
  for (const char* record :
       {R"({})", R"({"ver": 2, "coins": 9999, "is_left": "True", "bugs": [{"id": "bee0"}]})"}) {
    SCOPED_TRACE(record);
    PlayerModel p;
    // The model is made dirty first, to show that Load clears old contents even when it rejects
    // the record.
    p.Coins = 1;
    p.IsLeft = true;
    p.Bugs.emplace_back().Id = "bug0";
    p.Scores.push_back(LevelScores{});
    p.Load(Json(record));
    EXPECT_EQ(p.Coins, 500);
    EXPECT_FALSE(p.IsLeft);
    EXPECT_TRUE(p.AskControll);
    EXPECT_TRUE(p.Bugs.empty());
    EXPECT_TRUE(p.Scores.empty());
    // The slots themselves exist, three of each sort and all empty, so UpdateTasks has something
    // to fill.
    ASSERT_EQ(p.Tasks.size(), 3u);
    ASSERT_EQ(p.ArcadeTasks.size(), 3u);
    EXPECT_TRUE(
        std::all_of(p.Tasks.begin(), p.Tasks.end(), [](const UserTask& t) { return t.IsEmpty(); }));
    EXPECT_TRUE(std::all_of(p.ArcadeTasks.begin(), p.ArcadeTasks.end(),
                            [](const UserArcadeTask& t) { return t.IsEmpty(); }));
  }
}

TEST_F(PlayerTest, DamagedEntriesAreSkippedWithALoggedError) {
  // Each list holds a different sort of damage. A flyer missing from the catalogue and a repeated
  // one are dropped with an error, while the good values next to them, such as the 80 coins, are
  // still read.
  player.Load(Json(R"({"ver": 3, "coins": 80, "flyer": 42,
    "bugs": [{"id": "moth9", "ups": [1]}, {"id": "bee0", "ups": [1]}, {"id": "bee0", "ups": [4, 4]}],
    "tasks": [{"type": "Last", "val": 3}, {"type": "takecoins", "val": 5}],
    "atasks": [{"type": "Nonsense", "level": "x", "value": 4}]})"));
  EXPECT_EQ(player.Coins, 80);
  ASSERT_EQ(player.Bugs.size(), 1u);
  EXPECT_EQ(player.Bugs[0].Id, "bee0");
  EXPECT_EQ(player.Bugs[0].Ups,
            (std::vector<int>{1, 0, 0, 0, 0}));  // the first entry, padded to five levels
  EXPECT_EQ(Errors("moth9"), 1);
  EXPECT_EQ(Errors("listed twice"), 1);
  // An index outside the flyer list falls back to the first flyer, and the error names the number.
  EXPECT_EQ(player.Flyer, 0);
  EXPECT_EQ(Errors("flyer index 42"), 1);
  ASSERT_EQ(player.Tasks.size(), 2u);  // a short list stays short
  // A bad task type empties its slot instead of removing it, so the task after it keeps its
  // position.
  EXPECT_EQ(player.Tasks[0].Type, TaskType::None);
  EXPECT_EQ(player.Tasks[1].Type, TaskType::TakeCoins);
  ASSERT_EQ(player.ArcadeTasks.size(), 1u);
  EXPECT_TRUE(player.ArcadeTasks[0].IsEmpty());
}

// ---------------------------------------------------------------- money and results

TEST_F(PlayerTest, MoneyOperationsAndWhichOfThemSave) {
  // One row is one operation on a player with 500 coins and 50 jems, with the balances it must
  // leave and whether it saves by itself.
  struct Case {
    const char* what;
    std::function<void(PlayerModel&)> op;
    int coins, jems;
    bool saves;
  };
  // The Sub and Add calls save; Pay and GainReward do not, so their callers have to save. They
  // also differ below zero: taking 700 from 500 coins leaves 0 with SubCoins but -200 with Pay.
  const Case cases[] = {
      {"SubCoins floors at 0", [](PlayerModel& p) { p.SubCoins(700); }, 0, 50, true},
      {"SubJems floors at 0", [](PlayerModel& p) { p.SubJems(60); }, 500, 0, true},
      {"SubCoins within the balance", [](PlayerModel& p) { p.SubCoins(200); }, 300, 50, true},
      {"AddCoins", [](PlayerModel& p) { p.AddCoins(25); }, 525, 50, true},
      {"AddJems", [](PlayerModel& p) { p.AddJems(5); }, 500, 55, true},
      {"Pay has no floor", [](PlayerModel& p) { p.Pay(ResType::Coin, 700, ResPlace::Store, "x"); },
       -200, 50, false},
      {"Pay jems", [](PlayerModel& p) { p.Pay(ResType::Jem, 20, ResPlace::Upgrade, "bee0"); }, 500,
       30, false},
      {"Pay video costs nothing",
       [](PlayerModel& p) { p.Pay(ResType::Video, 3, ResPlace::Ads, ""); }, 500, 50, false},
      {"GainReward coins", [](PlayerModel& p) { p.GainReward(ResType::Coin, 15, ResPlace::Stars); },
       515, 50, false},
      {"GainReward jems", [](PlayerModel& p) { p.GainReward(ResType::Jem, 2, ResPlace::Task); },
       500, 52, false},
      {"GainReward none", [](PlayerModel& p) { p.GainReward(ResType::None, 9, ResPlace::Task); },
       500, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file of the previous row, so Saved() speaks for this operation alone. The
    // balances are then assigned directly, which saves nothing.
    ForgetFile();
    player.Coins = 500;
    player.Jems = 50;
    c.op(player);
    EXPECT_EQ(player.Coins, c.coins);
    EXPECT_EQ(player.Jems, c.jems);
    EXPECT_EQ(Saved(), c.saves);
    if (c.saves) {
      // Checks the order inside the operation as well: a save made before the change would hold
      // the old balance.
      EXPECT_EQ(SavedPlayer().GetInt("coins"), c.coins);
    }
  }
}

TEST_F(PlayerTest, ScoresKeepTheBestAndTakeTheRestOfTheLastRun) {
  player.SaveScores("set0_01", 100, 3.0f, true, 2, 30, 0);
  player.FindScores("set0_01")->Rewarded[1] = true;
  // A worse second run: 80 points against 100, and not completed. The best score, the completed
  // mark and the reward flag set in between stay, while achievement, loose count, coins and blocks
  // are taken from this run.
  player.SaveScores("set0_01", 80, 1.5f, false, 1, 12, 3);
  ASSERT_EQ(player.Scores.size(), 1u);
  const LevelScores s = player.GetScores("set0_01");
  EXPECT_EQ(s.Scores, 100);
  EXPECT_FLOAT_EQ(s.Achiev, 1.5f);
  EXPECT_TRUE(s.IsComplete);
  EXPECT_EQ(s.Loose, 1);
  EXPECT_EQ(s.Coins, 12);
  EXPECT_EQ(s.Blocks, 3);
  EXPECT_EQ(s.Rewarded, (std::array<bool, 3>{false, true, false}));

  // Asking for an unknown name gives an empty record by value and adds nothing to the list, as the
  // unchanged size confirms.
  const LevelScores none = player.GetScores("never");
  EXPECT_EQ(none.Scores, 0);
  EXPECT_FALSE(none.IsComplete);
  EXPECT_EQ(player.Scores.size(), 1u);

  player.SaveAScores("7", 2);
  // A lower arcade result is ignored and a higher one replaces the old: 2, then 1, then 3 reads as
  // 2, 2, 3.
  player.SaveAScores("7", 1);
  EXPECT_EQ(player.GetAScores("7").Scores, 2);
  player.SaveAScores("7", 3);
  EXPECT_EQ(player.GetAScores("7").Scores, 3);
  EXPECT_FALSE(player.GetAScores("7").Rewarded);
  EXPECT_EQ(player.GetAScores("8").Scores, 0);
  EXPECT_EQ(player.AScores.size(), 1u);
}

TEST_F(PlayerTest, ArcadeStarsCountOnlyMissionsWithStars) {
  ALevelStorage::Load(Json(R"({"levels": [{"name": "1", "star1": 1, "star2": 2, "star3": 3},
                                          {"name": "2", "star1": 0, "star2": 1, "star3": 2},
                                          {"name": "3", "star1": 1, "star2": 2, "star3": 3},
                                          {"name": "4", "star1": 1, "star2": 2, "star3": 3}]})"));
  ASSERT_EQ(ALevelStorage::Levels.size(), 4u);
  ASSERT_EQ(ALevelStorage::Levels[1].Star1, 0)
      << "mission fixture keys do not match the catalogue reader";
  player.SaveAScores("1", 2);
  player.SaveAScores("2", 3);
  player.SaveAScores("3", 3);
  player.UpdateALevelStarsVal();
  // Missions 1 and 3 give 2 + 3 = 5. The 3 stars saved for mission 2 don't count because its star1
  // is 0, and mission 4 has no result.
  EXPECT_EQ(player.ALevelStars, 5);
}

// ---------------------------------------------------------------- tasks

TEST_F(PlayerTest, SurvivalDrawFillsEmptySlotsWithDifferentTasks) {
  // A single draw proves little, so the same rules are checked over 200 seeds, and the seed is
  // traced to make a failure repeatable.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    eng::Random::Seed(seed);
    player.Tasks.assign(3, UserTask{});
    player.Tasks[2].Timer = kNow + 1800;  // the wait of a survival slot does not hold it back
    // On even seeds the middle slot is already taken, so the draw must also avoid UseNitro when it
    // fills the other two.
    if (seed % 2 == 0) player.Tasks[1] = UserTask{TaskType::UseNitro, 4, 2, 0, 9};
    player.UpdateTasks();
    std::set<TaskType> types;
    for (const UserTask& t : player.Tasks) {
      EXPECT_GE(static_cast<int>(t.Type), 1);
      EXPECT_LE(static_cast<int>(t.Type), 10);
      // Filling a slot clears the wait that was set on it.
      EXPECT_EQ(t.Timer, 0);
      types.insert(t.Type);
    }
    EXPECT_EQ(types.size(), 3u);
    for (int i : {0, 2}) {
      EXPECT_EQ(player.Tasks[i].Progress, 0);
      // In the fixture's lists a value is ten times its reward, so 20 must come with 2. Picking
      // the two at different positions would break this.
      EXPECT_EQ(player.Tasks[i].Value,
                player.Tasks[i].Reward * 10);  // target and reward of the same entry
    }
    if (seed % 2 == 0) {
      EXPECT_EQ(player.Tasks[1].Progress, 2);  // a held task is left alone
    }
  }
}

TEST_F(PlayerTest, ArcadeDrawHonoursTheRewardGateAndTypes) {
  // The three counters sit at the steps of the gate: 0 allows reward 1, 1 allows up to 2, and 3
  // allows up to 3.
  for (int counter : {0, 1, 3}) {
    std::set<int> rewards;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
      SCOPED_TRACE(testing::Message() << "counter " << counter << " seed " << seed);
      eng::Random::Seed(seed);
      player.TaskCounter = counter;
      // All slots are emptied for each seed, so every pass draws three new tasks under the current
      // counter.
      player.ArcadeTasks.assign(3, UserArcadeTask{});
      player.UpdateTasks();
      std::set<ArcadeTaskType> types;
      for (const UserArcadeTask& t : player.ArcadeTasks) {
        EXPECT_FALSE(t.IsEmpty());
        types.insert(t.Task.Type);
        // Reward 2 needs one rewarded task, reward 3 three.
        EXPECT_LE(t.Task.Reward, counter == 0 ? 1 : counter < 3 ? 2 : 3);
        rewards.insert(t.Task.Reward);
      }
      EXPECT_EQ(types.size(), 3u);
    }
    // The limit above would also hold if the gate never opened. Collecting the rewards over all
    // seeds shows that each permitted one really turns up, though nine of the eleven entries have
    // reward 1.
    EXPECT_EQ(static_cast<int>(rewards.size()), counter == 0 ? 1
                                                : counter < 3
                                                    ? 2
                                                    : 3);  // the gate opens with the counter
  }
}

TEST_F(PlayerTest, ArcadeDrawFallsBackWhenNoRewardFits) {
  // None of these entries has reward 1, so a player with no rewarded tasks fits none of them. The
  // draw must then ignore the gate rather than leave a slot empty.
  TasksStorage::Load(Json(R"([{"type": "TakeCoins", "reward": 3}, {"type": "MaxVel", "reward": 3},
                              {"type": "MinTime", "reward": 2}, {"type": "UseNitro", "reward": 3}])"));
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    eng::Random::Seed(seed);
    player.ArcadeTasks.assign(3, UserArcadeTask{});
    player.UpdateTasks();
    std::set<ArcadeTaskType> types;
    for (const UserArcadeTask& t : player.ArcadeTasks) types.insert(t.Task.Type);
    EXPECT_FALSE(types.contains(ArcadeTaskType::None));
    EXPECT_GE(types.size(), 2u) << "seed "
                                << seed;  // a repeat only when N further draws miss the free type
  }

  // With nothing at all to draw from, the slot stays empty and an error is logged.
  TasksStorage::Load(JSONNode::MakeArray());
  player.ArcadeTasks.assign(3, UserArcadeTask{});
  player.UpdateTasks();
  EXPECT_TRUE(player.ArcadeTasks[0].IsEmpty());
  EXPECT_GE(Errors("arcade task catalogue is empty"), 1);
}

TEST_F(PlayerTest, EmptiedArcadeSlotWaitsForItsTimer) {
  player.UpdateTasks();
  ForgetFile();
  // The slots were filled by the first call, so this second one must find nothing to do.
  player.UpdateTasks();
  EXPECT_FALSE(Saved());  // nothing to fill, nothing saved

  player.ArcadeTasks[1] = UserArcadeTask{};
  player.ArcadeTasks[1].Timer = std::int64_t{kNow} + 14400;
  // The last value is one short of the end of the wait, which together with the check at exactly
  // 14400 fixes the limit: the slot is due when the clock reaches its timer, not after it.
  for (std::uint32_t later : {0u, 3600u, 14399u}) {
    now = kNow + later;
    player.UpdateTasks();
    EXPECT_TRUE(player.ArcadeTasks[1].IsEmpty()) << later;
  }
  EXPECT_FALSE(Saved());
  now = kNow + 14400;
  player.UpdateTasks();
  EXPECT_FALSE(player.ArcadeTasks[1].IsEmpty());
  // The timer goes back to 0 with the new task, so the old wait doesn't stay on a filled slot.
  EXPECT_EQ(player.ArcadeTasks[1].Timer, 0);
  EXPECT_FALSE(player.ArcadeTasks[1].IsComplete);
  EXPECT_TRUE(Saved());
}

// ---------------------------------------------------------------- flyers

TEST_F(PlayerTest, BuyingAndGettingFlyers) {
  // Costs 300 of the 500 coins the player starts with.
  player.BuyBug("bug0");  // coins
  EXPECT_EQ(player.Coins, 200);
  ASSERT_NE(player.FindBug("bug0"), nullptr);
  EXPECT_EQ(player.FindBug("bug0")->Ups, (std::vector<int>(5, 0)));
  // Compares addresses: the owned flyer refers to the catalogue entry itself, not to a copy, so
  // upgrades are visible to whoever reads the catalogue.
  EXPECT_EQ(player.FindBug("bug0")->Params, DataStorage::GetBug("bug0"));
  EXPECT_TRUE(Saved());

  player.BuyBug("bug0");  // already owned: nothing
  EXPECT_EQ(player.Coins, 200);
  EXPECT_EQ(player.Bugs.size(), 1u);

  player.Jems = 30;
  player.BuyBug("dragonfly0");  // jems
  // Price type 2 takes 20 of the 30 jems and leaves the coins alone.
  EXPECT_EQ(player.Jems, 10);
  player.BuyBug("bee1");  // watched videos: the shop checks them
  player.GetBug("bee0");
  EXPECT_EQ(player.Coins, 200);
  EXPECT_EQ(player.Jems, 10);
  EXPECT_EQ(player.Bugs.size(), 4u);

  // The purchases above have saved, so the file must go before checking that an unknown id saves
  // nothing.
  ForgetFile();
  player.BuyBug("moth9");
  player.GetBug("moth9");
  EXPECT_EQ(player.Bugs.size(), 4u);
  // One error from each of the two calls.
  EXPECT_EQ(Errors("moth9"), 2);
  EXPECT_FALSE(Saved());
}

TEST_F(PlayerTest, BuyUpgradeRaisesOneLevelAndTheParameter) {
  player.GetBug("bee0");
  // Points at the shared entry, so the checks below see each purchase without fetching the model
  // again.
  FlyerModel* model = DataStorage::GetBug("bee0");
  EXPECT_EQ(player.BuyUpgrade("bee0", 0), 1);
  EXPECT_EQ(player.BuyUpgrade("bee0", 0), 2);
  // Two steps of 0.5 on a base of 20. The return value is the level reached, and each call raises
  // it by one.
  EXPECT_FLOAT_EQ(model->max_speed, 21.0f);
  EXPECT_EQ(player.BuyUpgrade("bee0", 2), 1);
  EXPECT_FLOAT_EQ(model->handling, 1.1f);
  EXPECT_EQ(player.FindBug("bee0")->Ups, (std::vector<int>{2, 0, 1, 0, 0}));

  EXPECT_EQ(player.BuyUpgrade("bug0", 0), 0);  // not owned
  EXPECT_EQ(player.BuyUpgrade("bee0", 5), 0);  // no such upgrade
  // Level 0 is the answer to every refused purchase: a flyer not owned, an index past the five
  // upgrades, or a negative one.
  EXPECT_EQ(player.BuyUpgrade("bee0", -1), 0);
  EXPECT_FLOAT_EQ(model->max_speed, 21.0f);

  // "handling" has three levels: the last one stays the last.
  player.BuyUpgrade("bee0", 2);
  // Handling is at level 2 by now, so this reaches 3. The next call changes nothing and returns 3
  // again, and the parameter stays at 1 + 3 * 0.1 = 1.3.
  EXPECT_EQ(player.BuyUpgrade("bee0", 2), 3);
  EXPECT_EQ(player.BuyUpgrade("bee0", 2), 3);
  EXPECT_FLOAT_EQ(model->handling, 1.3f);
}

TEST_F(PlayerTest, UpgradesReachTheSharedModelOncePerRun) {
  // The second flyer has levels no purchase could give: 9 of at most 5, and a negative one.
  const char* record = R"({"ver": 3, "bugs": [{"id": "bug0", "ups": [2, 1, 0, 0, 0]},
                                               {"id": "dragonfly0", "ups": [9, -4, 0, 0, 0]}]})";
  player.Load(Json(record));
  player.Load(Json(record));  // the store loads every wanter twice at start-up
  player.UpdateParams();
  player.UpdateParams();
  player.Load(Json(record));
  player.UpdateParams();
  const FlyerModel* bug = DataStorage::GetBug("bug0");
  // Two steps of 0.5 give 21. If each load or each UpdateParams added them again, the three rounds
  // would end above that.
  EXPECT_FLOAT_EQ(bug->max_speed, 21.0f);
  EXPECT_FLOAT_EQ(bug->acc, 3.25f);
  EXPECT_FLOAT_EQ(bug->handling, 1.0f);

  // An edited save cannot push a parameter past its last level (or below its base).
  const FlyerModel* fly = DataStorage::GetBug("dragonfly0");
  // Level 9 is cut to 5, so 20 + 5 * 0.5 = 22.5, and -4 is raised to 0, so acc stays at its base
  // of 3. The stored levels are corrected too, not just the sums made from them.
  EXPECT_FLOAT_EQ(fly->max_speed, 22.5f);
  EXPECT_FLOAT_EQ(fly->acc, 3.0f);
  EXPECT_EQ(player.FindBug("dragonfly0")->Ups, (std::vector<int>{5, 0, 0, 0, 0}));
  // A lower bound only, since the record is loaded three times and may be reported more than once.
  EXPECT_GE(Errors("dragonfly0"), 2);

  // Buying an upgrade afterwards adds exactly one step.
  EXPECT_EQ(player.BuyUpgrade("bug0", 0), 3);
  player.UpdateParams();
  // Checked after another UpdateParams, because the purchase has already changed the model and
  // must not be counted a second time: 21 + 0.5.
  EXPECT_FLOAT_EQ(bug->max_speed, 21.5f);
}

// ---------------------------------------------------------------- score names and upload

TEST_F(PlayerTest, ScoreNamesOfARun) {
  const std::string level = "set1_04";
  // A level name wins over the mode, even with arcade set. Without one, arcade has a single name
  // for all runs, and survival adds the given number to its prefix.
  EXPECT_EQ(PlayerModel::ScoreName(&level, true, 1), "set1_04");
  EXPECT_EQ(PlayerModel::ScoreName(nullptr, true, 2), "arcade");
  EXPECT_EQ(PlayerModel::ScoreName(nullptr, false, 2), "survivel2");

  // Without the run layer's hook the mode alone decides.
  player.SaveScores("arcade", 10, 0, false, 0, 0, 0);
  // The name ends in -1 because that is the number GetScoresForTop uses for survival while no hook
  // supplies a name.
  player.SaveScores("survivel-1", 20, 0, false, 0, 0, 0);
  DataLoader::SwitchToSurvive();
  EXPECT_EQ(player.GetScoresForTop().Scores, 20);
  DataLoader::SwitchToArcade();
  EXPECT_EQ(player.GetScoresForTop().Scores, 10);
  // Once set, the hook decides the name and the mode no longer matters.
  PlayerModel::CurrentScoreName = [] { return std::string("set0_02"); };
  EXPECT_EQ(player.GetScoresForTop().Name, "");  // never stored: an empty record
  // The tests above switched the global mode, so it is put back here.
  DataLoader::ResetForTests();
}

TEST_F(PlayerTest, NameChangeAndScoreUpload) {
  struct Sent {
    std::string vid, name;
    int scores, loose, coins, blocks;
  };
  std::vector<Sent> sent;
  // Stands in for the real upload and notes what would be sent; it fills a local list by
  // reference, so it is good only during this test.
  PlayerModel::ScoreUploader = [&sent](const std::string& vid, const std::string& name,
                                       const LevelScores& s) {
    sent.push_back({vid, name, s.Scores, s.Loose, s.Coins, s.Blocks});
  };
  // Names the record to upload. The second score saved below is there to show that the upload
  // picks the arcade record and not simply the latest.
  PlayerModel::CurrentScoreName = [] { return std::string("arcade"); };
  player.SaveScores("arcade", 4200, 0, false, 2, 55, 17);
  player.SaveScores("set0_01", 99, 0, true, 0, 1, 0);

  player.SetName("蜂");  // no server identity yet: saved, nothing sent
  EXPECT_TRUE(Saved());
  EXPECT_EQ(SavedPlayer().GetString("name"), "蜂");
  EXPECT_TRUE(sent.empty());

  player.Vid = "abc";
  // SetName saved just before, so without this the check on the unchanged name would see the old
  // file.
  ForgetFile();
  player.SetName("蜂");  // unchanged: neither saved nor sent
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(sent.empty());

  player.SetName("Bee");
  // Exactly one upload for one real change of name, made with the new name and the stored arcade
  // figures.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].vid, "abc");
  EXPECT_EQ(sent[0].name, "Bee");
  EXPECT_EQ(sent[0].scores, 4200);
  EXPECT_EQ(sent[0].loose, 2);
  EXPECT_EQ(sent[0].coins, 55);
  EXPECT_EQ(sent[0].blocks, 17);
  EXPECT_TRUE(Saved());
}

}  // namespace

// ---------------------------------------------------------------- with the real loader and content

class PlayerLoaderTest : public TempDataFolder {
 protected:
  void SetUp() override {
    TempDataFolder::SetUp();
    // Points the loader at the game's real content, so the free flyer is found in the data and not
    // assumed by the test.
    eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
  }
  void TearDown() override { TempDataFolder::TearDown(); }
  // A fresh process: every store empty, then the whole loading routine.
  static void Start() {
    eng::StateRegistry::ResetAll();
    DataStorage::LoadAll();
  }
};

TEST_F(PlayerLoaderTest, FirstLaunchGetsTheFreeFlyerAndARestartReadsEverythingBack) {
  Start();
  PlayerModel& p = *DataStorage::Player;
  EXPECT_EQ(p.Coins, 500);
  ASSERT_EQ(p.Bugs.size(), 1u);
  // Copied as text, because the player it is read from is replaced by the second Start.
  const std::string freeId = p.Bugs[0].Id;
  ASSERT_NE(DataStorage::GetBug(freeId), nullptr);
  EXPECT_EQ(DataStorage::GetBug(freeId)->price_type, 0);
  // The same sharing as in the small catalogue, here set up by the loader itself.
  EXPECT_EQ(p.Bugs[0].Params, DataStorage::GetBug(freeId));
  for (const UserTask& t : p.Tasks) EXPECT_FALSE(t.IsEmpty());
  for (const UserArcadeTask& t : p.ArcadeTasks) EXPECT_FALSE(t.IsEmpty());

  // The upgrade is copied and the base value read before the purchase; afterwards the model holds
  // only the raised value, and the restart loads the catalogue anew.
  const UpFlyerParam up = DataStorage::GetBug(freeId)->ups.at(0);
  const float base = DataStorage::GetBug(freeId)->GetParamVal(up.param);
  EXPECT_EQ(p.BuyUpgrade(freeId, 0), 1);
  // Brings the balance to 500 + 11 = 511, and the save it makes carries the upgrade along.
  p.AddCoins(11);  // saves
  // A copy of the drawn tasks, needed because the restart below empties the stores.
  const std::vector<UserTask> tasks = p.Tasks;

  Start();
  PlayerModel& again = *DataStorage::Player;
  EXPECT_EQ(again.Coins, 511);
  ASSERT_EQ(again.Bugs.size(), 1u);
  EXPECT_EQ(again.Bugs[0].Id, freeId);
  EXPECT_EQ(again.Bugs[0].Ups[0], 1);
  // Applied once although the store loaded the record twice.
  EXPECT_FLOAT_EQ(DataStorage::GetBug(freeId)->GetParamVal(up.param), base + up.step);
  // The restart must keep the tasks as they were; a new draw would be likely to change a type or a
  // value.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    EXPECT_EQ(again.Tasks[i].Type, tasks[i].Type);
    EXPECT_EQ(again.Tasks[i].Value, tasks[i].Value);
  }
}
