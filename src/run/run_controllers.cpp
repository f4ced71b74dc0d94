#include "run/run_controllers.hpp"

#include "platform/core/audio.hpp"
#include "platform/res/registry.hpp"
#include "run/bonuses.hpp"
#include "run/contacts.hpp"
#include "run/flyer.hpp"

namespace kelvo {

void RegisterRunControllerComponents() {
  using eng::ComponentRegistry;
  ComponentRegistry::Register<BeeView>();
  ComponentRegistry::Register<BeeCollider>();
  ComponentRegistry::Register<PlayerLoader>();
  ComponentRegistry::Register<PlayerSounds>();
  ComponentRegistry::Register<PlayerFxes>();
  ComponentRegistry::Register<BonusItem>();
  ComponentRegistry::Register<BonusPointView>();
}

}  // namespace kelvo
