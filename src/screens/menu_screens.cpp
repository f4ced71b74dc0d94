#include "screens/menu_screens.hpp"

namespace kelvo {

void RegisterMenuScreenComponents() {}

}  // namespace kelvo
