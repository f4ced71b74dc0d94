#pragma once
// The application frame's component types and its process-wide state.

namespace kelvo {

/// Registers every component type of the application frame.
void RegisterAppComponents();

/// Resets every static store of the application frame (tests, ResetAll).
void ResetAppState();

}  // namespace kelvo
