#pragma once
// Shop, flyer info and upgrade screens.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterShopScreenComponents();

}  // namespace kelvo
