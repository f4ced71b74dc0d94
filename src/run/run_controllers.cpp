/*
 * Connects the run's component types and the arcade controllers to the engine. Registration also
 * installs MakeArcadeController as GameContext's factory, which then builds an endless or a
 * mission controller on request. A mission's course is instantiated from the context's _mission
 * template and handed to the controller as its view.
 */
#include "run/run_controllers.hpp"

#include "app/helper.hpp"
#include "data/levels.hpp"
#include "platform/core/audio.hpp"
#include "platform/res/registry.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/arcade_joystick.hpp"
#include "run/bonuses.hpp"
#include "run/contacts.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"

namespace kelvo {

namespace {

// The arcade scene's two runs: a mission course, or the endless road.
std::unique_ptr<RunnerController> MakeArcadeController(GameContext& ctx, eng::WorldBend* curve,
                                                       bool mission) {
  if (!mission) return std::make_unique<ArcadeController>(curve, &ctx);
  auto run = std::make_unique<ArcadeMissionController>(curve, &ctx);
  const std::string& path = ctx._mission;
  // A mission that is already selected is kept; the search only fills an empty selection, and the
  // first match wins.
  if (!GameData::ArcadeMission) {
    // The scene carried its own course: the mission is the one flying it.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    // The slash makes the whole last path part match: for "m_3", a prefab ending in "/m_3" fits
    // but "/xm_3" does not. A path without a slash is used whole, as npos + 1 wraps to 0.
    for (const ALevelModel& m : ALevelStorage::Levels)
      if (m.Prefab.ends_with("/" + name)) {
        GameData::ArcadeMission = m;
        break;
      }
  }
  if (eng::GameObject* course = Helper::Instantiate(path)) {
    course->SetActive(true);
    run->SetView(course);
  } else {
    // The controller is still returned, only without a view.
    Helper::LogError("arcade: mission course \"" + path + "\" is missing; the mission is empty");
  }
  return run;
}

}  // namespace

void RegisterRunControllerComponents() {
  using eng::ComponentRegistry;
  ComponentRegistry::Register<BeeView>();
  ComponentRegistry::Register<BeeCollider>();
  ComponentRegistry::Register<PlayerLoader>();
  ComponentRegistry::Register<PlayerSounds>();
  ComponentRegistry::Register<PlayerFxes>();
  ComponentRegistry::Register<BonusItem>();
  ComponentRegistry::Register<BonusPointView>();
  RegisterArcadeBlockComponents();
  RegisterArcadeJoystickComponents();
  // Must run before an arcade run asks for its controller, or the context falls back to a road
  // controller.
  GameContext::ArcadeControllerFactory = MakeArcadeController;
}

}  // namespace kelvo
