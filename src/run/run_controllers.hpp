#pragma once
// The run controllers' component types.

namespace kelvo {

/// Registers the flyer, contact and bonus component types (BeeView,
/// BeeCollider, PlayerLoader, PlayerSounds, PlayerFxes, BonusItem, BonusPointView),
/// the arcade pieces and stick view, and the run context's arcade controllers.
void RegisterRunControllerComponents();

}  // namespace kelvo
