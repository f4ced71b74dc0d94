#pragma once
// Coin and jem banks.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterBankScreenComponents();

}  // namespace kelvo
