#include "screens/arcade_screens.hpp"

namespace kelvo {

void RegisterArcadeScreenComponents() {}

}  // namespace kelvo
