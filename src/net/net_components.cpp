#include "net/net_components.hpp"

#include <memory>

#include "app/contexts.hpp"
#include "data/player_model.hpp"
#include "net/commands.hpp"
#include "net/net.hpp"
#include "platform/res/registry.hpp"

namespace kelvo {

void RegisterNetComponents() { eng::ComponentRegistry::Register<Net>(); }

void InstallNetServices() {
  auto& hooks = StartupHooks::Get();
  hooks.attachNet = [](eng::GameObject& loader) {
    if (!loader.GetComponent<Net>()) loader.AddComponent<Net>();
  };
  hooks.sendLogin = [] {
    if (!Net::HasServer()) return;
    std::make_shared<CmdLogin>(nullptr)->DoIt();
  };
  PlayerModel::ScoreUploader = [](const std::string& vid, const std::string& name,
                                  const LevelScores& scores) { UploadScores(vid, name, scores); };
}

}  // namespace kelvo
