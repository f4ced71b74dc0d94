#pragma once
// Options, controls and about screens.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterOptionsScreenComponents();

}  // namespace kelvo
