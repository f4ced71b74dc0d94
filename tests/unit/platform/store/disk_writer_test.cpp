/*
 * Checks that contents submitted for a path reach the disk through a background writer, and that
 * failures come back to the submitter. Submit only queues work, so the tests call Flush before
 * they look at the file, the status or the watcher's messages. The writer is shared by the whole
 * process and is reset after each test.
 */
#include "platform/store/disk_writer.hpp"

#include "platform/store/files.hpp"
#include "temp_data_folder.hpp"

using eng::DiskWriter;

namespace {

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

class DiskWriterTest : public TempDataFolder {
 protected:
  // Reset comes first, while the base fixture has not yet been torn down.
  void TearDown() override {
    DiskWriter::Reset();
    TempDataFolder::TearDown();
  }
};

}  // namespace

TEST_F(DiskWriterTest, TheNewestContentsReachTheDiskAndNothingOlderAfterThem) {
  const auto path = dir / "save.bin";
  EXPECT_TRUE(DiskWriter::Status(path).UpToDate());  // never submitted
  for (int i = 1; i <= 200; ++i) DiskWriter::Submit(path, Text("generation " + std::to_string(i)));
  DiskWriter::Flush();
  EXPECT_EQ(Slurp(path), "generation 200");
  const auto st = DiskWriter::Status(path);
  EXPECT_EQ(st.submitted, 200u);
  EXPECT_EQ(st.written, 200u);
  EXPECT_FALSE(st.pending);
  EXPECT_TRUE(st.UpToDate());
  EXPECT_EQ(StrayFiles({"save.bin"}), 0);
  EXPECT_EQ(eng::Log::Captured().size(), 0u);
}

TEST_F(DiskWriterTest, AFailingFileIsReportedOnceOnTheMainThreadUntilItWorksAgain) {
  const auto path = dir / "blocked";
  std::filesystem::create_directory(path);  // a folder where the file should be
  std::vector<std::pair<bool, std::string>> told;
  // The callback holds told by reference, so each Submit below is followed by a Flush before the
  // test returns.
  DiskWriter::Watch(path, [&](bool ok, const std::string& error) { told.emplace_back(ok, error); });

  DiskWriter::Submit(path, Text("a"));
  DiskWriter::Submit(dir / "fine", Text("b"));  // another file is not held up
  DiskWriter::Flush();
  EXPECT_EQ(Slurp(dir / "fine"), "b");
  EXPECT_TRUE(DiskWriter::Status(path).LatestFailed());
  DiskWriter::Submit(path, Text("a2"));
  DiskWriter::Flush();
  ASSERT_EQ(told.size(), 1u);  // the second failure is no news
  EXPECT_FALSE(told[0].first);
  EXPECT_NE(told[0].second.find("Is a directory"), std::string::npos) << told[0].second;
  // Both failed writes are logged, although the watcher heard of just the first: it is told when
  // the outcome changes.
  EXPECT_EQ(Errors("Cannot write " + path.string()), 2);

  std::filesystem::remove(path);
  DiskWriter::Submit(path, Text("a3"));
  DiskWriter::Flush();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[1].first);
  EXPECT_EQ(Slurp(path), "a3");
  EXPECT_TRUE(DiskWriter::Status(path).UpToDate());
}
