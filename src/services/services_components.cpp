/*
 * Ties the ad and publisher component types to the registry and offers the "desktop" bridge kind
 * through a factory, in a single call.
 */
#include "services/services_components.hpp"

#include "platform/res/registry.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/desktop_bridge.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo {

void RegisterServicesComponents() {
  eng::ComponentRegistry::Register<AdSDK>();
  eng::ComponentRegistry::Register<AdsManager>();
  eng::ComponentRegistry::Register<OrvData>();
  eng::ComponentRegistry::Register<OrvSDK>();
  // Off the phone, the publisher's service classes are emulated in-process.
  eng::bridge::AddKind("desktop", []() -> std::unique_ptr<eng::bridge::Bridge> {
    // Each call of the factory makes a new bridge that the caller owns; nothing is captured, so it
    // can outlive this function.
    return std::make_unique<DesktopBridge>();
  });
}

}  // namespace kelvo
