/*
 * Checks a store of integers and texts that lives in memory and is saved to one JSON file. The
 * first access loads the file, setters mark the store dirty, and Save, Flush or a timed Tick pass
 * the changes on, Tick by way of the background writer. Reset forgets the memory, so the call
 * after it shows what really reached the disk. Damaged, unreadable and oversized files are tried
 * as well.
 */
#include "platform/store/prefs.hpp"

#include <sys/stat.h>

#include "platform/store/disk_writer.hpp"
#include "platform/store/files.hpp"
#include "temp_data_folder.hpp"

using eng::Prefs;

using PrefsTest = TempDataFolder;

TEST_F(PrefsTest, ValuesByKeyAndTypeSurviveAReload) {
  EXPECT_EQ(Prefs::GetInt("Orvdata_count", 7), 7);
  Prefs::SetInt("Orvdata_count", 3);
  Prefs::SetString("name", "Мила");
  Prefs::SetString("number_text", "12");
  EXPECT_EQ(Prefs::GetInt("Orvdata_count", 7), 3);
  // A value of the other type counts as absent, so the caller's default comes back and nothing is
  // converted.
  EXPECT_EQ(Prefs::GetString("Orvdata_count", "d"), "d");  // an integer is not a text
  EXPECT_EQ(Prefs::GetInt("number_text", -1), -1);         // nor a text an integer
  EXPECT_TRUE(Prefs::HasKey("name"));
  EXPECT_TRUE(Prefs::IsDirty());
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsDirty());

  Prefs::Reset();  // forget memory; the next call reads the file
  EXPECT_EQ(Prefs::GetInt("Orvdata_count", 7), 3);
  EXPECT_EQ(Prefs::GetString("name"), "Мила");
  EXPECT_EQ(Prefs::GetString("number_text"), "12");
  EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"Orvdata_count", "name", "number_text"}));

  Prefs::DeleteKey("name");
  EXPECT_FALSE(Prefs::HasKey("name"));
  // Reload takes its values from the file, so the deletion has to be written first or the key
  // would return.
  Prefs::Flush();
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("name"));
  Prefs::DeleteAll();
  Prefs::Flush();
  Prefs::Reload();
  EXPECT_TRUE(Prefs::Keys().empty());
  EXPECT_EQ(eng::Log::Captured().size(), 0u);
}

TEST_F(PrefsTest, TickWritesAtMostAboutOnceASecond) {
  const auto file = Prefs::FilePath();
  Prefs::Tick(0.0);  // nothing changed: nothing written
  EXPECT_FALSE(std::filesystem::exists(file));

  Prefs::SetInt("a", 1);
  Prefs::Tick(10.0);
  EXPECT_FALSE(Prefs::IsDirty());  // handed to the writer thread
  // The dirty flag clears at the handover, before the file need exist, so the writer is flushed
  // before looking at the disk.
  eng::DiskWriter::Flush();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(Prefs::IsDirty());

  Prefs::SetInt("a", 2);
  Prefs::Tick(10.5);
  EXPECT_TRUE(Prefs::IsDirty());  // too soon after the last write
  eng::DiskWriter::Flush();
  EXPECT_NE(Slurp(file).find("1"), std::string::npos);
  // The last write was at 10.0, so 10.5 is too early and 11.0, a full second later, is enough.
  Prefs::Tick(11.0);
  EXPECT_FALSE(Prefs::IsDirty());
  eng::DiskWriter::Flush();
  EXPECT_NE(Slurp(file).find("2"), std::string::npos);

  Prefs::SetInt("a", 2);  // same value: not a change
  EXPECT_FALSE(Prefs::IsDirty());
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // In turn: no JSON, two roots that are not objects, a cut-off object, nesting 100 deep, and a
  // valid object 11 bytes over the size limit.
  const std::string cases[] = {
      "not json at all",
      "[1, 2, 3]",
      "\"just a text\"",
      "{\"a\": 1",
      "{\"deep\": " + std::string(100, '[') + std::string(100, ']') + "}",
      "{\"pad\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}",
  };
  const auto file = Prefs::FilePath();
  auto bad = file;
  bad += ".bad";
  for (const std::string& text : cases) {
    const std::string label = text.substr(0, 24);
    // Memory is dropped so that Keys() below loads the new text and not the state left by the
    // previous case.
    Prefs::Reset();
    eng::Log::ClearCaptured();
    Spit(file, text);
    EXPECT_TRUE(Prefs::Keys().empty()) << label;
    EXPECT_EQ(Errors("damaged"), 1) << label;
    // There is one .bad file, so each damaged file takes the place of the one before it.
    EXPECT_EQ(Slurp(bad), text) << label;  // the bad file is kept for a look, not overwritten
    EXPECT_FALSE(std::filesystem::exists(file)) << label;

    Prefs::SetInt("fresh", 1);
    ASSERT_TRUE(Prefs::Save()) << label;
    EXPECT_EQ(Slurp(bad), text) << label;
    std::filesystem::remove(file);
  }
}

TEST_F(PrefsTest, EntriesOfOtherTypesAreDroppedWithOneLogLine) {
  Spit(Prefs::FilePath(),
       R"({"int":5,"text":"x","neg":-2147483648,"float":1.5,"flag":true,"nil":null,
                              "list":[1],"obj":{"in":1},"huge":5000000000,"late":"y"})");
  EXPECT_EQ(Prefs::GetInt("int"), 5);
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  EXPECT_EQ(Prefs::GetInt("neg"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetString("text"), "x");
  // "late" stands after all the dropped entries, so finding it shows that loading went on past
  // them.
  EXPECT_EQ(Prefs::GetString("late"), "y");
  for (const char* k : {"float", "flag", "nil", "list", "obj", "huge", "in"})
    EXPECT_FALSE(Prefs::HasKey(k)) << k;
  EXPECT_EQ(Prefs::GetInt("float", 9), 9);
  ASSERT_EQ(eng::Log::Captured().size(), 1u);
  // The six are float, flag, nil, list, obj and huge, which is beyond the int range. "in" sits
  // inside obj and is not counted.
  EXPECT_EQ(Errors("dropped 6 entries"), 1) << eng::Log::Captured()[0].text;
  EXPECT_EQ(Errors("huge"), 1);
}

TEST_F(PrefsTest, FailedSaveKeepsTheChangesPending) {
  std::filesystem::create_directory(Prefs::FilePath());  // the file cannot be replaced
  Prefs::SetString("k", "v");
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_EQ(Prefs::GetString("k"), "v");
  EXPECT_EQ(Errors("Cannot read stored preferences"), 1);  // at load: not a regular file
  EXPECT_EQ(Errors("Cannot write " + Prefs::FilePath().string()), 1);

  std::filesystem::remove(Prefs::FilePath());
  // The store stayed dirty after the failure, so this Save writes the value without it being set
  // again.
  EXPECT_TRUE(Prefs::Save());
  Prefs::Reset();
  EXPECT_EQ(Prefs::GetString("k"), "v");
}

TEST_F(PrefsTest, AFifoAtThePathIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(Prefs::FilePath().c_str(), 0600), 0);
  EXPECT_EQ(Prefs::GetInt("a", 4), 4);  // would hang on opening the FIFO
  EXPECT_EQ(Errors("not a regular file"), 1);
  Prefs::SetInt("a", 5);
  EXPECT_TRUE(Prefs::Save());  // the FIFO is replaced by the file
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 5);
}
