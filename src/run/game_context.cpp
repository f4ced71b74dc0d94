#include "run/game_context.hpp"

#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/options.hpp"
#include "app/resource_paths.hpp"
#include "app/saver.hpp"
#include "app/state_layers.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "run/bonuses.hpp"
#include "run/game_data.hpp"
#include "run/road_controller.hpp"
#include "run/world_dressing.hpp"

namespace kelvo {

GameContext* GameContext::Instance = nullptr;
std::function<void(bool)> GameContext::OnRunEnded;
std::function<std::unique_ptr<RunnerController>(GameContext&, eng::WorldBend*, bool)>
    GameContext::ArcadeControllerFactory;

namespace {

std::string CurrentFlyer() {
  const int i = DataStorage::Player ? DataStorage::Player->Flyer : 0;
  if (i < 0 || i >= static_cast<int>(DataStorage::Flyers.size())) {
    Helper::LogError("Player's flyer index " + std::to_string(i) +
                     " is out of range; flying the first one");
    return std::string(DataStorage::Flyers[0]);
  }
  return std::string(DataStorage::Flyers[static_cast<std::size_t>(i)]);
}

}  // namespace

RunnerController* GameContext::Controller() { return Instance ? Instance->road_.get() : nullptr; }

GameContext::~GameContext() = default;

void GameContext::OnAwake() {
  if (!IsDataLoaded()) {
    // Opened directly: load the data first, then come back to this scene.
    redirected_ = true;
    LoadingContext::LoadScene = eng::World::ActiveSceneName();
    Helper::Log("run: data not loaded, going through \"loading\" back to \"" +
                LoadingContext::LoadScene + "\"");
    eng::World::LoadScene("loading");
    return;
  }
  Instance = this;
  GameData::Install();
  if (GameData::LevelData() || GameData::IsSurvive) {
    _mission.clear();
    _block.clear();
  }
  if (GameData::ArcadeMission && GameData::ArcadeMission->Prefab.empty()) {
    // A mission chosen by name only (the command line): take the catalogue's.
    if (const ALevelModel* m = ALevelStorage::Find(GameData::ArcadeMission->Name)) {
      GameData::ArcadeMission = *m;
    } else {
      Helper::LogError("run: no arcade mission named \"" + GameData::ArcadeMission->Name +
                       "\"; flying the endless road");
      GameData::ArcadeMission.reset();
    }
  }
  if (GameData::ArcadeMission) _mission = GameData::ArcadeMission->Prefab;
  if (eng::GameObject* music = GetGameObject()->Find("GameMusic"))
    gameMusic_ = music->GetComponent<eng::AudioSource>();
  if (eng::GameObject* fx = NitroFx.Get()) fx->SetActive(false);
  if (eng::GameObject* fx = RainFx.Get()) fx->SetActive(false);
  RainView::SetRainFx(RainFx.Get());
}

bool GameContext::HasScreenTemplate(const std::string& name) const {
  if (!PrefabFolder.empty() && eng::Resources::FindFile(PrefabFolder + "/" + name, ".prefab"))
    return true;
  return eng::Resources::FindFile(res_path::In(res_path::kScreens, name), ".prefab").has_value();
}

void GameContext::Start() {
  if (redirected_) return;
  auto* curve = GetGameObject()->AddComponent<eng::WorldBend>();
  if (eng::GameObject* pivot = PivotPoint.Get()) curve->pivot = pivot->Position();

  // The controller exists before the start screen is shown, so the HUD finds
  // it (and hands it its bonus panel) when it is created.
  const bool mission = !_mission.empty();
  if (!DataLoader::IsArcade() || GameData::LevelData()) {
    road_ = std::make_unique<RoadController>(curve, this);
  } else if (ArcadeControllerFactory) {
    road_ = ArcadeControllerFactory(*this, curve, mission);
  }
  if (!road_) {
    Helper::LogWarning("run: no arcade controller; the arcade run plays the endless level");
    road_ = std::make_unique<RoadController>(curve, this);
  }

  // The road is set up before the HUD shows: its start countdown hides the
  // flyer that the set-up shows.
  LoadRoad();
  if (!HasScreenTemplate("game"))
    Helper::LogError("run: no HUD screen \"game\"; the run cannot be played");
  ScreenManager::Start();
  SwitchMusic(true);
}

std::optional<LevelModel> GameContext::EndlessLevel() const {
  eng::JSONNode node = ResStorage::GetJson(kEndlessLevel);
  if (!node.IsObject()) return std::nullopt;
  LevelModel level;
  level.Name = "endless";
  if (!level.Load(node)) {
    Helper::LogError(std::string(kEndlessLevel) + ": a distance is not a finite number");
    return std::nullopt;
  }
  return level;
}

void GameContext::LoadRoad() {
  if (!Level) {
    if (const LevelModel* data = GameData::LevelData()) {
      Level = *data;
    } else if (!GameData::IsSurvive && !_mission.empty()) {
      LevelModel course;
      course.Siding = "arcade";
      course.Dist = 1910;
      course.Daytime = 12;
      Level = course;
    } else if (!GameData::IsSurvive && DataLoader::IsArcade() && !_block.empty()) {
      eng::JSONNode node = ResStorage::GetJson(_block);
      if (node.IsObject()) {
        LevelModel level;
        level.Name = "arcade";
        if (level.Load(node))
          Level = level;
        else
          Helper::LogError(_block + ": a distance is not a finite number");
      }
    }
    if (!Level) {
      // Endless survival has no level of its own: it flies the long endless
      // level. So does any run whose selection names no level.
      if (!GameData::IsSurvive)
        Helper::LogWarning("run: the selection names no level (set " +
                           std::to_string(GameData::Set) + ", level " +
                           std::to_string(GameData::Level) + "); flying " + kEndlessLevel);
      Level = EndlessLevel();
    }
    if (!Level) {
      Helper::LogError(std::string("run: no level to fly (") + kEndlessLevel + " is missing)");
      return;
    }
  }
  road_->Setup(*Level, CurrentFlyer());
}

IRunHud* GameContext::Hud() {
  if (!game_)
    for (const auto& screen : Screens())
      if (GuiScreen* g = screen.Get(); g && g->Name() == "game") game_ = g;
  GuiScreen* g = game_.Get();
  if (!g) return nullptr;
  if (game_.GetHandle() != hudOf_) {
    hud_ = dynamic_cast<IRunHud*>(g);
    hudOf_ = game_.GetHandle();
  }
  return hud_;
}

void GameContext::Update() {
  eng::Time::SetTimeScale(TimeScale);
  const float dt = eng::Time::DeltaTime();
  if (!road_) return;
  GuiScreen* cur = CurScreen();
  const bool hudUp = cur && cur->Name() == "game" && cur->Visible();
  IRunHud* hud = Hud();
  // The HUD reads the player's input and scores the last frame's dodges
  // before the run moves, every frame its object is active.
  if (hud && game_->GetGameObject()->ActiveInHierarchy()) hud->HudUpdate(dt);
  if (hudUp && hud && !hud->IsPause()) road_->DoUpdate(dt);
}

void GameContext::OnApplicationPause(bool paused) {
  (void)paused;
  if (game_ && game_->Visible())
    if (IRunHud* hud = Hud()) hud->ShowPause();
}

void GameContext::LoseGame() {
  // The run's task progress lives in the player model: it is kept whatever
  // the player does next (continue, restart, leave or quit).
  Saver::DoSave();
  if (OnRunEnded) OnRunEnded(false);
  if (IRunHud* hud = Hud()) {
    hud->ShowLose();
    return;
  }
  Helper::LogError("run: the flyer crashed with no HUD to show the lose popup");
}

void GameContext::GameFinish() {
  if (!road_ || !road_->IsRunning()) return;  // one end per run
  road_->GameOver();
  BeeController::Nitro = false;
  if (GuiScreen* hud = game_.Get()) hud->SetVisible(false);

  int scores = 0;
  if (const LevelModel* level = GameData::LevelData(); level && DataStorage::Player) {
    PlayerModel& player = *DataStorage::Player;
    AchievController& achiev = road_->Achiev();
    scores = CurScores;
    // A first result has nothing to beat: comparing with an empty record's 0
    // would store 0 for every smaller-is-better goal.
    const LevelScores* had = player.FindScores(level->Name);
    const float stored = had ? AchievController::GetBest(level->Achiev, achiev.Value(), had->Achiev)
                             : achiev.Value();
    for (UserTask& task : player.Tasks) {
      if (task.Type == TaskType::NoBreak && !achiev.BreakUsed())
        task.Progress += 1;
      else if (task.Type == TaskType::TakeScores)
        task.Progress += scores;
    }
    player.SaveScores(level->Name, scores, stored,
                      achiev.IsComplete(static_cast<float>(level->AchievVal)),
                      GameData::ContinueCounter, GameData::TakedCoins, 0);
  }
  Saver::DoSave();
  if (OnRunEnded) OnRunEnded(true);

  std::string screen, command;
  if (GameData::ArcadeTask)
    screen = command = "task_end";
  else if (GameData::ArcadeMission)
    screen = command = "mission_end";
  else {
    screen = "end_win";
    command = "end_win  " + std::to_string(scores);
  }
  if (HasScreenTemplate(screen)) {
    SwitchScreen(command);
  } else {
    // A damaged installation: the result is stored, the player is not stuck.
    Helper::LogError("run: finished; the result screen \"" + screen +
                     "\" is missing, back to the menu");
    InterimContext::LoadScene("menu");
  }
}

void GameContext::OnDestroy() {
  // Leaving a run midway (menu, quit) keeps what it counted so far.
  if (road_ && road_->IsRunning() && DataStorage::Player) Saver::DoSave();
  if (Instance == this) Instance = nullptr;
  ScreenManager::OnDestroy();
}

bool GameContext::IsSoundOn() { return SoundOptionOn(); }

void GameContext::SwitchMusic(bool game) { SwitchSceneMusic(gameMusic_.Get(), game); }

void GameContext::ResetForTests() {
  Instance = nullptr;
  OnRunEnded = nullptr;
  ArcadeControllerFactory = nullptr;
}

void RegisterGameContextComponents() { eng::ComponentRegistry::Register<GameContext>(); }

const eng::ResetEntry kGameContextReset{"run.game_context", reset_layer::kRun,
                                        &GameContext::ResetForTests};

}  // namespace kelvo
