#include "screens/shop_screens.hpp"

namespace kelvo {

void RegisterShopScreenComponents() {}

}  // namespace kelvo
