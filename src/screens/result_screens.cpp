#include "screens/result_screens.hpp"

namespace kelvo {

void RegisterResultScreenComponents() {}

}  // namespace kelvo
