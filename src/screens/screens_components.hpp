#pragma once
// Component types of every screen family, by name for screen files.
namespace kelvo {

/// Registers the component types of every screen family.
void RegisterScreensComponents();

}  // namespace kelvo
