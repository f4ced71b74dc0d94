#pragma once
// The application frame's component types.

namespace kelvo {

/// Registers every component type of the application frame.
void RegisterAppComponents();

}  // namespace kelvo
