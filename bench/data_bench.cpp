// Start-up data loading without its designed waits, and a whole save of a
// well-played profile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/options.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/data_folder.hpp"

namespace {

// The process id in the name keeps benchmark processes running side by side out of each other's
// folder. Within one process the benchmarks share the path, so it is emptied on each call.
std::filesystem::path FreshDataFolder() {
  auto dir = std::filesystem::temp_directory_path() / ("kelvo-bench-" + std::to_string(::getpid()));
  kelvo::Saver::Flush();  // nothing of an earlier benchmark is still being written
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // Unlike the removal above, this throws on failure: without the folder a benchmark has nowhere
  // to save.
  std::filesystem::create_directories(dir);
  eng::DataFolder::SetPath(dir);
  return dir;
}

void Prepare() {
  eng::Log::SetEcho(false);
  eng::Log::SetInfoEnabled(false);
  eng::StateRegistry::ResetAll();
  eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
}

void BM_LoadAllData(benchmark::State& state) {
  auto dir = FreshDataFolder();
  for (auto _ : state) {
    // The reset is kept off the clock but repeated in every iteration, so each LoadAll starts from
    // reset state and not from what the previous one loaded.
    state.PauseTiming();
    Prepare();
    state.ResumeTiming();
    kelvo::DataStorage::LoadAll();
    benchmark::DoNotOptimize(kelvo::DataStorage::IsLoaded);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadAllData)->Unit(benchmark::kMillisecond);

void BM_SaveProfileWith200Scores(benchmark::State& state) {
  auto dir = FreshDataFolder();
  Prepare();
  kelvo::DataStorage::LoadAll();
  // Each index gives its own level name, so no call repeats an earlier level; i = 4, for example,
  // saves "level_4" with 1028, 4.5f and 4 % 3 = 1.
  for (int i = 0; i < 200; ++i)
    kelvo::DataStorage::Player->SaveScores("level_" + std::to_string(i), 1000 + i * 7, 0.5f + i,
                                           true, i % 3, i, i);
  for (auto _ : state) benchmark::DoNotOptimize(kelvo::Saver::Instance->Save());
  kelvo::Saver::Flush();  // the writer thread's work is not the save's
  // Read only after the flush, once the writer has finished with the file; it is the size left by
  // the last save, not a sum over iterations.
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(kelvo::Saver::GetFileName()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveProfileWith200Scores)->Unit(benchmark::kMicrosecond);

// The yardstick: the same records from the same model through nlohmann-json
// into MessagePack, in memory.
void BM_MsgpackOfTheSameRecords(benchmark::State& state) {
  // Same folder, reset, load and 200 scores as the save benchmark, so the two byte counts and
  // times can be set side by side.
  auto dir = FreshDataFolder();
  Prepare();
  kelvo::DataStorage::LoadAll();
  for (int i = 0; i < 200; ++i)
    kelvo::DataStorage::Player->SaveScores("level_" + std::to_string(i), 1000 + i * 7, 0.5f + i,
                                           true, i % 3, i, i);
  std::size_t size = 0;
  for (auto _ : state) {
    // Built anew in each iteration, so the time covers creating and freeing the JSON tree as well
    // as packing it.
    nlohmann::json doc = nlohmann::json::object();
    eng::WriteRecord(*kelvo::DataStorage::Player, eng::FieldOut{&doc["player"]});
    // The cast picks the OptionSwitches base, so the record is written from that part of the
    // options alone.
    eng::WriteRecord(static_cast<const kelvo::OptionSwitches&>(*kelvo::Options::Instance),
                     eng::FieldOut{&doc["options"]});
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(doc);
    // Copied out because bytes is gone when the iteration ends, while the counter is set after the
    // loop.
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
  // Any write still pending ends here, before its folder is removed.
  kelvo::Saver::Flush();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_MsgpackOfTheSameRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
