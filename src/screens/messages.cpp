#include "screens/messages.hpp"

namespace kelvo {

void RegisterMessageComponents() {}

}  // namespace kelvo
