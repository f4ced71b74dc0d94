#pragma once
// The achievements screen with its ladders.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterAchievementsScreenComponents();

}  // namespace kelvo
