/*
 * Carries the application from start-up to the menu and from one scene to the next. DataLoader
 * runs the load routine and stays across scenes; LoadingContext polls its loaded flag and then
 * opens the scene named in LoadScene. The menu, finding data not loaded, and the interim scene,
 * finding no loader, go back through "loading" and skip their own start. InterimContext::LoadScene
 * keeps its target in static state, passes through "interim" to unload unused assets, and loads
 * the target from there.
 */
#include "app/contexts.hpp"

#include <string_view>

#include "app/helper.hpp"
#include "app/options.hpp"
#include "app/res_storage.hpp"
#include "app/state_layers.hpp"
#include "app/timers.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/remote_settings.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

namespace {
GameRunMode g_runMode = GameRunMode::Survive;
// Set by the first loader to awake, so a later one cannot put the scene's setting over a mode
// chosen since.
bool g_runModeSet = false;
}  // namespace

// --- start-up hooks ------------------------------------------------------

StartupHooks& StartupHooks::Get() {
  // Built on first use, so it is ready whichever source file asks for it first.
  static StartupHooks h;
  return h;
}

void StartupHooks::ResetForTests() { Get() = StartupHooks{}; }

bool IsDataLoaded() {
  auto& h = StartupHooks::Get();
  // The conditional binds last: a dataLoaded hook alone decides, and without one the loader must
  // exist and have finished its routine.
  return h.dataLoaded ? h.dataLoaded() : DataLoader::Instance && DataLoader::Instance->IsLoaded();
}

// --- DataLoader ----------------------------------------------------------

DataLoader* DataLoader::Instance = nullptr;

bool DataLoader::IsArcade() { return g_runMode == GameRunMode::Arcade; }
bool DataLoader::IsSurvive() { return g_runMode == GameRunMode::Survive; }
// Leaves g_runModeSet alone, so a switch made before the first loader awakes is overwritten by
// that loader's setting.
void DataLoader::SwitchToArcade() { g_runMode = GameRunMode::Arcade; }
void DataLoader::SwitchToSurvive() { g_runMode = GameRunMode::Survive; }
GameRunMode DataLoader::RunMode() { return g_runMode; }

void DataLoader::Awake() {
  if (Instance) {
    // The loading scene was opened again: the first loader stays the only one.
    duplicate_ = true;
    Helper::Log("DataLoader: already loaded, dropping the new loader");
    // Deferred to the end of the frame: the object is still being built here.
    eng::GameObject::Destroy(GetGameObject());
    return;
  }
  Instance = this;
  // The start value is a setting of the loading scene, read once per process.
  if (!g_runModeSet) {
    g_runMode = gameRunMode;
    g_runModeSet = true;
  }
  eng::GameObject::KeepAcrossScenes(GetGameObject());
  if (auto& attach = StartupHooks::Get().attachNet) attach(*GetGameObject());
  // The callback captures this, so OnDestroy has to unsubscribe before the object is gone.
  remoteSub_ = eng::RemoteSettings::Subscribe([this] { OnUpdateRemoteSettings(); });
}

void DataLoader::Start() {
  // Destruction is deferred, so Start can still reach a dropped loader; without this check it
  // would load the data a second time.
  if (duplicate_) return;
  StartRoutine(LoadRoutine());
}

eng::Routine DataLoader::LoadRoutine() {
  auto& hooks = StartupHooks::Get();
  Helper::Log("DataLoader: loading data");
  // The files a session surely opens are read on spare cores from here on,
  // not from boot: a process that never gets this far pays nothing for them.
  ResStorage::ReadAhead();
  if (hooks.startDataLoad) hooks.startDataLoad(*this);
  if (hooks.dataLoaded) co_await eng::WaitUntil([] { return StartupHooks::Get().dataLoaded(); });
  co_await eng::WaitForSeconds(0.1f);
  Helper::Log("DataLoader: sending login");
  if (hooks.sendLogin) hooks.sendLogin();
  // Set only after the login hook has been called, because LoadingContext::Update may leave the
  // loading scene as soon as it sees this flag.
  isLoaded_ = true;
  Helper::Log("DataLoader: loaded");
}

void DataLoader::OnUpdateRemoteSettings() {
  // The built-in entries are settings; a damaged or missing settings file
  // leaves an entry out instead of inventing one.
  const eng::JSONNode defaults = ResStorage::GetJson("settings/other_games", eng::JSONKind::Object);
  // Entries left out close the gap: with "other1" unreadable the array holds other0 and other2 at
  // positions 0 and 1, so a position does not identify a key.
  eng::JSONNode games = eng::JSONNode::MakeArray();
  for (const char* key : {"other0", "other1", "other2"}) {
    std::string def = defaults.GetString(key, "");
    std::string text = eng::RemoteSettings::GetString(key, def);
    eng::JSONNode node = ResStorage::ParseJson(
        text, std::string("remote settings: \"") + key + "\"", eng::JSONKind::Object, "left out");
    if (node.IsNone()) continue;
    games.Add(std::move(node));
  }
  if (auto& load = StartupHooks::Get().loadOtherGames) load(games, *this);
}

void DataLoader::OnDestroy() {
  // A dropped duplicate also ends up here; it never subscribed and must not clear the pointer to
  // the loader that stays.
  if (Instance == this) {
    Instance = nullptr;
    eng::RemoteSettings::Unsubscribe(remoteSub_);
  }
}

void DataLoader::ResetForTests() {
  Instance = nullptr;
  g_runMode = GameRunMode::Survive;
  g_runModeSet = false;
}

// --- LoadingContext --------------------------------------------------------

bool LoadingContext::IsPublishBuild = false;
std::string LoadingContext::LoadScene = "menu";

void LoadingContext::OnAwake() {
  // Copied to the static so that code without this component can read the setting.
  IsPublishBuild = isPublishBuild;
  // Publish builds keep the ordinary log silent.
  eng::Log::SetInfoEnabled(!IsPublishBuild);
  eng::Time::SetTargetFrameRate(IsPublishBuild ? 25 : 300);
}

void LoadingContext::Update() {
  ScreenManager::Update();
  if (opened_ || !DataLoader::Instance || !DataLoader::Instance->IsLoaded()) return;
  // Makes the opening happen once, even if further updates run before the scene changes.
  opened_ = true;
  // Other targets, such as "menu", keep the current run mode.
  if (LoadScene == "arcade")
    DataLoader::SwitchToArcade();
  else if (LoadScene == "runner")
    DataLoader::SwitchToSurvive();
  Helper::Log("HideBanner 首界面");
  if (auto& hide = StartupHooks::Get().hideBanner) hide();
  Helper::Log("loading: opening \"" + LoadScene + "\"");
  eng::World::LoadScene(LoadScene);
}

void LoadingContext::ResetForTests() {
  IsPublishBuild = false;
  LoadScene = "menu";
}

// --- MenuContext -------------------------------------------------------------

std::string MenuContext::ReturnScreen;

void MenuContext::OnAwake() {
  if (!IsDataLoaded()) {
    // Start and Update test this flag, so no menu screen is started and no return command is
    // consumed on the way to "loading".
    redirected_ = true;
    LoadingContext::LoadScene = "menu";
    Helper::Log("menu: data not loaded, going through \"loading\"");
    eng::World::LoadScene("loading");
    return;
  }
  // Looks at direct children only and stops at the first one named "Music".
  for (std::size_t i = 0; i < GetGameObject()->ChildCount(); ++i) {
    eng::GameObject* c = GetGameObject()->Child(i);
    if (c->Name() == "Music") {
      gameMusic_ = c->GetComponent<eng::AudioSource>();
      break;
    }
  }
  if (!gameMusic_) Helper::LogWarning("menu: no \"Music\" child, the menu plays no music");
}

void MenuContext::Start() {
  if (redirected_) return;
  ScreenManager::Start();
  SwitchMusic(true);
}

void SwitchSceneMusic(eng::AudioSource* music, bool play) {
  if (!music) return;
  bool musicOn = Options::Instance ? Options::Instance->MusicOn : true;
  if (musicOn && play) {
    // A paused source resumes where it stopped, a stopped one starts afresh, and one already
    // playing is left alone, so repeated calls do not restart the music.
    if (music->IsPaused())
      music->UnPause();
    else if (!music->IsPlaying())
      music->Play();
  } else if (music->IsPlaying()) {
    music->Pause();
  }
}

bool SoundOptionOn() { return Options::Instance ? Options::Instance->SoundsOn : true; }

void MenuContext::SwitchMusic(bool play) { SwitchSceneMusic(gameMusic_.Get(), play); }

bool MenuContext::IsSoundOn() { return SoundOptionOn(); }

void MenuContext::Update() {
  ScreenManager::Update();
  if (redirected_) return;
  if (eng::Input::BackHeld()) {
    Helper::Log("menu: back key, quitting");
    Helper::Quit();
  }
  // A menu on its way out leaves the return screens to the next one.
  if (ReturnScreen.empty() || InterimContext::IsLeaving()) return;
  // Clear first: a screen shown below may write a new return value.
  std::string commands = std::move(ReturnScreen);
  // A moved-from string is valid but its content is unspecified, so the move alone does not
  // guarantee it is empty.
  ReturnScreen.clear();
  std::string_view rest = commands;
  while (true) {
    // "shop 2;message_reward 30,5" finds ";" at 6, runs "shop 2", drops 7 characters and runs the
    // rest; there find gives npos, substr takes the whole remainder and the loop ends. A trailing
    // ";" passes one empty command.
    auto semi = rest.find(';');
    SwitchScreen(std::string(rest.substr(0, semi)));
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
}

void MenuContext::ResetForTests() { ReturnScreen.clear(); }

// --- InterimContext ----------------------------------------------------------

std::string InterimContext::scene_;
bool InterimContext::leaving_ = false;

void InterimContext::LoadScene(std::string sceneName) {
  scene_ = std::move(sceneName);
  // Stays true until the interim scene awakes, which keeps MenuContext::Update from consuming
  // ReturnScreen meanwhile.
  leaving_ = true;
  // Nothing of the old scene may fire in the next one.
  TimersManager::RemoveAll();
  Helper::Log("interim: to \"" + scene_ + "\"");
  eng::World::LoadScene("interim");
}

void InterimContext::OnAwake() {
  // Cleared before the loader check, so the redirect through "loading" does not leave the flag
  // set.
  leaving_ = false;
  if (!DataLoader::Instance) {
    redirected_ = true;
    Helper::Log("interim: no loader, going through \"loading\"");
    eng::World::LoadScene("loading");
  }
}

void InterimContext::Start() {
  if (redirected_) return;
  ScreenManager::Start();
  StartRoutine(LoadRoutine());
}

eng::Routine InterimContext::LoadRoutine() {
  co_await eng::WaitForSeconds(0.1f);
  co_await eng::WaitFor(eng::World::UnloadUnusedAssets());
  // Memory is released as resources are unloaded; there is no collector to run.
  co_await eng::WaitForSeconds(0.2f);
  // The target is empty when "interim" was opened without LoadScene; the menu is the fallback. It
  // is not cleared after use.
  std::string target = scene_.empty() ? std::string("menu") : scene_;
  Helper::Log("interim: loading \"" + target + "\"");
  co_await eng::WaitFor(eng::World::LoadSceneAsync(target));
}

void InterimContext::ResetForTests() {
  scene_.clear();
  leaving_ = false;
}

void RegisterContextComponents() {
  eng::ComponentRegistry::Register<DataLoader>();
  eng::ComponentRegistry::Register<LoadingContext>();
  eng::ComponentRegistry::Register<MenuContext>();
  eng::ComponentRegistry::Register<InterimContext>();
  eng::ComponentRegistry::Register<LoadingWnd>();
}

// Statics outlive the scene objects, so each holder of them here is paired with the function that
// restores its defaults.
const eng::ResetEntry kDataLoaderReset{"app.data_loader", reset_layer::kApp,
                                       &DataLoader::ResetForTests};
const eng::ResetEntry kLoadingContextReset{"app.loading_context", reset_layer::kApp,
                                           &LoadingContext::ResetForTests};
const eng::ResetEntry kMenuContextReset{"app.menu_context", reset_layer::kApp,
                                        &MenuContext::ResetForTests};
const eng::ResetEntry kInterimContextReset{"app.interim_context", reset_layer::kApp,
                                           &InterimContext::ResetForTests};
const eng::ResetEntry kStartupHooksReset{"app.startup_hooks", reset_layer::kApp,
                                         &StartupHooks::ResetForTests};

}  // namespace kelvo
