// Frame times of a real-time headless run while the game writes its files:
// the worst frame of a 60 s run on a real disk, with the preferences changed
// every frame (as the play counter does) and a save every 3 s.
//
//   build/release/bench/kelvo_store_frames [--seconds 60] [--sync] [--dir DIR]
//
// The run paces itself at 60 frames a second; boot and the first 300 frames
// are not measured. By default the files are
// written as the game writes them (the writer thread); --sync writes them on
// the frame itself, as the game did before, for comparison. DIR (default: a
// fresh folder under the system's temporary folder) should be on a real disk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/saver.hpp"
#include "platform/core/world.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/disk_writer.hpp"
#include "platform/store/prefs.hpp"
#include "run_game.hpp"

int main(int argc, char** argv) {
  double seconds = 60;
  bool sync = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    if (std::strcmp(argv[i], "--sync") == 0) sync = true;
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
  }
  bench::Game game;
  std::string err;
  if (!game.Boot(true, &err, true)) {
    std::fprintf(stderr, "boot failed: %s\n", err.c_str());
    return 1;
  }
  if (!dir.empty()) eng::DataFolder::SetPath(dir);
  using Clock = std::chrono::steady_clock;
  auto secondsNow = [] {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  };
  if (sync) {
    // The old way: the frame itself writes and flushes, once a wall second.
    eng::World::Hooks().preferencesTick = [last = 0.0, &secondsNow](double) mutable {
      const double now = secondsNow();
      if (eng::Prefs::IsDirty() && now - last >= 1.0) {
        last = now;
        eng::Prefs::Save();
      }
    };
  }

  // Boot, loading and the first run frames (resources, pools) are not measured.
  for (int i = 0; i < 300; ++i) bench::HeadlessBackend::Step();
  const auto frame =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(seconds * 60) + 16);
  const auto start = Clock::now();
  auto next = start;
  int saves = 0;
  for (long n = 0; Clock::now() - start < std::chrono::duration<double>(seconds); ++n) {
    const auto t0 = Clock::now();
    eng::Prefs::SetInt("bench_frame", static_cast<int>(n));
    bench::HeadlessBackend::Step();
    if (n % 180 == 179 && kelvo::Saver::Instance) {
      kelvo::Saver::DoSave();
      if (sync) kelvo::Saver::Flush();
      ++saves;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    next += frame;
    std::this_thread::sleep_until(next);
  }
  kelvo::Saver::Flush();
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double p) { return sorted[static_cast<std::size_t>(p * (sorted.size() - 1))]; };
  const auto over = [&](double limit) {
    return std::count_if(ms.begin(), ms.end(), [&](double v) { return v > limit; });
  };
  const auto prefs = eng::DiskWriter::Status(eng::Prefs::FilePath());
  const auto save = eng::DiskWriter::Status(kelvo::Saver::GetFileName());
  std::printf(
      "%s writes, %.0f s, %zu frames: worst %.2f ms, p99 %.2f ms, median %.2f ms, "
      "over 16.7 ms: %ld, over 33 ms: %ld; saves %d (%llu on disk), preference writes %llu, "
      "data folder %s\n",
      sync ? "frame" : "thread", seconds, ms.size(), sorted.back(), pct(0.99), pct(0.5),
      static_cast<long>(over(1000.0 / 60)), static_cast<long>(over(1000.0 / 30)), saves,
      static_cast<unsigned long long>(save.written), static_cast<unsigned long long>(prefs.written),
      eng::DataFolder::Path().c_str());
  return 0;
}
