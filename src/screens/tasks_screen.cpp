#include "screens/tasks_screen.hpp"

namespace kelvo {

void RegisterTasksScreenComponents() {}

}  // namespace kelvo
