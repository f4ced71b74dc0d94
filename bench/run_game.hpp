#pragma once
// The survival run booted headless for a benchmark: a fresh process state
// with its own temporary data folder, through "loading" into "runner".
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/contexts.hpp"
#include "boot/boot.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/store/data_folder.hpp"
#include "run/autopilot.hpp"
#include "run/game_data.hpp"

namespace bench {

using eng::headless::HeadlessBackend;

/// A fresh game process state with its own temporary data folder.
class Game {
 public:
  Game() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvo-run-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    kelvo::ResetAll();
    eng::Log::Reset();
    eng::Log::SetEcho(false);
  }
  ~Game() {
    kelvo::Shutdown();
    kelvo::ResetAll();
    eng::DataFolder::Reset();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// A player who has chosen the controls before: the run starts without
  /// the first-run questions a bot would answer (call after Boot).
  static void SkipFirstRunQuestions() {
    if (kelvo::PlayerModel* p = kelvo::DataStorage::Player) {
      p->AskControll = false;
      p->ShowTapJoy = false;
    }
  }

  /// Boots through "loading" into "runner" with the autopilot at the controls,
  /// on survival level 1 of set 0 or, with `endless`, on the endless level.
  bool Boot(bool endless, std::string* err, bool autopilot = true) {
    kelvo::LoadingContext::LoadScene = "runner";
    if (autopilot) kelvo::autoplay::Prepare();
    if (endless) {
      kelvo::GameData::Set = -1;
      kelvo::GameData::Level = -1;
      kelvo::GameData::IsSurvive = true;
    }
    return BootLoading(err);
  }

  /// Boots through "loading" into the endless arcade road, the bot answering
  /// the first-run questions and flying.
  bool BootArcade(std::string* err) {
    kelvo::LoadingContext::LoadScene = "arcade";
    kelvo::autoplay::PrepareArcade(0);
    return BootLoading(err);
  }

  /// Boots survival level 1 of set 0 and lets the autopilot fly it to its
  /// end (an hour of frames at most); nothing, with the benchmark's `state`
  /// marked, when the boot fails.
  template <class BenchmarkState>
  std::optional<eng::headless::RunStats> FlyLevelOne(BenchmarkState& state) {
    std::string err;
    if (!Boot(false, &err)) {
      state.SkipWithError(("boot failed: " + err).c_str());
      return std::nullopt;
    }
    return HeadlessBackend::Run(60LL * 60 * 60, [] { return kelvo::autoplay::Finished(); });
  }

 private:
  // Boots offline with no publisher services, through "loading" into the
  // scene chosen beforehand.
  bool BootLoading(std::string* err) {
    kelvo::BootOptions o;
    o.resourceDir = KELVO_RESOURCE_DIR;
    o.dataDir = dir_.string();
    o.scene = "loading";
    o.seed = 1;
    o.offline = true;
    o.bridge = "none";
    HeadlessBackend::Install(1.0 / 60);
    return kelvo::Boot(o, err);
  }

  std::filesystem::path dir_;
};

}  // namespace bench
