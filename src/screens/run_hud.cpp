#include "screens/run_hud.hpp"

namespace kelvo {

void RegisterRunHudComponents() {}

}  // namespace kelvo
