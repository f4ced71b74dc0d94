#pragma once
// The run's component types and its process-wide state.

namespace kelvo {

/// Registers every component type of the run (traffic, world dressing).
void RegisterRunComponents();

/// Resets the static state of the run (key hours, current hour, sky, rain).
void ResetRunState();

}  // namespace kelvo
