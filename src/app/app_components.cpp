#include "app/app_components.hpp"

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/options.hpp"
#include "app/saver.hpp"
#include "app/screens.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"

namespace kelvo {

void RegisterAppComponents() {
  RegisterContextComponents();
  RegisterScreenComponents();
  RegisterTimerComponents();
  RegisterHelperComponents();
  RegisterLangComponents();
  RegisterWidgetComponents();
}

void ResetAppState() {
  // Timers first: their callbacks may point at anything below.
  TimersManager::ResetForTests();
  ScreenManager::ResetForTests();
  DataLoader::ResetForTests();
  LoadingContext::ResetForTests();
  MenuContext::ResetForTests();
  InterimContext::ResetForTests();
  StartupHooks::ResetForTests();
  Options::ResetForTests();
  Saver::ResetForTests();
  Lang::ResetForTests();
  ResStorage::ResetForTests();
  Helper::ResetForTests();
}

}  // namespace kelvo
