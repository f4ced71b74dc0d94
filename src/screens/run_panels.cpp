#include "screens/run_panels.hpp"

namespace kelvo {

void RegisterRunPanelComponents() {}

}  // namespace kelvo
