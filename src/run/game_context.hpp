#pragma once
// The context of the two run scenes ("runner", "arcade"): the scene's screen
// manager, the guard that sends a scene opened without data through
// "loading", and the run music.
#include "app/screens.hpp"
#include "platform/core/audio.hpp"

namespace kelvo {

class GameContext : public eng::ComponentT<GameContext, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "GameContext";
  static GameContext* Instance;

  void OnAwake() override;
  void Start() override;
  void OnDestroy() override;
  bool IsSoundOn() override;
  /// Plays (true) or pauses (false) the run music, as the music option allows.
  void SwitchMusic(bool game);
  static void ResetForTests();

 private:
  eng::Ref<eng::AudioSource> gameMusic_;
  bool redirected_ = false;
};

void RegisterGameContextComponents();

}  // namespace kelvo
