#pragma once
// A survival run booted headless on the real resources: the game goes
// through "loading" into "runner" with a chosen level, and the test reads
// the live run through the context.
#include <functional>
#include <string>

#include "../../../support/game_scenario.hpp"
#include "app/contexts.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/triggers.hpp"
#include "run/autopilot.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/road_controller.hpp"
#include "run/run_components.hpp"
#include "run/run_controllers.hpp"

namespace kelvo_test {

class RunScenario : public GameScenario {
 protected:
  /// Boots into "runner" on level `level` of set `set` as a player who has
  /// answered the first-run questions before, and runs until the countdown
  /// is over and the run moves. With `firstRun` the run scene opens on the
  /// first-run questions instead. `beforeScene` runs once the data is
  /// loaded, before the run scene opens.
  void BootRun(int set = 0, int level = 0, bool firstRun = false,
               const std::function<void()>& beforeScene = {}) {
    kelvo::GameData::Set = set;
    kelvo::GameData::Level = level;
    kelvo::LoadingContext::LoadScene = "runner";
    Boot("loading");
    kelvo::RegisterRunComponents();
    kelvo::RegisterRunControllerComponents();
    eng::Triggers::Install();
    ASSERT_TRUE(Driver::RunUntil([] { return kelvo::DataStorage::IsLoaded; }, 600));
    if (!firstRun) {
      kelvo::DataStorage::Player->AskControll = false;
      kelvo::DataStorage::Player->ShowTapJoy = false;
    }
    if (beforeScene) beforeScene();
    ASSERT_TRUE(RunUntilScene("runner", 900)) << "scene " << Scene();
    if (!firstRun) {
      ASSERT_TRUE(RunUntilPlaying()) << "screen " << Screen();
    }
  }

  /// Runs frames until the HUD is up and nothing covers the run, and one
  /// more, in which the HUD shows its controls again.
  static bool RunUntilPlaying(int maxFrames = 400) {
    const bool ok = Driver::RunUntil(
        [] {
          auto* hud = kelvo::GameContext::Instance ? kelvo::GameContext::Instance->Hud() : nullptr;
          return hud && !hud->IsPause();
        },
        maxFrames);
    if (ok) Driver::Frames(1);
    return ok;
  }

  static kelvo::GameContext& Ctx() { return *kelvo::GameContext::Instance; }
  static kelvo::IRunHud& Hud() { return *Ctx().Hud(); }
  static kelvo::RunHudStats Stats() { return Hud().Stats(); }
  /// A crash opened the lose popup since the run started.
  static bool Lost() { return Stats().loses > 0; }
  static kelvo::RoadController& Road() {
    return *dynamic_cast<kelvo::RoadController*>(kelvo::GameContext::Controller());
  }
  static kelvo::BeeView& View() { return *Road().Bee().View(); }
  /// Keeps the flyer out of every contact decision the test does not make.
  static void Frames(int n) { Driver::Frames(n); }
};

}  // namespace kelvo_test
