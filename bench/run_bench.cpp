// The survival run, booted headless on the real resources:
//  - one frame of the heaviest road (the long endless level: every block of
//    it is built at set-up and moves every frame), with its time and heap
//    allocations per frame; steady frames must allocate nothing;
//  - a whole level flown by the autopilot, as a multiple of real time.
// Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "run_game.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "app/contexts.hpp"
#include "boot/boot.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/data_folder.hpp"
#include "run/autopilot.hpp"
#include "run/contacts.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/road_controller.hpp"
#include "run/traffic.hpp"

namespace {

using bench::Game;
using eng::headless::HeadlessBackend;

void StartAllocationTrace() {
  const char* n = std::getenv("KELVO_BENCH_ALLOC_TRACE");
  if (!n) return;
  void* warm[2];
  (void)backtrace(warm, 2);  // the first call loads the unwinder, which allocates
  bench::TraceAllocations(std::atoi(n));
}

struct RoadCounts {
  long long blocks = 0;
  long long vehicles = 0;
  long long pickups = 0;
};

RoadCounts CountRoad(kelvo::RoadController& road) {
  RoadCounts c;
  c.blocks = static_cast<long long>(road.BlockCount());
  for (std::size_t b = 0; b < road.BlockCount(); ++b) {
    kelvo::BlockView* block = road.Block(b);
    if (!block) continue;
    for (std::size_t i = 0; i < block->ObstacleCount(); ++i) {
      kelvo::ObstacleView* slot = block->Obstacle(i);
      kelvo::CarView* car = slot ? slot->Car() : nullptr;
      if (!car) continue;
      // Told apart the way the flyer's contacts tell them apart: by the name
      // of the touched box.
      auto* box = car->GetGameObject()->GetComponentInChildren<eng::BoxTrigger>();
      if (box && !kelvo::IsNonVehicleName(box->Go().Name()))
        ++c.vehicles;
      else
        ++c.pickups;
    }
  }
  return c;
}

kelvo::RoadController* LiveRoad() {
  auto* road = dynamic_cast<kelvo::RoadController*>(kelvo::GameContext::Controller());
  return road && road->IsRunning() ? road : nullptr;
}

/// One frame of the endless level's road with every block built: the flyer
/// keeps god mode so no crash ends the run during the measurement.
void BM_HeavyRunFrame(benchmark::State& state) {
  Game game;
  std::string err;
  if (!game.Boot(true, &err)) {
    state.SkipWithError(("boot failed: " + err).c_str());
    return;
  }
  for (int i = 0; i < 1200 && !LiveRoad(); ++i) HeadlessBackend::Step();
  kelvo::RoadController* road = LiveRoad();
  if (!road || !road->Bee().View()) {
    state.SkipWithError("the run did not start");
    return;
  }
  const RoadCounts counts = CountRoad(*road);
  // Warm-up: first updates, contact lists, effect pools and tweens grown.
  for (int i = 0; i < 600; ++i) {
    if (kelvo::BeeView* v = road->Bee().View()) v->SetGodMode(1e6f);
    HeadlessBackend::Step();
  }
  // Files read ahead at boot are done with (their allocations are no frame's).
  eng::Resources::FinishReadAhead();
  StartAllocationTrace();
  long long a0 = bench::Allocations(), b0 = bench::AllocatedBytes(), frames = 0, allocating = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    HeadlessBackend::Step();
    ++frames;
    if (bench::Allocations() != before) ++allocating;
  }
  const long long allocs = bench::Allocations() - a0, bytes = bench::AllocatedBytes() - b0;
  bench::TraceAllocations(0);
  // The stored preferences are written at most once a second when something
  // changed them; those frames allocate while the file text is built.
  state.counters["allocating_frames"] =
      static_cast<double>(allocating) / static_cast<double>(frames);
  if (!LiveRoad()) state.SkipWithError("the run ended during the measurement");
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["blocks"] = static_cast<double>(counts.blocks);
  state.counters["vehicles"] = static_cast<double>(counts.vehicles);
  state.counters["pickups"] = static_cast<double>(counts.pickups);
  state.counters["components"] = static_cast<double>(eng::World::LiveComponentCount());
}
BENCHMARK(BM_HeavyRunFrame)->Unit(benchmark::kMicrosecond);

/// Survival level 1 of set 0 flown whole by the autopilot, boot included in
/// the wall time of each iteration; the multiple counts the frames only, as
/// `kelvo --headless --autoplay` prints it. Beside it, what the autopilot's
/// plans cost: plans per run, searches per plan, time per plan and its share.
void BM_AutoplayLevel(benchmark::State& state) {
  double simulated = 0, wall = 0, components = 0, planSeconds = 0;
  long long frames = 0, ended = 0, plans = 0, searches = 0;
  for (auto _ : state) {
    Game game;
    const std::optional<eng::headless::RunStats> run = game.FlyLevelOne(state);
    if (!run) return;
    const eng::headless::RunStats& stats = *run;
    components = static_cast<double>(eng::World::LiveComponentCount());
    simulated += stats.simulatedSeconds;
    wall += stats.wallSeconds;
    frames += stats.frames;
    if (kelvo::autoplay::Finished()) ++ended;
    const kelvo::autoplay::PlanningStats planning = kelvo::autoplay::Planning();
    planSeconds += planning.seconds;
    plans += planning.plans;
    searches += planning.searches;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0.0;
  state.counters["frames_per_run"] = static_cast<double>(frames) / runs;
  state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0.0;
  state.counters["runs_ended"] = static_cast<double>(ended) / runs;
  state.counters["components"] = components;
  state.counters["plans_per_run"] = static_cast<double>(plans) / runs;
  state.counters["searches_per_plan"] =
      plans > 0 ? static_cast<double>(searches) / static_cast<double>(plans) : 0.0;
  state.counters["us_per_plan"] = plans > 0 ? planSeconds * 1e6 / static_cast<double>(plans) : 0.0;
  state.counters["planning_share"] = wall > 0 ? planSeconds / wall : 0.0;
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
