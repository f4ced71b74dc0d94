#pragma once
// The first-run stick hint.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterControlHintComponents();

}  // namespace kelvo
