#pragma once
// A bot that flies a survival level through the player's own inputs only: it
// answers the first-run screens by clicking their buttons, waits for the
// countdown, then reads the road ahead and steers with the pointer on the
// HUD's stick and the nitro and brake keys.
#include <string>

namespace kelvo {

class RunnerController;

namespace autoplay {

/// Selects survival set 0, level 1 and arranges for the bot to fly once the
/// run scene is up. Call before the run scene opens.
void Prepare();
/// The same for the arcade scene: the endless road (`mission` 0) or arcade
/// mission number `mission` (its name in the mission list).
void PrepareArcade(int mission);
/// The run ended (the level was finished, or the flyer crashed without a
/// helmet) and the bot went back to the menu: it takes no continue and
/// leaves every end screen by its way home.
bool Finished();
/// The run's distance, time, score parts, dodges, coins, crashes survived,
/// the stored result, the countdown and the screens passed, in a stable text
/// (the same seed gives the same text).
std::string Report();

/// The bot's picture of the flyer's sideways motion, the one its plans fly:
/// local position `x` and velocity `v` after a step of `dt` seconds with the
/// stick at `axis` (-1..1), for the flyer's `handling` and its range lo..hi.
struct Across {
  float x = 0, v = 0;
};
Across StepAcross(Across s, float handling, float axis, float dt, float lo, float hi);
/// The stick (-1..1) the bot gives to take the flyer at `x` with sideways
/// speed `vx` to the line `line`: the same law in its plans and its flight.
float StickToward(float line, float x, float vx);

/// The bot's planning in the current run (since Prepare): the plans made,
/// the searches for a best line in them (one per speed mode tried) and the
/// wall seconds they took, for the benchmarks.
struct PlanningStats {
  long long plans = 0, searches = 0;
  double seconds = 0;
};
PlanningStats Planning();

void ResetForTests();

}  // namespace autoplay
}  // namespace kelvo
