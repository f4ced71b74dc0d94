#include "run/game_context.hpp"

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/options.hpp"
#include "platform/core/world.hpp"
#include "platform/res/registry.hpp"

namespace kelvo {

GameContext* GameContext::Instance = nullptr;

void GameContext::OnAwake() {
  if (!IsDataLoaded()) {
    // Opened directly: load the data first, then come back to this scene.
    redirected_ = true;
    LoadingContext::LoadScene = eng::World::ActiveSceneName();
    Helper::Log("run: data not loaded, going through \"loading\" back to \"" + LoadingContext::LoadScene + "\"");
    eng::World::LoadScene("loading");
    return;
  }
  Instance = this;
  for (std::size_t i = 0; i < GetGameObject()->ChildCount(); ++i)
    if (GetGameObject()->Child(i)->Name() == "GameMusic")
      gameMusic_ = GetGameObject()->Child(i)->GetComponent<eng::AudioSource>();
}

void GameContext::Start() {
  if (redirected_) return;
  ScreenManager::Start();
  SwitchMusic(true);
}

void GameContext::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  ScreenManager::OnDestroy();
}

bool GameContext::IsSoundOn() { return Options::Instance ? Options::Instance->SoundsOn : true; }

void GameContext::SwitchMusic(bool game) {
  eng::AudioSource* music = gameMusic_.Get();
  if (!music) return;
  bool musicOn = Options::Instance ? Options::Instance->MusicOn : true;
  if (game && musicOn) {
    if (music->IsPaused()) music->UnPause();
    else if (!music->IsPlaying()) music->Play();
  } else if (music->IsPlaying()) {
    music->Pause();
  }
}

void GameContext::ResetForTests() { Instance = nullptr; }

void RegisterGameContextComponents() { eng::ComponentRegistry::Register<GameContext>(); }

}  // namespace kelvo
