// The publisher configuration answer handled in one frame: answers of small
// nodes, of many keys and of one long text. The transport refuses bodies over
// the configured cap (64 KiB, at most 256 KiB) before they are handled, so
// 256 KiB is the worst that reaches the handler; 8 MiB shows what the node cap
// alone bounds.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.hpp"
#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "services/publisher_sdk.hpp"

namespace {

// {"errno":100,"info":{"a":[0,0,...]}}, {"errno":100,"info":{"k0":0,"k1":0,...}}
// or {"errno":100,"info":{"jsonGame":"xx..."}} of about `bytes` bytes.
std::string Answer(std::size_t bytes, int shape) {
  if (shape == 2) return R"({"errno":100,"info":{"jsonGame":")" + std::string(bytes, 'x') + "\"}}";
  const bool keys = shape == 1;
  std::string s = keys ? R"({"errno":100,"info":{)" : R"({"errno":100,"info":{"a":[)";
  for (std::size_t i = 0; s.size() < bytes; ++i) {
    if (i) s += ',';
    s += keys ? "\"k" + std::to_string(i) + "\":0" : "0";
  }
  s += keys ? "}}" : "]}}";
  return s;
}

void BM_ConfigAnswer(benchmark::State& state) {
  eng::Log::SetEcho(false);
  const std::string text =
      Answer(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  long long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    eng::StateRegistry::ResetAll();
    eng::Log::SetEcho(false);
    const long long before = bench::AllocatedBytes();
    state.ResumeTiming();
    benchmark::DoNotOptimize(kelvo::OrvSDK::ApplyConfigAnswer(text));
    bytes = bench::AllocatedBytes() - before;
  }
  state.counters["heap_MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_ConfigAnswer)
    ->ArgsProduct({{256 << 10, 8 << 20}, {0, 1, 2}})
    ->ArgNames({"bytes", "shape"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
