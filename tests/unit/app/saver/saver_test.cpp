/*
 * Checks the save store by registering small wanters, saving their values and looking at the file
 * that results. Create reads the file unless told to reset, AddWanter loads a wanter at once from
 * the member bearing its name, and Save collects the values and hands them to a writer thread.
 * Flush waits for that thread and reports its result, so it has to come before any look at the
 * file. Further tests damage, block or remove the file and follow the fallback to the backup or to
 * an empty tree.
 */
#include "app/saver.hpp"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/store/files.hpp"
#include "unit/platform/store/temp_data_folder.hpp"

using eng::JSONNode;
using kelvo::IWantSave;
using kelvo::Saver;

namespace {

// Both switches start on and fall back to on, so a false after loading can only come from the
// stored data.
struct TestOptions : IWantSave {
  bool sound = true;
  bool music = true;
  int loads = 0;
  std::string WanterName() const override { return "options"; }
  void Load(const JSONNode& d) override {
    ++loads;
    sound = d.GetBool("sound", true);
    music = d.GetBool("music", true);
  }
  void Save(JSONNode& d) override {
    d.Set("sound", sound);
    d.Set("music", music);
  }
};

struct TestPlayer : IWantSave {
  int coins = 0;
  float speed = 0.5f;
  // Too large for 32 bits, so it takes a wider number type in the file; a double still holds it
  // exactly.
  std::int64_t stamp = 1234567890123;
  int loads = 0;
  bool throwOnLoad = false;
  std::string WanterName() const override { return "player"; }
  void Load(const JSONNode& d) override {
    ++loads;
    // Thrown after the count and before any field changes, so a failed load is still visible in
    // loads.
    if (throwOnLoad) throw std::runtime_error("bad record");
    coins = d.GetInt("coins", 0);
    speed = d.GetFloat("speed", 0.5f);
    // The fallback is 0, not the initial value above, so loading from an empty object clears the
    // stamp.
    stamp = d.GetLong("stamp", 0);
  }
  void Save(JSONNode& d) override {
    d.Set("coins", coins);
    d.Set("speed", speed);
    d.Set("stamp", stamp);
  }
};

// Takes ints so that character literals and numbers above 127 can be mixed in one list without
// narrowing errors.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<std::uint8_t> v;
  for (int x : b) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

bool Contains(const std::vector<std::uint8_t>& hay, const std::vector<std::uint8_t>& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

class SaverTest : public TempDataFolder {
 protected:
  // A missing or unreadable file gives an empty vector. The result of Flush is ignored, so this
  // also works after a write that failed.
  std::vector<std::uint8_t> FileBytes() const {
    Saver::Flush();  // written by the writer thread
    return eng::Files::ReadAll(Saver::GetFileName()).value_or(std::vector<std::uint8_t>{});
  }
  void WriteFile(const std::vector<std::uint8_t>& b) const {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(eng::Files::WriteAtomic(Saver::GetFileName(), b));
  }
};

}  // namespace

TEST_F(SaverTest, FirstLaunchGivesDefaultsAndSaveWritesTheTaggedTree) {
  EXPECT_EQ(Saver::GetFileName(), dir.string() + "/org.varnel.kelvo.options");
  Saver* saver = Saver::Create(false);
  EXPECT_EQ(Saver::Instance, saver);
  TestPlayer player;
  TestOptions options;
  // Any value other than 0 will do: it shows that AddWanter really overwrites the field.
  player.coins = 77;
  saver->AddWanter(&player);
  saver->AddWanter(&options);
  EXPECT_EQ(player.coins, 0);  // loaded at once from an empty object
  EXPECT_TRUE(options.sound);
  EXPECT_EQ(eng::Log::Captured().size(), 0u);

  player.coins = 500;
  // Set again because the load in AddWanter has just cleared it to 0.
  player.stamp = 1234567890123;
  options.sound = false;
  Saver::DoSave();
  const auto file = FileBytes();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file[0], 2);  // the root is an object
  // A name is stored as its length and letters, followed by a type tag and the value. 500 is
  // 0x01F4, written low byte first as F4 01 00 00.
  EXPECT_TRUE(Contains(file, Bytes({5, 'c', 'o', 'i', 'n', 's', 4, 0xF4, 0x01, 0, 0})));  // int32
  EXPECT_TRUE(Contains(file, Bytes({5, 's', 'p', 'e', 'e', 'd', 7, 0, 0, 0, 0x3F})));  // float 0.5
  EXPECT_TRUE(Contains(file, Bytes({5, 's', 't', 'a', 'm', 'p', 5})));  // 13 digits: double
  // Booleans are stored as text: the tag 3, the length 5, then the letters of "False".
  EXPECT_TRUE(
      Contains(file, Bytes({5, 's', 'o', 'u', 'n', 'd', 3, 5, 'F', 'a', 'l', 's', 'e'})));  // text
  EXPECT_TRUE(Contains(file, Bytes({5, 'm', 'u', 's', 'i', 'c', 3, 4, 'T', 'r', 'u', 'e'})));

  // A new run reads it all back, each wanter twice (AddWanter, then Load).
  Saver* again = Saver::Create(false);
  TestPlayer p2;
  TestOptions o2;
  again->AddWanter(&p2);
  again->AddWanter(&o2);
  again->Load();
  EXPECT_EQ(p2.loads, 2);
  EXPECT_EQ(p2.coins, 500);
  EXPECT_FLOAT_EQ(p2.speed, 0.5f);
  EXPECT_EQ(p2.stamp, 1234567890123);
  EXPECT_FALSE(o2.sound);
  EXPECT_TRUE(o2.music);

  // A reset store ignores the file.
  Saver* fresh = Saver::Create(true);
  EXPECT_EQ(fresh->Data().Count(), 0u);
}

TEST_F(SaverTest, UnclaimedMembersAndStrayTrailingBytesSurviveSaves) {
  // No wanter claims "foo", so the store itself has to carry it from load to save unchanged.
  JSONNode root;
  root["foo"].Set("kept", "yes");
  root["foo"]["list"].Add(3);
  root["options"].Set("sound", "False");
  auto bytes = root.ToBinary();
  // The tree is complete before these bytes, so reading must stop at its end and log no error.
  bytes.insert(bytes.end(), {1, 2, 3, 0xFF, 9});  // an older, longer tree left behind
  WriteFile(bytes);

  Saver* saver = Saver::Create(false);
  TestOptions options;
  TestPlayer player;
  saver->AddWanter(&options);
  saver->AddWanter(&player);
  EXPECT_FALSE(options.sound);
  // Several saves in a row, so that a loss which builds up from save to save would show.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(saver->Save());

  const auto back = JSONNode::FromBinary(FileBytes());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Keys(), (std::vector<std::string>{"foo", "options", "player"}));
  EXPECT_EQ(back->Get("foo"), root.Get("foo"));
  EXPECT_EQ(Errors(""), 0);
}

TEST_F(SaverTest, DamagedFilesStartFromScratchWithALoggedError) {
  const JSONNode good = JSONNode::Parse(R"({"player":{"coins":"900"}})");
  auto truncated = good.ToBinary();
  truncated.resize(truncated.size() - 3);
  // In order: a tree cut off inside its last value, an unknown root tag, an object claiming far
  // more than the few bytes that follow, and a readable tree whose root is not an object.
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {truncated, "end of data"},
      {Bytes({9, 1, 2, 3}), "Error deserializing JSON. Unknown tag: 9"},
      {Bytes({2, 0x00, 0x94, 0x35, 0x77, 1, 'a', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       "exceeds the data left"},
      {Bytes({1, 0, 0, 0, 0}), "does not hold an object"},
  };
  for (const auto& [bytes, message] : cases) {
    // Cleared for each case, so the count below covers this file alone.
    eng::Log::ClearCaptured();
    WriteFile(bytes);
    Saver* saver = Saver::Create(false);
    EXPECT_EQ(saver->Data().Count(), 0u) << message;
    EXPECT_TRUE(saver->Data().IsObject());
    EXPECT_EQ(Errors(message), 1) << message;
    TestPlayer player;
    player.coins = 5;
    saver->AddWanter(&player);
    EXPECT_EQ(player.coins, 0) << message;  // defaults from an empty object
  }
}

TEST_F(SaverTest, FailedWriteKeepsThePreviousFile) {
  Saver* saver = Saver::Create(false);
  TestPlayer player;
  saver->AddWanter(&player);
  player.coins = 1;
  ASSERT_TRUE(saver->Save());
  const auto before = FileBytes();

  std::vector<std::string> told;
  Saver::OnSaveFailed = [&](const std::string& folder) {
    told.push_back(folder);
    return true;
  };
  player.coins = 2;
  {
    // The limit ends with this block. The write happens on another thread, so Flush has to be
    // called in here, while the limit still holds.
    FileSizeLimit limit(4);      // a full disk
    ASSERT_TRUE(saver->Save());  // handed over; the disk says no later
    EXPECT_FALSE(Saver::Flush());
    player.coins = 3;
    saver->Save();  // the next save point tries again
    EXPECT_FALSE(Saver::Flush());
  }
  EXPECT_FALSE(Saver::Stored());
  EXPECT_EQ(FileBytes(), before);
  // Two failed attempts log two write errors, but the notice naming the folder and the callback
  // come only once.
  EXPECT_EQ(Errors("Cannot write " + Saver::GetFileName()), 2);
  EXPECT_EQ(Errors("could not be saved in " + dir.string()), 1);
  EXPECT_EQ(told, (std::vector<std::string>{dir.string()}));  // told once
  EXPECT_EQ(StrayFiles({"org.varnel.kelvo.options", "org.varnel.kelvo.options.bak"}), 0);

  // Room again: the next save stores the newest state.
  saver->Save();
  EXPECT_TRUE(Saver::Flush());
  // 3 rather than 2: each save takes the wanters' present values, so the failed state of 2 is not
  // replayed.
  EXPECT_EQ(JSONNode::FromBinary(FileBytes())->Get("player").GetInt("coins"), 3);
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(SaverTest, EverySaveKeepsTheOneBeforeAndADamagedFileFallsBackToIt) {
  const std::string path = Saver::GetFileName();
  const std::string backup = path + ".bak";
  // Starts from an empty tree each time. The wanter is a local, so this Saver must not save again
  // after the call; the next call creates another one.
  auto saveCoins = [](int coins) {
    Saver* s = Saver::Create(true);
    TestPlayer p;
    s->AddWanter(&p);
    p.coins = coins;
    s->Save();
    ASSERT_TRUE(Saver::Flush());
  };
  auto loadedCoins = [] {
    Saver* s = Saver::Create(false);
    TestPlayer p;
    s->AddWanter(&p);
    return p.coins;
  };
  // Returns the contents of the files set aside, not their names, so the ending after "damaged-"
  // does not matter. Directory order is unspecified, so compare only the size when several are
  // expected.
  auto kept = [&](const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().starts_with(name + ".damaged-"))
        out.push_back(Slurp(e.path()));
    return out;
  };
  saveCoins(1);
  saveCoins(2);
  // The file now holds 2 and the backup 1.
  EXPECT_EQ(loadedCoins(), 2);

  // One bad byte in the file: it is kept aside, the save before is loaded.
  std::string damaged = Slurp(path);
  // Replaces the object tag at the root, which makes the whole tree unreadable.
  damaged[0] = 9;
  Spit(path, damaged);
  eng::Log::ClearCaptured();
  EXPECT_EQ(loadedCoins(), 1);
  EXPECT_EQ(Errors("is damaged (Error deserializing JSON. Unknown tag: 9); it is kept as"), 1);
  EXPECT_EQ(Errors("the backup " + backup + " (the save before) is loaded"), 1);
  EXPECT_EQ(kept("org.varnel.kelvo.options"), (std::vector<std::string>{damaged}));
  // The damaged file was moved, not copied, so nothing is left at the save path.
  EXPECT_FALSE(std::filesystem::exists(path));

  // The next save writes the file again; the good backup stays until then.
  saveCoins(3);
  EXPECT_EQ(loadedCoins(), 3);
  // This save turns 3 into the backup, which is why the emptied file below falls back to 3.
  saveCoins(4);
  EXPECT_EQ(loadedCoins(), 4);
  Spit(path, "");  // cut off to nothing
  EXPECT_EQ(loadedCoins(), 3);

  // No file but a backup (a user's deletion): the backup, with a warning.
  std::filesystem::remove(path);
  eng::Log::ClearCaptured();
  EXPECT_EQ(loadedCoins(), 3);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "its backup"), 1);

  // Both damaged: both kept, a fresh start.
  Spit(path, "\x02garbage");
  Spit(backup, "\x07");
  eng::Log::ClearCaptured();
  EXPECT_EQ(loadedCoins(), 0);
  EXPECT_EQ(Errors("no good copy of the save is left"), 1);
  // Three by now: the one with the changed first byte, the empty one and the garbage one. The
  // backup is not among them, since its name continues with ".bak" before ".damaged-".
  EXPECT_EQ(kept("org.varnel.kelvo.options").size(), 3u);
  EXPECT_EQ(kept("org.varnel.kelvo.options.bak"), (std::vector<std::string>{"\x07"}));
}

TEST_F(SaverTest, AFifoAtTheSavePathIsRefusedWithoutWaitingAndStaleTemporariesGo) {
  const std::string path = Saver::GetFileName();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A leftover from an interrupted save; it must exist before Create, which clears such files
  // away.
  Spit(dir / ".org.varnel.kelvo.options.tmp-Ab12Cd", "half a save");
  Saver* saver = Saver::Create(false);  // would hang on opening the FIFO
  EXPECT_EQ(saver->Data().Count(), 0u);
  EXPECT_EQ(Errors("not a regular file"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / ".org.varnel.kelvo.options.tmp-Ab12Cd"));
  TestPlayer player;
  saver->AddWanter(&player);
  player.coins = 8;
  saver->Save();
  EXPECT_TRUE(Saver::Flush());
  // The save puts a regular file in place of the FIFO.
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(JSONNode::FromBinary(FileBytes())->Get("player").GetInt("coins"), 8);
}

TEST_F(SaverTest, AThrowingWanterEndsTheLoadPass) {
  JSONNode root;
  root["player"].Set("coins", 10);
  root["options"].Set("sound", "False");
  WriteFile(root.ToBinary());

  Saver* saver = Saver::Create(false);
  TestPlayer player;
  TestOptions options;
  // Wanters load in the order they were added, so the player has to come first for its exception
  // to keep the options from being reached.
  saver->AddWanter(&player);
  saver->AddWanter(&options);
  // The file says false, so a second load would undo this; that it stays true shows there was
  // none.
  options.sound = true;  // changed since it was loaded
  player.throwOnLoad = true;
  saver->Load();
  EXPECT_EQ(player.loads, 2);
  EXPECT_EQ(options.loads, 1);  // not reached
  EXPECT_TRUE(options.sound);
  EXPECT_EQ(Errors("\"player\""), 1);

  // Only wanters whose member exists are loaded again.
  Saver* bare = Saver::Create(true);
  // The reset tree has no "options" member, so Load skips this wanter and the one load counted is
  // from AddWanter.
  TestOptions o2;
  bare->AddWanter(&o2);
  bare->Load();
  EXPECT_EQ(o2.loads, 1);
}

TEST_F(SaverTest, TreeIsLoggedOnlyWhenTheOrdinaryLogIsOn) {
  Saver* saver = Saver::Create(true);
  TestOptions options;
  saver->AddWanter(&options);
  // With the ordinary log off, a successful save must leave no captured line at all.
  eng::Log::SetInfoEnabled(false);
  ASSERT_TRUE(saver->Save());
  EXPECT_EQ(eng::Log::Captured().size(), 0u);
  eng::Log::SetInfoEnabled(true);
  ASSERT_TRUE(saver->Save());
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Info,
                                      R"({"options":{"sound":"True","music":"True"}})"),
            1);

  // Removes the instance, so the static DoSave below has to cope with having none.
  Saver::ResetForTests();
  EXPECT_EQ(Saver::Instance, nullptr);
  Saver::DoSave();  // no store: a warning, nothing else
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "DoSave"), 1);
}
