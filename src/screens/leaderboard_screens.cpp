#include "screens/leaderboard_screens.hpp"

namespace kelvo {

void RegisterLeaderboardScreenComponents() {}

}  // namespace kelvo
