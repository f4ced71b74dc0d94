#pragma once
// The report of an arcade run (the endless road or a mission) that a player
// flew: what the run passed and scored, and what the save holds for it.
#include <optional>
#include <string>

namespace kelvo {
class RunnerController;
}

namespace kelvo::arcade_report {

/// Whether `run` is an arcade run (the endless road or a mission course).
bool IsArcadeRun(const RunnerController* run);
/// The live arcade run: outcome ("finished", "crashed" or "running"), blocks
/// passed on the endless road, distance, time, score parts, coins, stars of a
/// mission and crashes survived. `who` begins the first line.
std::string RunReport(const char* who, std::optional<bool> finished);
/// The mission's stored stars (`mission` its name), or the endless road's
/// stored best when `mission` is empty.
std::string StoredReport(const std::string& mission);

}  // namespace kelvo::arcade_report
