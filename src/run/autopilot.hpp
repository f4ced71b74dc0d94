#pragma once
// A bot that flies a survival level through the player's own inputs only: it
// reads the road ahead and writes the shared steering axes and the nitro and
// brake flags, exactly as the HUD's stick and buttons would.
#include <string>

namespace kelvo {

class RunnerController;

namespace autoplay {

/// Selects survival set 0, level 1 and arranges for the bot to fly once the
/// run scene is up. Call before the run scene opens.
void Prepare();
/// The run ended: the level was finished, or the flyer crashed without a helmet.
bool Finished();
/// The run's distance, time, score parts, dodges, coins, crashes survived and
/// the stored result, in a stable text (the same seed gives the same text).
std::string Report();

/// One decision of the bot for the coming frame (exposed for tests).
void Steer(RunnerController& run, float dt);

void ResetForTests();

}  // namespace autoplay
}  // namespace kelvo
