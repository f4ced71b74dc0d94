#pragma once
// The run controllers' component types.

namespace kelvo {

/// Registers the flyer, contact and bonus component types (BeeView,
/// BeeCollider, PlayerLoader, PlayerSounds, PlayerFxes, BonusItem, BonusPointView).
void RegisterRunControllerComponents();

}  // namespace kelvo
