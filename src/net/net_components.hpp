#pragma once
// Component types of the game-server client.
namespace kelvo {

/// Registers the game-server client's component types.
void RegisterNetComponents();

}  // namespace kelvo
