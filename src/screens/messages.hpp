#pragma once
// Message box, reward message and not-enough screen.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterMessageComponents();

}  // namespace kelvo
