#pragma once
// Level, mission and task result screens.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterResultScreenComponents();

}  // namespace kelvo
