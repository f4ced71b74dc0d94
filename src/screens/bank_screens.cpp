#include "screens/bank_screens.hpp"

namespace kelvo {

void RegisterBankScreenComponents() {}

}  // namespace kelvo
