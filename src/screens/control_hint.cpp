#include "screens/control_hint.hpp"

namespace kelvo {

void RegisterControlHintComponents() {}

}  // namespace kelvo
