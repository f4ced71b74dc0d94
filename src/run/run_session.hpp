#pragma once
// One survival run started from the command line, and its report: the text a
// seeded run ends with, the same in the window and headless, for the bot and
// for a player alike.
#include <optional>
#include <string>

namespace kelvo::run_session {

/// Selects survival level `level` (0-based) of set `set` and has the loading
/// scene open the run scene with it. Call before booting.
void SelectSurvivalLevel(int set, int level);

/// The report of the live run, or of the run that just ended: level, outcome
/// ("finished", "crashed" or "running"), distance, time, score parts, dodges,
/// coins, crashes survived and the stored result. `who` begins the first line.
std::string BuildReport(const char* who, std::optional<bool> finished);

/// Keeps the report of the next run that ends (GameContext::OnRunEnded).
void WatchRuns();
/// The kept report; without one, the live run's ("running"); "" with no run at all.
std::string Report();
/// Whether a watched run has ended.
bool Ended();

void ResetForTests();

}  // namespace kelvo::run_session
