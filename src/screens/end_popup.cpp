#include "screens/end_popup.hpp"

namespace kelvo {

void RegisterEndPopupComponents() {}

}  // namespace kelvo
