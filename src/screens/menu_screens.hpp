#pragma once
// Main menu, top currency bar, survival map and level list.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterMenuScreenComponents();

}  // namespace kelvo
