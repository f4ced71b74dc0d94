#pragma once
// The whole game, headless, on the real resources with a fresh data folder:
// boot it in a scene and drive it like a player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/screens.hpp"
#include "boot/boot.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/driver.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/disk_writer.hpp"
#include "platform/store/prefs.hpp"

namespace kelvo_test {

class GameScenario : public ::testing::Test {
 protected:
  using Driver = eng::headless::Driver;

  void SetUp() override {
    kelvo::ResetAll();
    eng::Log::Reset();
    eng::Log::SetEcho(false);
    eng::Log::StartCapture();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("kelvo-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
  }

  void TearDown() override {
    kelvo::ResetAll();
    eng::DataFolder::Reset();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  /// Boots the game in `scene` (opened at the end of the first frame).
  void Boot(const std::string& scene = "loading") { BootWithRemoteSettings("", scene); }
  /// Boots with the remote settings of a local file (empty: none).
  void BootWithRemoteSettings(const std::string& remoteSettingsFile,
                              const std::string& scene = "loading") {
    kelvo::BootOptions o;
    o.remoteSettingsFile = remoteSettingsFile;
    o.resourceDir = KELVO_RESOURCE_DIR;
    o.dataDir = dataDir_.string();
    o.scene = scene;
    o.seed = 1;
    o.offline = offline_;
    o.bridge = "fake";
    eng::headless::HeadlessBackend::Install(1.0 / 60);
    eng::headless::InputScript::SetClickTargetFinder(kelvo::FindClickTarget);
    std::string err;
    ASSERT_TRUE(kelvo::Boot(o, &err)) << err;
  }

  static std::string Scene() { return eng::World::ActiveSceneName(); }
  static std::string Screen() {
    auto* m = kelvo::ScreenManager::CurManager();
    auto* s = m ? m->CurScreen() : nullptr;
    return s ? s->Name() : std::string();
  }
  /// Runs frames until the active scene is `name` and its first frame has run.
  static bool RunUntilScene(const std::string& name, int maxFrames = 600) {
    bool ok = Driver::RunUntil([&] { return Scene() == name; }, maxFrames);
    if (ok) Driver::Frames(2);
    return ok;
  }
  static bool RunUntilScreen(const std::string& name, int maxFrames = 300) {
    return Driver::RunUntil([&] { return Screen() == name; }, maxFrames);
  }
  /// Clicks the button `name` of the current screen through the pointer, as
  /// a scripted "click NAME" does; fails with what the screen shows instead.
  static ::testing::AssertionResult ClickOnScreen(const std::string& name) {
    eng::Vec2 at;
    std::string why;
    if (!kelvo::FindClickTarget(name, at, why))
      return ::testing::AssertionFailure() << "click " << name << ": " << why;
    Driver::Tap(at);
    return ::testing::AssertionSuccess();
  }
  static int Logged(const std::string& part, eng::LogLevel level = eng::LogLevel::Info) {
    return eng::Log::CountContaining(level, part);
  }
  /// A file of the data folder once the writer thread has written everything handed to it.
  std::string ReadDataFile(const std::string& name) const {
    eng::DiskWriter::Flush();
    std::ifstream f(dataDir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  const std::filesystem::path& DataDir() const { return dataDir_; }

 protected:
  /// Scenarios run without the network unless a test needs its local server.
  bool offline_ = true;

 private:
  std::filesystem::path dataDir_;
  static inline int counter_ = 0;
};

}  // namespace kelvo_test
