#include "screens/options_screens.hpp"

namespace kelvo {

void RegisterOptionsScreenComponents() {}

}  // namespace kelvo
