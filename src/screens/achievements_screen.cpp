#include "screens/achievements_screen.hpp"

namespace kelvo {

void RegisterAchievementsScreenComponents() {}

}  // namespace kelvo
