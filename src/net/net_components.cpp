#include "net/net_components.hpp"

namespace kelvo {

void RegisterNetComponents() {}

}  // namespace kelvo
