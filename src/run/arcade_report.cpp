/*
 * Builds the text of an arcade run's report from the live run, and of its stored result from the
 * player's save. RunReport reads the current context, controller and GameData when called, leaving
 * out lines whose source is absent. StoredReport needs no run, only the loaded player.
 */
#include "run/arcade_report.hpp"

#include <cstdio>

#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"

namespace kelvo::arcade_report {

// A null `run` gives false, since both casts then yield null.
bool IsArcadeRun(const RunnerController* run) {
  return dynamic_cast<const ArcadeController*>(run) != nullptr ||
         dynamic_cast<const ArcadeMissionController*>(run) != nullptr;
}

std::string RunReport(const char* who, std::optional<bool> finished) {
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  const auto* endless = dynamic_cast<const ArcadeController*>(run);
  const std::optional<ALevelModel>& mission = GameData::ArcadeMission;
  // An empty `finished` means the run has not ended yet.
  const char* outcome = !finished ? "running" : *finished ? "finished" : "crashed";
  // Reused for each line, so its text must be appended to `r` before the next snprintf; longer
  // lines are cut at 255 characters.
  char buf[256];
  std::string r;
  if (mission)
    std::snprintf(buf, sizeof buf, "%s: arcade mission %s %s\n", who, mission->Name.c_str(),
                  outcome);
  else
    std::snprintf(buf, sizeof buf, "%s: endless arcade %s\n", who, outcome);
  r += buf;
  if (endless) {
    std::snprintf(buf, sizeof buf, "blocks passed %d\n", endless->Blocks());
    r += buf;
  }
  if (run) {
    std::snprintf(buf, sizeof buf, "distance %.1f\ntime %.2f s\n", run->CurDist(), run->RunTime());
    r += buf;
  }
  if (ctx) {
    // Without a HUD the score line is still written, from default stats.
    const RunHudStats st = ctx->Hud() ? ctx->Hud()->Stats() : RunHudStats{};
    // Block points are what remains of the total: 500 scores with 200 for speed and 120 for dodges
    // leave 180.
    if (endless)
      std::snprintf(buf, sizeof buf, "scores %d (speed %d, dodge %d, blocks %d)\n", ctx->CurScores,
                    st.speedPoints, st.dodgePoints,
                    ctx->CurScores - st.speedPoints - st.dodgePoints);
    else
      std::snprintf(buf, sizeof buf, "scores %d (speed %d, dodge %d)\n", ctx->CurScores,
                    st.speedPoints, st.dodgePoints);
    r += buf;
  }
  std::snprintf(buf, sizeof buf, "coins %d\n", GameData::TakedCoins);
  r += buf;
  if (mission) {
    std::snprintf(buf, sizeof buf, "stars %d\n", GameData::TakedStars);
    r += buf;
  }
  // Without a run or a view the line reports 0.
  const BeeView* view = run ? run->Bee().View() : nullptr;
  std::snprintf(buf, sizeof buf, "crashes survived %d\n", view ? view->HelmetSaves() : 0);
  r += buf;
  return r;
}

std::string StoredReport(const std::string& mission) {
  const PlayerModel* player = DataStorage::Player;
  if (!player) return "stored: nothing\n";
  char buf[256];
  if (!mission.empty()) {
    std::snprintf(buf, sizeof buf, "stored mission %s: stars %d\n", mission.c_str(),
                  player->GetAScores(mission).Scores);
  } else {
    const LevelScores stored = player->GetScores("arcade");
    std::snprintf(buf, sizeof buf, "stored arcade: best %d, blocks %d, coins %d\n", stored.Scores,
                  stored.Blocks, stored.Coins);
  }
  // Converting to std::string copies the text before the local buffer goes away.
  return buf;
}

}  // namespace kelvo::arcade_report
