#include "app/app_components.hpp"

#include "app/contexts.hpp"
#include "app/ext_mono_beh.hpp"
#include "app/saver.hpp"

namespace kelvo {

void RegisterAppComponents() {
  RegisterContextComponents();
}

void ResetAppState() {
  DataLoader::ResetForTests();
  LoadingContext::ResetForTests();
  MenuContext::ResetForTests();
  InterimContext::ResetForTests();
  StartupHooks::ResetForTests();
  Saver::ResetForTests();
}

}  // namespace kelvo
