/*
 * Gathers the registration functions of six parts of the application frame behind one call, so a
 * caller needs only this entry point for them.
 */
#include "app/app_components.hpp"

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/menu_focus.hpp"
#include "app/screens.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"

namespace kelvo {

void RegisterAppComponents() {
  RegisterContextComponents();
  RegisterScreenComponents();
  RegisterTimerComponents();
  RegisterLangComponents();
  RegisterWidgetComponents();
  RegisterMenuFocusComponents();
}

}  // namespace kelvo
