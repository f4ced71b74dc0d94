#pragma once
// The run controllers' component types and process-wide state.

namespace kelvo {

/// Registers the flyer, contact and bonus component types (BeeView,
/// BeeCollider, PlayerLoader, PlayerSounds, PlayerFxes, BonusItem, BonusPointView).
void RegisterRunControllerComponents();

/// Restores the static state of the run controllers (GameData, the shared
/// steering axes and flags, the live loader, the context's hooks, the autopilot).
void ResetRunControllers();

}  // namespace kelvo
