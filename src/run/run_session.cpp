/*
 * Selects a survival level for a run started without the menus and turns runs into report text.
 * WatchRuns hooks the end of a run and keeps its report, because the scene and controller it reads
 * may be gone by the time Report is called. Report prefers the kept text and builds one from the
 * live run only when nothing is kept. Arcade runs take a separate path, with their stored line
 * added at the moment Report is called.
 */
#include "run/run_session.hpp"

#include <cstdio>

#include "app/contexts.hpp"
#include "app/state_layers.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "run/arcade_report.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"

namespace kelvo::run_session {
namespace {

// A function-local static is created on first use, so it does not depend on the initialization
// order of other files.
std::optional<std::string>& Kept() {
  static std::optional<std::string> kept;
  return kept;
}

// An arcade run stores its result only when the player leaves its end
// screens, after the run ended: its stored line is read when the report is.
struct KeptArcade {
  bool arcade = false;
  std::string mission;  // empty for the endless road
};
KeptArcade& KeptRun() {
  static KeptArcade kept;
  return kept;
}

}  // namespace

void SelectSurvivalLevel(int set, int level) {
  GameData::Set = set;
  GameData::Level = level;
  GameData::IsSurvive = false;
  // Leftover arcade records would mislead later readers: BuildReport, for one, checks ArcadeTask
  // before the survival set.
  GameData::ArcadeTask.reset();
  GameData::ArcadeMission.reset();
  GameData::UserArcadeTask.reset();
  DataLoader::SwitchToSurvive();
  LoadingContext::LoadScene = "runner";
}

std::string BuildReport(const char* who, std::optional<bool> finished) {
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  if (arcade_report::IsArcadeRun(run)) {
    return arcade_report::RunReport(who, finished) +
           arcade_report::StoredReport(GameData::ArcadeMission ? GameData::ArcadeMission->Name
                                                               : std::string());
  }
  char buf[256];
  std::string r;
  const LevelModel* level = GameData::LevelData();
  const std::string levelName = level ? level->Name : std::string("-");
  // An empty `finished` means the run is still going on.
  const char* outcome = !finished ? "running" : *finished ? "finished" : "crashed";
  if (GameData::ArcadeTask)
    std::snprintf(buf, sizeof buf, "%s: arcade task \"%s\" %s\n", who, levelName.c_str(), outcome);
  else
    std::snprintf(buf, sizeof buf, "%s: survival set %d level %d \"%s\" %s\n", who, GameData::Set,
                  GameData::Level + 1, levelName.c_str(), outcome);
  r += buf;
  // Each part depends on what exists: without a controller there is no distance or time, and
  // without a context no scores.
  if (run) {
    std::snprintf(buf, sizeof buf, "distance %.1f of %.0f\ntime %.2f s\n", run->CurDist(),
                  run->Level().Dist, run->RunTime());
    r += buf;
  }
  if (ctx) {
    const RunHudStats st = ctx->Hud() ? ctx->Hud()->Stats() : RunHudStats{};
    std::snprintf(buf, sizeof buf, "scores %d (speed %d, dodge %d)\ndodges %d\n", ctx->CurScores,
                  st.speedPoints, st.dodgePoints, st.dodges);
    r += buf;
  }
  // Without a flyer view the crash count is printed as 0.
  const BeeView* view = run ? run->Bee().View() : nullptr;
  std::snprintf(buf, sizeof buf, "coins %d\ncrashes survived %d\n", GameData::TakedCoins,
                view ? view->HelmetSaves() : 0);
  r += buf;
  // The stored line needs both a level name to look up and loaded player data.
  if (level && DataStorage::Player) {
    const LevelScores stored = DataStorage::Player->GetScores(level->Name);
    std::snprintf(buf, sizeof buf, "stored %s: best %d, achievement %.0f, complete %s, coins %d\n",
                  stored.Name.empty() ? level->Name.c_str() : stored.Name.c_str(), stored.Scores,
                  stored.Achiev, stored.IsComplete ? "yes" : "no", stored.Coins);
  } else {
    std::snprintf(buf, sizeof buf, "stored: nothing\n");
  }
  r += buf;
  return r;
}

void WatchRuns() {
  GameContext::OnRunEnded = [](bool finished) {
    // The first run to end wins; later ones are ignored until ResetForTests clears the kept
    // report.
    if (Kept()) return;
    if (arcade_report::IsArcadeRun(GameContext::Controller())) {
      KeptRun().arcade = true;
      // The name is copied now, since the selected mission may have changed by the time the report
      // is read.
      KeptRun().mission = GameData::ArcadeMission ? GameData::ArcadeMission->Name : std::string();
      Kept() = arcade_report::RunReport("run", finished);
      return;
    }
    Kept() = BuildReport("run", finished);
  };
}

std::string Report() {
  if (Kept() && KeptRun().arcade) return *Kept() + arcade_report::StoredReport(KeptRun().mission);
  if (Kept()) return *Kept();
  // With no controller there is no run to describe, so the text is empty.
  return GameContext::Controller() ? BuildReport("run", std::nullopt) : std::string();
}

bool Ended() { return Kept().has_value(); }

void ResetForTests() {
  // The kept text and the arcade record belong together: a stale arcade flag would add a stored
  // arcade line to the next survival report.
  Kept().reset();
  KeptRun() = {};
}

const eng::ResetEntry kRunSessionReset{"run.session", reset_layer::kRun, &ResetForTests};

}  // namespace kelvo::run_session
