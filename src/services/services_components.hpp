#pragma once
// Component types of the ad and publisher services, by name for scene files.
namespace kelvo {

/// Registers AdSDK, AdsManager, OrvData and OrvSDK with the component registry.
void RegisterServicesComponents();

}  // namespace kelvo
