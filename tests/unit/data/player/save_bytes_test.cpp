// The save file's bytes for a fixed player and options, against a file kept
// in the tree: a change to how the records are described must not change
// what a player's device holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/lang.hpp"
#include "app/options.hpp"
#include "app/saver.hpp"
#include "data/player_model.hpp"
#include "platform/store/files.hpp"
#include "unit/platform/store/temp_data_folder.hpp"

using namespace kelvo;

namespace {

const char* const kGolden = KELVO_SOURCE_DIR "/tests/unit/data/player/golden/save.bin";

class SaveBytesTest : public TempDataFolder {
 protected:
  void TearDown() override {
    Saver::ResetForTests();
    Lang::ResetForTests();
    TempDataFolder::TearDown();
  }
};

// Every kind of value the records hold: texts with non-ASCII letters, ints
// beyond 16 bits and below 0, floats with seven digits, a 13-digit time
// stamp, flags, an empty and a full arcade slot, flyer upgrade levels.
void FillPlayer(PlayerModel& p) {
  p.Vid = "v-17";
  p.Name = "小蜜蜂 \"Bee\"";
  p.Coins = 123456;
  p.Jems = -3;
  p.TaskCounter = 4;
  p.Flyer = 2;
  p.IsLeft = true;
  p.AskControll = false;
  p.ShowTapJoy = true;
  p.OffAdv = false;
  LevelScores a;
  a.Name = "set0_01";
  a.Achiev = 0.1f;
  a.Scores = 900;
  a.IsComplete = true;
  a.Rewarded = {true, false, true};
  a.Loose = 1;
  a.Coins = 40;
  LevelScores b;
  b.Name = "arcade";
  b.Achiev = 1234567.0f;
  b.Scores = 5000;
  b.Blocks = 31;
  p.Scores = {a, b};
  ALevelScores m;
  m.Name = "3";
  m.Scores = 2;
  m.Rewarded = true;
  p.AScores = {m};
  p.Tasks[0] = UserTask{TaskType::DodgeBus, 15, 6, 0, 2};
  p.Tasks[1] = UserTask{TaskType::None, 0, 0, 1700000000, 0};
  p.Tasks[2] = UserTask{TaskType::UseNitro, 3, 0, 0, 1};
  p.ArcadeTasks[0].Task = ArcadeTaskModel{ArcadeTaskType::MaxVel, 30, 3, "task_speed"};
  p.ArcadeTasks[0].IsComplete = true;
  p.ArcadeTasks[1].Timer = 1700014400;
  p.ArcadeTasks[2].Task = ArcadeTaskModel{ArcadeTaskType::DodgeCar, 5, 1, ""};
  p.ArcadeTasks[2].Timer = 1234567890123;
  UserFlyer f;
  f.Id = "bug0";
  f.Ups = {0, 2, 0, 5, 1, 0};
  p.Bugs = {f};
  p.Achieve = {1, 0, 3, 12};
}

}  // namespace

TEST_F(SaveBytesTest, APlayerAndOptionsSaveToTheKeptBytes) {
  Lang::Create()->SetLang(SystemLanguage::German);
  PlayerModel player;
  Options options;
  Saver* saver = Saver::Create(true);
  saver->AddWanter(&player);
  saver->AddWanter(&options);
  FillPlayer(player);
  options.MusicOn = false;
  ASSERT_TRUE(saver->Save());
  ASSERT_TRUE(Saver::Flush());
  const auto bytes = eng::Files::ReadAll(Saver::GetFileName());
  ASSERT_TRUE(bytes.has_value());

  if (std::getenv("KELVO_WRITE_GOLDEN")) {
    std::ofstream(kGolden, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    GTEST_SKIP() << "wrote " << kGolden;
  }
  std::ifstream in(kGolden, std::ios::binary);
  ASSERT_TRUE(in) << kGolden;
  const std::vector<std::uint8_t> golden{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(*bytes, golden);

  // And the kept bytes read back into the same save (written again, the same bytes).
  Saver* again = Saver::Create(false);
  PlayerModel back;
  Options backOptions;
  again->AddWanter(&back);
  again->AddWanter(&backOptions);
  again->Load();
  EXPECT_FALSE(backOptions.MusicOn);
  EXPECT_EQ(back.Name, player.Name);
  ASSERT_TRUE(again->Save());
  ASSERT_TRUE(Saver::Flush());
  EXPECT_EQ(eng::Files::ReadAll(Saver::GetFileName()), bytes);
}
