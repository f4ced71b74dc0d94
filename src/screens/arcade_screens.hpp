#pragma once
// Arcade hub and missions map.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterArcadeScreenComponents();

}  // namespace kelvo
