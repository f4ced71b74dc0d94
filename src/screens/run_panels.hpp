#pragma once
// The run HUD panels, bonus timers and the equipment node with its boost items.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterRunPanelComponents();

}  // namespace kelvo
