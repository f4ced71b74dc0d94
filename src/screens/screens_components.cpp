/*
 * Gathers the registration of the screen families into one call that passes straight through to
 * each family's own function, keeping no state and returning nothing. A new family needs its
 * header included here and its call added below.
 */
#include "screens/screens_components.hpp"

#include "screens/achievements_screen.hpp"
#include "screens/arcade_screens.hpp"
#include "screens/bank_screens.hpp"
#include "screens/control_hint.hpp"
#include "screens/end_popup.hpp"
#include "screens/leaderboard_screens.hpp"
#include "screens/menu_screens.hpp"
#include "screens/messages.hpp"
#include "screens/options_screens.hpp"
#include "screens/result_screens.hpp"
#include "screens/run_hud.hpp"
#include "screens/run_panels.hpp"
#include "screens/shop_screens.hpp"
#include "screens/tasks_screen.hpp"

namespace kelvo {

// One line per screen family; each family owns its own registration.
void RegisterScreensComponents() {
  RegisterRunHudComponents();
  RegisterRunPanelComponents();
  RegisterControlHintComponents();
  RegisterTasksScreenComponents();
  RegisterMessageComponents();
  RegisterOptionsScreenComponents();
  RegisterEndPopupComponents();
  RegisterResultScreenComponents();
  RegisterMenuScreenComponents();
  // Stands for five types: the shop, information and upgrade windows and the two row items they
  // fill. A type added to that family is listed in its own function, not here.
  RegisterShopScreenComponents();
  RegisterBankScreenComponents();
  RegisterArcadeScreenComponents();
  RegisterAchievementsScreenComponents();
  RegisterLeaderboardScreenComponents();
}

}  // namespace kelvo
