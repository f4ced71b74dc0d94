// One steady frame of the heaviest road, counted in instructions: run it
// under callgrind with instrumentation off at the start, so only the
// measured frames count:
//
//   valgrind --tool=callgrind --instr-atstart=no build/release/bench/kelvo_frame_count
//   [--autopilot]
//
// The total divided by the frames printed is the figure per frame. Boot and
// 600 warm-up frames (first updates, pools grown) run before the measurement.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/screens.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/res/resources.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/road_controller.hpp"
#include "run_game.hpp"

int main(int argc, char** argv) {
  bool autopilot = false;
  int frames = 200;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--autopilot") == 0) autopilot = true;
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  bench::Game game;
  std::string err;
  if (!game.Boot(true, &err, autopilot)) {
    std::fprintf(stderr, "boot failed: %s\n", err.c_str());
    return 1;
  }
  auto live = [] {
    auto* road = dynamic_cast<kelvo::RoadController*>(kelvo::GameContext::Controller());
    return road && road->IsRunning() ? road : nullptr;
  };
  for (int i = 0; i < 1200 && !live(); ++i) {
    // Without the bot nobody answers the first-run questions (the player
    // model is loaded on the way).
    if (!autopilot) bench::Game::SkipFirstRunQuestions();
    bench::HeadlessBackend::Step();
  }
  kelvo::RoadController* road = live();
  if (!road) {
    std::fprintf(stderr, "the run did not start\n");
    return 1;
  }
  auto god = [&] {
    if (kelvo::BeeView* v = road->Bee().View()) v->SetGodMode(1e6f);
  };
  for (int i = 0; i < 600; ++i) {
    god();
    bench::HeadlessBackend::Step();
  }
  god();
  // Files read ahead at boot are done with: no worker runs in the counted frames.
  eng::Resources::FinishReadAhead();
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < frames; ++i) bench::HeadlessBackend::Step();
  CALLGRIND_STOP_INSTRUMENTATION;
  const kelvo::ScreenManager* screens = kelvo::ScreenManager::CurManager();
  const kelvo::GuiScreen* screen = screens ? screens->CurScreen() : nullptr;
  std::printf("frames %d autopilot %s run %s screen %s\n", frames, autopilot ? "on" : "off",
              live() ? "live" : "ended", screen ? screen->Name().c_str() : "-");
  return 0;
}
