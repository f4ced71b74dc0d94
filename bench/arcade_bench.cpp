// The endless arcade road, booted headless on the real resources: one frame
// after ten minutes of flying (the road has tightened by then and its pools
// have grown to their size), with its time and heap allocations per frame.
// Steady frames allocate nothing: pieces, coins and bonuses come from pools
// grown during the first frames to what the densest road needs. What is left
// is the stored preferences' write (at most once a second while they changed)
// and the log line of a wrap of the block progression.
// Heap allocations are counted by replacing the global operator new
// (KELVO_BENCH_ALLOC_TRACE=N prints the stacks of the next N allocations).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "alloc_counter.hpp"
#include "app/contexts.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/headless_backend.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/autopilot.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run_game.hpp"

namespace {

using eng::headless::HeadlessBackend;

kelvo::ArcadeController* LiveRoad() {
  auto* road = dynamic_cast<kelvo::ArcadeController*>(kelvo::GameContext::Controller());
  return road && road->IsRunning() ? road : nullptr;
}

std::size_t PooledPieces() {
  std::size_t n = 0;
  if (kelvo::ArcadeBlockStorage* s = kelvo::ArcadeBlockStorage::Instance())
    for (std::size_t i = 0; i < s->SetCount(); ++i) n += s->Set(i)->InstanceCount();
  return n;
}

std::size_t PooledPickups(const kelvo::ArcadeController& road) {
  std::size_t n = 0;
  for (int t = 0; t < static_cast<int>(kelvo::BonusType::Last); ++t)
    n += road.BonusPool(static_cast<kelvo::BonusType>(t)).size();
  return n;
}

/// One frame of the endless arcade road after ten minutes of flying in god
/// mode (so no crash ends the run); the bot lets go before the measurement.
void BM_EndlessArcadeFrameAfterTenMinutes(benchmark::State& state) {
  bench::Game game;
  std::string err;
  if (!game.BootArcade(&err)) {
    state.SkipWithError(("boot failed: " + err).c_str());
    return;
  }
  for (int i = 0; i < 3000 && !LiveRoad(); ++i) HeadlessBackend::Step();
  kelvo::ArcadeController* road = LiveRoad();
  if (!road) {
    state.SkipWithError("the run did not start");
    return;
  }
  const int flight = 10 * 60 * 60;
  for (int i = 0; i < flight && LiveRoad(); ++i) {
    if (kelvo::BeeView* v = road->Bee().View()) v->SetGodMode(1e6f);
    HeadlessBackend::Step();
  }
  if (!LiveRoad()) {
    state.SkipWithError("the run ended while flying");
    return;
  }
  eng::World::Hooks().playerInput = nullptr;  // the bot lets go: the game's frame alone
  // Flying straight on takes fewer coins: the pools settle to that first.
  for (int i = 0; i < 3600; ++i) HeadlessBackend::Step();
  if (const char* n = std::getenv("KELVO_BENCH_ALLOC_TRACE")) bench::TraceAllocations(std::atoi(n));
  const std::size_t pieces0 = PooledPieces(), pickups0 = PooledPickups(*road);
  long long a0 = bench::Allocations(), b0 = bench::AllocatedBytes(), frames = 0, allocating = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    HeadlessBackend::Step();
    ++frames;
    if (bench::Allocations() != before) ++allocating;
  }
  const long long allocs = bench::Allocations() - a0, bytes = bench::AllocatedBytes() - b0;
  bench::TraceAllocations(0);
  if (!LiveRoad()) state.SkipWithError("the run ended during the measurement");
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["allocating_frames"] =
      static_cast<double>(allocating) / static_cast<double>(frames);
  state.counters["blocks_passed"] = road->Blocks();
  state.counters["circle"] = kelvo::ArcadeBlockStorage::Circle();
  state.counters["pieces_on_road"] = static_cast<double>(road->PieceCount());
  state.counters["pieces_pooled"] = static_cast<double>(PooledPieces());
  state.counters["pickups_pooled"] = static_cast<double>(PooledPickups(*road));
  state.counters["pools_grew"] =
      static_cast<double>(PooledPieces() - pieces0 + PooledPickups(*road) - pickups0);
  state.counters["components"] = static_cast<double>(eng::World::LiveComponentCount());
}
BENCHMARK(BM_EndlessArcadeFrameAfterTenMinutes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
