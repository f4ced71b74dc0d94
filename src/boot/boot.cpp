#include "boot/boot.hpp"

#include <chrono>
#include <filesystem>

#include "app/app_components.hpp"
#include "app/contexts.hpp"
#include "app/res_storage.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "net/net.hpp"
#include "net/net_components.hpp"
#include "platform/bridge/bridge.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/remote_settings.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/net/reachability.hpp"
#include "platform/net/web_request.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/ui.hpp"
#include "run/game_context.hpp"
#include "run/run_components.hpp"
#include "run/run_controllers.hpp"
#include "screens/screens_components.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"
#include "services/services_components.hpp"

namespace kelvo {
namespace {

// Every layer registers its own component types so template files can name them.
void RegisterGameComponents() {
  RegisterAppComponents();
  RegisterGameContextComponents();
  RegisterRunComponents();
  RegisterRunControllerComponents();
  RegisterServicesComponents();
  RegisterNetComponents();
  RegisterScreensComponents();
}

// Services the lower layers reach through hooks (data loading, the login, ads).
void InstallGameServices(const std::string& bridge) {
  auto& hooks = StartupHooks::Get();
  eng::bridge::Install(bridge);
  hooks.hideBanner = [] { AdSDK::HideBanner(""); };
  DataStorage::InstallStartupHooks();
  InstallNetServices();
}

}  // namespace

bool Boot(const BootOptions& o, std::string* error) {
  namespace fs = std::filesystem;
  if (!o.resourceDir.empty()) {
    std::error_code ec;
    if (!fs::is_directory(o.resourceDir, ec)) {
      if (error) *error = "resources folder not found: " + o.resourceDir;
      return false;
    }
    eng::Resources::SetRoot(o.resourceDir);
  }
  // Every scene the game opens must be there and readable: a missing or
  // damaged one would otherwise leave the game in an empty scene for good.
  for (const std::string& scene :
       {o.scene, std::string("loading"), std::string("menu"), std::string("interim"),
        std::string("runner"), std::string("arcade")}) {
    if (std::string why; !eng::Prefabs::CheckScene(scene, &why)) {
      if (error) *error = why;
      return false;
    }
  }
  if (!o.dataDir.empty()) eng::DataFolder::SetPath(o.dataDir);
  if (o.seed) eng::Random::Seed(*o.seed);
  eng::Net::SetOffline(o.offline);
  // A machine without a network says so: the ad and publisher services then
  // ask nothing, as on a phone in flight mode.
  eng::Net::SetReachabilityProbe(eng::Reachability::AskSystem);

  eng::RegisterEngineComponents();
  RegisterGameComponents();
  eng::Prefabs::Install();
  eng::Triggers::Install();
  InstallGameServices(o.bridge);

  auto& hooks = eng::World::Hooks();
  hooks.uiEvents = [] { eng::EventSystem::Process(); };
  hooks.pollNetwork = [] { eng::Net::Poll(); };
  // Preference writes are paced by the wall clock: a headless run simulates a
  // level in a fraction of a second and must not write the file per game second.
  hooks.preferencesFlush = [] { eng::Prefs::Flush(); };
  hooks.preferencesTick = [](double) {
    using Clock = std::chrono::steady_clock;
    eng::Prefs::Tick(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
    Saver::Tick();  // a failed save the player is still to be told of
  };

  // Off a phone there is no settings service: publish the local file (or
  // nothing) once so the game's listeners fill in their defaults. A file
  // named on the command line that cannot be used is the caller's mistake.
  if (std::string why; !eng::RemoteSettings::PublishFromFile(o.remoteSettingsFile, &why)) {
    if (error) *error = why;
    return false;
  }

  eng::Log::Info("boot: first scene \"" + o.scene + "\"");
  eng::World::LoadScene(o.scene);
  return true;
}

void ResetAll() { eng::StateRegistry::ResetAll(); }

void Shutdown() {
  eng::Prefs::Flush();
  eng::Net::Shutdown();
}

}  // namespace kelvo
