// The per-installation device identifier in the data folder.
#include "platform/net/device_id.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/core/log.hpp"
#include "platform/store/data_folder.hpp"

namespace {

namespace fs = std::filesystem;
using eng::DeviceId;
using eng::Log;
using eng::LogLevel;

// Checks that DeviceId::Get makes an identifier once, stores it in the data folder and returns the
// same one from then on. Each test gets a temporary folder of its own, and FileText and WriteFile
// look at or plant the stored file behind DeviceId's back. DeviceId::Reset drops the identifier
// held in memory, so a Get after it has to go back to the file, as a new run would.
class NetDeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Reset();
    Log::SetEcho(false);
    Log::StartCapture();
    // The random suffix keeps test processes running at the same time out of each other's folder.
    dir_ =
        fs::temp_directory_path() / ("kelvo_device_id_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    UseFolder(dir_);
  }
  void TearDown() override {
    DeviceId::Reset();
    eng::DataFolder::Reset();
    fs::remove_all(dir_);
    Log::Reset();
    Log::SetEcho(true);
  }
  void UseFolder(const fs::path& path) {
    eng::DataFolder::SetPath(path);
    // Without the reset, Get would go on returning the identifier remembered from the previous
    // folder.
    DeviceId::Reset();
  }
  std::string FileText() const {
    std::ifstream in(dir_ / DeviceId::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& text) const {
    std::ofstream(dir_ / DeviceId::kFileName, std::ios::binary) << text;
  }

  fs::path dir_;
};

TEST_F(NetDeviceIdTest, StableAcrossReadsAndRunsAndDifferentPerInstallation) {
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(DeviceId::IsWellFormed(id)) << id;
  EXPECT_EQ(DeviceId::Get(), id);
  EXPECT_EQ(FileText(), id);
  DeviceId::Reset();  // as in a new run
  EXPECT_EQ(DeviceId::Get(), id);

  // This folder is not created beforehand, yet the identifier must be made there without an error
  // in the log.
  UseFolder(dir_ / "other");
  const std::string other = DeviceId::Get();
  EXPECT_TRUE(DeviceId::IsWellFormed(other));
  EXPECT_NE(other, id);
  EXPECT_EQ(Log::CountContaining(LogLevel::Error, "device id"), 0);
}

TEST_F(NetDeviceIdTest, DamagedFileIsReplacedWithAFreshIdentifier) {
  const std::string good = "0123456789abcdef0123456789abcdef";
  // A well-formed identifier is 32 lower-case hex digits; each entry breaks that by length, by
  // case or by content.
  const std::string cases[] = {
      "",
      "not an identifier",
      good.substr(1),                      // 31 digits
      good + "0",                          // 33 digits
      "0123456789ABCDEF0123456789ABCDEF",  // upper case
      std::string(200, '\xff'),
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged);
    Log::ClearCaptured();
    WriteFile(damaged);
    DeviceId::Reset();
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsWellFormed(id));
    EXPECT_NE(id, damaged);
    EXPECT_EQ(Log::CountContaining(LogLevel::Error, "device id"), 1);
    EXPECT_EQ(FileText(), id);
    // Forgets the identifier again, so the next Get proves that the replacement was really stored.
    DeviceId::Reset();
    EXPECT_EQ(DeviceId::Get(), id);  // the repair holds
  }

  // A line break added by hand is not damage.
  WriteFile(good + "\n");
  DeviceId::Reset();
  Log::ClearCaptured();
  EXPECT_EQ(DeviceId::Get(), good);
  EXPECT_EQ(Log::CountContaining(LogLevel::Error, "device id"), 0);
}

TEST_F(NetDeviceIdTest, UnwritableFileStillGivesOneIdentifierForTheRun) {
  // A folder of that name makes opening the file for writing fail even for a privileged user, whom
  // file permissions would not stop.
  fs::create_directories(dir_ / DeviceId::kFileName);  // a folder where the file should be
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(DeviceId::IsWellFormed(id));
  EXPECT_EQ(DeviceId::Get(), id);
  EXPECT_GE(Log::CountContaining(LogLevel::Error, "device id"), 1);
}

}  // namespace
