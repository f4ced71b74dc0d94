#pragma once
// Leaderboard, news, other games and more games.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterLeaderboardScreenComponents();

}  // namespace kelvo
