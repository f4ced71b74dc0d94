#pragma once
// Component types of the game-server client, and its start-up hooks.
namespace kelvo {

/// Registers the game-server client's component types.
void RegisterNetComponents();
/// Plugs the request queue, the start-up "top100" and the score upload into
/// the start-up hooks and the player model.
void InstallNetServices();

}  // namespace kelvo
