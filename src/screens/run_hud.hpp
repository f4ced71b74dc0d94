#pragma once
// The run HUD: GameWnd, its start, pause and task nodes, the on-screen stick and touch buttons.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterRunHudComponents();

}  // namespace kelvo
