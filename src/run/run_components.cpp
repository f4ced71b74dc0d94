/*
 * Registers the run's traffic and world dressing components through their own modules.
 */
#include "run/run_components.hpp"

#include "run/traffic.hpp"
#include "run/world_dressing.hpp"

namespace kelvo {

void RegisterRunComponents() {
  RegisterTrafficComponents();
  RegisterWorldDressingComponents();
}

}  // namespace kelvo
