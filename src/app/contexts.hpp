#pragma once
// The scene contexts: start-up ("loading"), the menu, and the "interim"
// scene that every scene change during play passes through.
#include <functional>
#include <string>

#include "app/run_mode.hpp"
#include "app/screens.hpp"
#include "platform/core/audio.hpp"
#include "platform/core/routine.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// What start-up needs from the layers above the application frame (data,
/// server commands, ads). They plug their parts in at boot; an empty entry is
/// skipped, so the frame also runs on its own in tests.
struct StartupHooks {
  /// Starts the data loading routine on `host` (the loader's component).
  std::function<void(eng::Component& host)> startDataLoad;
  /// Whether all data has been loaded.
  std::function<bool()> dataLoaded;
  /// Sends the login command; its answer is not awaited.
  std::function<void()> sendLogin;
  /// Adds the server request queue to the loader's object.
  std::function<void(eng::GameObject& loaderObject)> attachNet;
  /// Hides the ad banner before the first real scene opens.
  std::function<void()> hideBanner;
  /// Replaces the other-games list with the entries of `games` (an array).
  std::function<void(const eng::JSONNode& games, eng::Component& host)> loadOtherGames;
  static StartupHooks& Get();
  static void ResetForTests();
};

/// The loader of the first scene; its object lives until the application ends.
class DataLoader : public eng::ComponentT<DataLoader, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "DataLoader";
  static DataLoader* Instance;

  /// The run mode the application starts in (a setting of the loading scene).
  GameRunMode gameRunMode = GameRunMode::Survive;
  static auto Fields() { return std::tuple{eng::Field("gameRunMode", &DataLoader::gameRunMode)}; }

  bool IsLoaded() const { return isLoaded_; }
  static bool IsArcade();
  static bool IsSurvive();
  static void SwitchToArcade();
  static void SwitchToSurvive();
  static GameRunMode RunMode();

  /// Re-reads the other-games entries from remote settings (defaults when absent).
  void OnUpdateRemoteSettings();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void ResetForTests();

 private:
  eng::Routine LoadRoutine();
  bool isLoaded_ = false;
  bool duplicate_ = false;
  int remoteSub_ = 0;
};

class LoadingContext : public eng::ComponentT<LoadingContext, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "LoadingContext";
  bool isPublishBuild = false;
  static auto Fields() {
    return std::tuple{eng::Field("isPublishBuild", &LoadingContext::isPublishBuild)};
  }

  static bool IsPublishBuild;
  /// The scene to open once loading is done.
  static std::string LoadScene;

  void OnAwake() override;
  void Update() override;
  static void ResetForTests();

 private:
  bool opened_ = false;
};

class MenuContext : public eng::ComponentT<MenuContext, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "MenuContext";
  /// Screen commands joined with ";" applied when the menu opens.
  static std::string ReturnScreen;

  void SwitchMusic(bool play);
  bool IsSoundOn() override;
  void OnAwake() override;
  void Start() override;
  void Update() override;
  static void ResetForTests();

 private:
  eng::Ref<eng::AudioSource> gameMusic_;
  bool redirected_ = false;
};

class InterimContext : public eng::ComponentT<InterimContext, ScreenManager> {
 public:
  static constexpr const char* kTypeName = "InterimContext";
  /// The one way screens change scene during play.
  static void LoadScene(std::string sceneName);
  /// Between LoadScene and the interim scene's start: the scene on show is leaving.
  static bool IsLeaving() { return leaving_; }
  void OnAwake() override;
  void Start() override;
  static void ResetForTests();

 private:
  eng::Routine LoadRoutine();
  static std::string scene_;
  static bool leaving_;
  bool redirected_ = false;
};

/// The loading screen: a plain screen.
class LoadingWnd : public eng::ComponentT<LoadingWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "LoadingWnd";
};

/// Whether start-up loading has finished (through the hooks; true without them).
bool IsDataLoaded();

/// Plays a scene's music (un-pausing it, or starting it when stopped) when
/// `play` is true and the music option is on; otherwise pauses it.
void SwitchSceneMusic(eng::AudioSource* music, bool play);
/// The sound option (on while no options are loaded).
bool SoundOptionOn();

void RegisterContextComponents();

}  // namespace kelvo
