/*
 * Connects the game-server client to the rest of the program by filling in function hooks that the
 * start-up code, data storage and player model call later. The attach hook has to run before the
 * login hook, because without a Net instance HasServer is false and the login is skipped.
 */
#include "net/net_components.hpp"

#include <memory>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "net/commands.hpp"
#include "net/net.hpp"
#include "net/web_picture.hpp"
#include "platform/core/log.hpp"
#include "platform/res/registry.hpp"

namespace kelvo {

void RegisterNetComponents() { eng::ComponentRegistry::Register<Net>(); }

void InstallNetServices() {
  auto& hooks = StartupHooks::Get();
  hooks.attachNet = [](eng::GameObject& loader) {
    // Running the hook twice on one loader adds no second Net, which would take over as the
    // instance.
    if (!loader.GetComponent<Net>()) loader.AddComponent<Net>();
  };
  hooks.sendLogin = [] {
    if (!Net::HasServer()) return;
    // The queue takes shared ownership in DoIt, so the command outlives this temporary pointer.
    std::make_shared<CmdLogin>(nullptr)->DoIt();
  };
  // Icon addresses may hold backslashes left by JSON escapes: they go.
  DataStorage::FetchOtherGameIcon = [](const std::shared_ptr<OtherGame>& game, eng::Component*) {
    if (!game) return;
    // For example, "icons\/a.png" becomes "icons/a.png".
    const std::string url = Helper::RemoveAll(game->IconUrl, '\\');
    Helper::Log("other game icon: " + eng::Log::Escaped(url));
    std::weak_ptr<OtherGame> weak = game;
    FetchWebPicture(url, [weak](std::shared_ptr<eng::Sprite> sprite) {
      // The game entry may be gone when the download ends, hence the weak pointer. A failed
      // download passes null and leaves the present icon as it was.
      if (auto g = weak.lock(); g && sprite) g->Icon = std::move(sprite);
    });
  };
  PlayerModel::ScoreUploader = [](const std::string& vid, const std::string& name,
                                  const LevelScores& scores) { UploadScores(vid, name, scores); };
}

}  // namespace kelvo
