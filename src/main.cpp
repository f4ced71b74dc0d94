// Command line and backend choice. The window where a display exists,
// otherwise (or with --headless) a fixed-step run without one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/contexts.hpp"
#include "app/saver.hpp"
#include "app/screens.hpp"
#include "boot/boot.hpp"
#include "boot/command_line.hpp"
#include "data/levels.hpp"
#include "platform/core/log.hpp"
#include "platform/core/process_memory.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/headless/input_recorder.hpp"
#include "platform/res/resources.hpp"
#include "run/autopilot.hpp"
#include "run/game_data.hpp"
#include "run/run_session.hpp"
#ifdef KELVO_HAVE_DESKTOP
#include "platform/desktop/window_module.hpp"
#endif

namespace {

using Args = kelvo::CommandLine;

// Resources beside the binary win over the source tree's copy.
std::string DefaultResources(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "resources";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  (void)argv0;
  return KELVO_RESOURCE_DIR;
}

std::string CurrentScreenName() {
  auto* m = kelvo::ScreenManager::CurManager();
  auto* s = m ? m->CurScreen() : nullptr;
  return s ? s->Name() : std::string("-");
}

int RunHeadless(const Args& a) {
  using eng::headless::HeadlessBackend;
  HeadlessBackend::Install(1.0 / a.fps);
  if (!a.script.empty()) {
    std::string err;
    if (!HeadlessBackend::Script().LoadFile(a.script, &err)) {
      std::cerr << "kelvo: " << err << "\n";
      return 2;
    }
  }
  if (!a.record.empty())
    std::cerr << "kelvo: --record writes window runs; nothing is recorded headless\n";
  if (a.autoplay) {
    // A whole level or mission; the frame limit only guards against a run that
    // never ends. The endless arcade road stops after ten minutes by default.
    const bool endless = a.arcade && a.mission == 0;
    long long frames = a.frames >= 0 ? a.frames : (endless ? 10LL : 60LL) * 60 * a.fps;
    auto stats = HeadlessBackend::Run(frames, [] { return kelvo::autoplay::Finished(); });
    std::printf("%s", kelvo::autoplay::Report().c_str());
    std::printf("kelvo autoplay: %lld frames, %.2f s simulated in %.2f s (%.0fx real time)%s\n",
                stats.frames, stats.simulatedSeconds, stats.wallSeconds,
                stats.wallSeconds > 0 ? stats.simulatedSeconds / stats.wallSeconds : 0.0,
                kelvo::autoplay::Finished() ? "" : ", stopped at the frame limit");
    // A result that could not be stored is no success either (the report says so).
    return (kelvo::autoplay::Finished() || endless) && kelvo::Saver::Stored() ? 0 : 1;
  }
  // Without a limit the scene flow gets ten simulated seconds to settle, and
  // a level from the command line is flown to its end.
  const bool level = a.levelSet > 0;
  long long frames = a.frames >= 0 ? a.frames : (level ? 60LL * 60 : 10LL) * a.fps;
  auto stats =
      HeadlessBackend::Run(frames, [level] { return level && kelvo::run_session::Ended(); });
  std::printf("%s", kelvo::run_session::Report().c_str());
  std::printf(
      "kelvo headless: %lld frames, %.2f s simulated in %.2f s, scene \"%s\", screen \"%s\"\n",
      stats.frames, stats.simulatedSeconds, stats.wallSeconds,
      eng::World::ActiveSceneName().c_str(), CurrentScreenName().c_str());
  if (int failed = HeadlessBackend::Script().FailedClicks(); failed > 0) {
    std::fprintf(stderr, "kelvo: %d scripted click%s found no button\n", failed,
                 failed == 1 ? "" : "s");
    return 1;
  }
  return 0;
}

// --level: the survival level of the run scene, checked against the catalogue.
bool ChooseLevel(const Args& a, std::string* why) {
  eng::Resources::SetRoot(a.boot.resourceDir);
  kelvo::LevelStorage::Load();
  const kelvo::SetModel* set = nullptr;
  int index = 0;
  for (const auto& [id, s] : kelvo::LevelStorage::Sets)
    if (++index == a.levelSet) set = &s;
  if (!set) {
    *why = std::to_string(a.levelSet) + ":" + std::to_string(a.levelNumber) + ": there are " +
           std::to_string(kelvo::LevelStorage::Sets.size()) + " sets";
    return false;
  }
  if (a.levelNumber > static_cast<int>(set->Levels.size())) {
    *why = std::to_string(a.levelSet) + ":" + std::to_string(a.levelNumber) + ": set " +
           std::to_string(a.levelSet) + " has " + std::to_string(set->Levels.size()) + " levels";
    return false;
  }
  kelvo::GameData::Set = set->Id;
  kelvo::GameData::Level = a.levelNumber - 1;
  kelvo::GameData::IsSurvive = false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  eng::PrepareHeap();
  Args a;
  {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string why;
    if (!kelvo::ParseCommandLine(args, a, &why)) {
      std::cerr << "kelvo: " << why << "\n";
      return 2;
    }
  }
  if (a.help) {
    std::fputs(kelvo::CommandLineUsage().c_str(), stdout);
    return 0;
  }
  const char* verboseEnv = std::getenv("KELVO_VERBOSE");
  eng::Log::SetVerbose(a.verbose || (verboseEnv && std::string_view(verboseEnv) == "1"));
  if (a.boot.resourceDir.empty()) a.boot.resourceDir = DefaultResources(argv[0]);
  std::string err;
  // The window replays and records input at the top of each step, as the
  // headless backend replays its script.
  eng::headless::InputScript script;
  eng::headless::InputRecorder recorder;
#ifdef KELVO_HAVE_DESKTOP
  // Loaded only for a window: a headless process never maps the desktop stack.
  std::unique_ptr<eng::desktop::WindowBackend> desktop;
  if (!a.headless) {
    if (!a.script.empty() && !script.LoadFile(a.script, &err)) {
      std::cerr << "kelvo: " << err << "\n";
      return 2;
    }
    eng::desktop::DesktopConfig cfg;
    cfg.frames = a.frames >= 0 ? static_cast<int>(a.frames) : -1;
    cfg.screenshot = a.screenshot;
    cfg.width = a.windowWidth;
    cfg.height = a.windowHeight;
    cfg.afterInput = [&script](long long frame) { script.Apply(frame); };
    desktop = eng::desktop::LoadWindowBackend(&err);
    if (!desktop || !desktop->Init(cfg, &err)) {
      std::cerr << "kelvo: no window (" << err << "); running headless instead\n";
      a.headless = true;
      a.autoplay = a.levelSet == 0 && a.script.empty();
    }
  }
#else
  if (!a.headless) {
    std::cerr << "kelvo: built without the window backend; running headless\n";
    a.headless = true;
  }
#endif
  eng::headless::InputScript::SetClickTargetFinder(kelvo::FindClickTarget);
  // Placeholder advertisements wait for a click nobody makes without a window.
  if (a.headless && !a.bridgeGiven) a.boot.bridge = "none";
  if (a.mission > 0 && !a.autoplay) {
    std::cerr << "kelvo: --mission is for --autoplay\n";
    return 2;
  }
  if (a.autoplay) {
    // Through "loading" into the run scene, with the bot at the controls.
    a.arcade = a.mission > 0 || a.boot.scene == "arcade";
    a.boot.scene = "loading";
    kelvo::LoadingContext::LoadScene = a.arcade ? "arcade" : "runner";
    if (a.arcade)
      kelvo::autoplay::PrepareArcade(a.mission);
    else
      kelvo::autoplay::Prepare();
  } else {
    // A level named on the command line is flown at once, by the player.
    if (a.levelSet > 0) {
      a.boot.scene = "loading";
      kelvo::run_session::SelectSurvivalLevel(0, 0);
    }
    kelvo::run_session::WatchRuns();
  }
  if (!a.open.empty()) kelvo::MenuContext::ReturnScreen = a.open;
  if (a.levelSet > 0 && !ChooseLevel(a, &err)) {
    std::cerr << "kelvo: --level " << err << "\n";
    return 2;
  }
  if (!kelvo::Boot(a.boot, &err)) {
    std::cerr << "kelvo: " << err << "\n";
    return 1;
  }
  int rc = 0;
#ifdef KELVO_HAVE_DESKTOP
  if (!a.headless) {
    // Everything the run saw as input (the devices, a script, the bot), so a
    // replay without them flies the same run.
    if (!a.record.empty())
      eng::World::Hooks().recordInput = [&recorder] { recorder.Capture(eng::Time::FrameCount()); };
    if (a.autoplay)
      desktop->Run([] { return kelvo::autoplay::Finished(); });
    else
      desktop->Run({});
    auto st = desktop->Stats();
    std::printf("%s", a.autoplay ? kelvo::autoplay::Report().c_str()
                                 : kelvo::run_session::Report().c_str());
    std::printf(
        "kelvo window: %lld steps, %ld frames shown in %.2f s (%.1f fps, %ld stalls), %.1f draw "
        "calls per frame, scene \"%s\"\n",
        st.steps, st.frames, st.seconds, st.avgFps, st.stalls, st.drawCallsPerFrame,
        eng::World::ActiveSceneName().c_str());
    if (!a.record.empty()) {
      if (recorder.Save(a.record, &err))
        std::printf("kelvo: %zu input events recorded in %s\n", recorder.Events().size(),
                    a.record.c_str());
      else {
        std::cerr << "kelvo: " << err << "\n";
        rc = 1;
      }
    }
    if (a.autoplay && !kelvo::autoplay::Finished()) rc = 1;
    if (script.FailedClicks() > 0) rc = 1;
    kelvo::Shutdown();
    // Scene objects go before the devices their sources and textures live on.
    kelvo::ResetAll();
    desktop->Shutdown();
    return rc;
  }
#endif
  rc = RunHeadless(a);
  kelvo::Shutdown();
  kelvo::ResetAll();
  return rc;
}
