#include "services/services_components.hpp"

#include "platform/res/registry.hpp"
#include "services/ad_sdk.hpp"
#include "services/orv_data.hpp"
#include "services/orv_sdk.hpp"

namespace kelvo {

void RegisterServicesComponents() {
  eng::ComponentRegistry::Register<AdSDK>();
  eng::ComponentRegistry::Register<AdsManager>();
  eng::ComponentRegistry::Register<OrvData>();
  eng::ComponentRegistry::Register<OrvSDK>();
}

}  // namespace kelvo
