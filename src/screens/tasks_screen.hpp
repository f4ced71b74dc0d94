#pragma once
// The timed tasks screen, its task views and reward items.
namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterTasksScreenComponents();

}  // namespace kelvo
