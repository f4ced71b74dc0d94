#pragma once
// The run's component types.

namespace kelvo {

/// Registers every component type of the run (traffic, world dressing).
void RegisterRunComponents();

}  // namespace kelvo
