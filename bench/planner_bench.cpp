// The autopilot's planning, booted headless on the real resources: survival
// level 1 of set 0 flown whole by the bot, with the wall time of its plans
// alone (reading the road and searching the best line), per plan and as a
// share of the run. For instruction counts run it under callgrind with
// `--benchmark_filter=Planning` and read the inclusive cost of the bot's
// input hook (autoplay::Prepare's third lambda) and of Best.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/headless/headless_backend.hpp"
#include "run/autopilot.hpp"
#include "run_game.hpp"

namespace {

using bench::Game;

void BM_AutopilotPlanning(benchmark::State& state) {
  double planSeconds = 0, wall = 0;
  long long plans = 0, searches = 0;
  for (auto _ : state) {
    Game game;
    const std::optional<eng::headless::RunStats> run = game.FlyLevelOne(state);
    if (!run) return;
    const eng::headless::RunStats& stats = *run;
    const kelvo::autoplay::PlanningStats planning = kelvo::autoplay::Planning();
    planSeconds += planning.seconds;
    plans += planning.plans;
    searches += planning.searches;
    wall += stats.wallSeconds;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["plans_per_run"] = static_cast<double>(plans) / runs;
  state.counters["searches_per_plan"] =
      plans > 0 ? static_cast<double>(searches) / static_cast<double>(plans) : 0.0;
  state.counters["us_per_plan"] = plans > 0 ? planSeconds * 1e6 / static_cast<double>(plans) : 0.0;
  state.counters["planning_share"] = wall > 0 ? planSeconds / wall : 0.0;
}
BENCHMARK(BM_AutopilotPlanning)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
