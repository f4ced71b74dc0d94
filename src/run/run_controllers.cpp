#include "run/run_controllers.hpp"

#include "platform/res/registry.hpp"
#include "run/autopilot.hpp"
#include "run/bonuses.hpp"
#include "run/contacts.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"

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

void ResetRunControllers() {
  autoplay::ResetForTests();
  GameContext::ResetForTests();
  GameData::ResetForTests();
  BeeController::ResetForTests();
  JoystickAxes::ResetForTests();
  PlayerLoader::ResetForTests();
}

}  // namespace kelvo
