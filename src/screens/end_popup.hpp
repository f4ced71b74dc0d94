#pragma once
// The lose popup, its continue offers and the run result nodes.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterEndPopupComponents();

}  // namespace kelvo
