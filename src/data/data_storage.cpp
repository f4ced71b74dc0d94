/*
 * Keeps the configuration, the player and the options in static members and fills them in numbered
 * steps, run with pauses by the Load routine or in one go by LoadAll. The order of steps matters:
 * the save is read after the arcade tasks, and the free flyer is found one step before it is given
 * out. IsLoaded turns true in the last step, which start-up code can watch through a hook. A
 * file-local record owns the player and options; the public pointers only refer to it.
 */
#include "data/data_storage.hpp"

#include <memory>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/options.hpp"
#include "app/saver.hpp"
#include "app/state_layers.hpp"
#include "data/cars.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"

namespace kelvo {

bool DataStorage::IsLoaded = false;
PlayerModel* DataStorage::Player = nullptr;
Options* DataStorage::Options = nullptr;
ParamsModel DataStorage::Params;
std::vector<std::shared_ptr<OtherGame>> DataStorage::OtherGames;
std::map<std::string, FlyerModel, std::less<>> DataStorage::Bugs;
std::vector<InappProduct> DataStorage::Inapps;
std::function<void(std::shared_ptr<OtherGame>, eng::Component*)> DataStorage::FetchOtherGameIcon;

namespace {

struct Owned {
  std::unique_ptr<PlayerModel> player;
  std::unique_ptr<::kelvo::Options> options;
  std::string freeFlyer;  // found by step 8, used by step 9
};

// Made on first use, so it doesn't depend on the order in which static objects are initialised.
Owned& State() {
  static Owned owned;
  return owned;
}

}  // namespace

// Later calls only set the two pointers again, so every loading entry point can call it first.
void DataStorage::Init() {
  // Kept once made: the save store holds pointers to its wanters.
  auto& s = State();
  if (!s.player) s.player = std::make_unique<PlayerModel>();
  // Qualified because inside the class plain `Options` names the static pointer, not the type.
  if (!s.options) s.options = std::make_unique<::kelvo::Options>();
  Player = s.player.get();
  Options = s.options.get();
}

// The pauses add up to about 1.1 s of game time. The last one follows step 11, so IsLoaded is
// already true before the routine ends.
eng::Routine DataStorage::Load() {
  Init();
  for (int step = 1; step <= kLoadSteps; ++step) {
    LoadStep(step);
    co_await eng::WaitForSeconds(0.1f);
  }
}

void DataStorage::LoadAll() {
  Init();
  for (int step = 1; step <= kLoadSteps; ++step) LoadStep(step);
}

void DataStorage::LoadStep(int step) {
  Init();
  switch (step) {
    case 1:
      Lang::Create()->Load();
      break;
    case 2:
      Params.Load();
      break;
    case 3:
      TasksStorage::Load();
      break;
    case 4: {
      Saver* saver = Saver::Create(false);
      // Both join the save store before it loads, and the player's tasks are updated only after
      // that.
      saver->AddWanter(Player);
      saver->AddWanter(Options);
      saver->Load();
      Player->UpdateTasks();
      break;
    }
    case 5:
      LevelStorage::Load();
      break;
    case 6:
      ALevelStorage::Load();
      break;
    case 7:
      CarStorage::Load();
      break;
    case 8:
      // Kept outside the call because step 9 is a separate call, with a pause in between when Load
      // runs the steps.
      State().freeFlyer = LoadFlyers();
      break;
    case 9: {
      const std::string& free = State().freeFlyer;
      // Only a player with no flyer gets the free one, so a save that has flyers is left alone; an
      // empty id means no free flyer was read.
      if (Player->Bugs.empty() && !free.empty()) Player->BuyBug(free);
      Player->UpdateParams();
      break;
    }
    case 10:
      LoadInappProducts();
      break;
    case 11:
      IsLoaded = true;
      break;
    default:
      Helper::LogError("DataStorage: no loading step " + std::to_string(step));
      break;
  }
}

// Goes through the flyers in shop order, so if bee0 and bug1 were both free, "bug1" would be
// returned.
std::string DataStorage::LoadFlyers() {
  Bugs.clear();
  std::string freeId;
  for (std::string_view id : Flyers) {
    const eng::JSONNode node =
        ResStorage::GetJson("params/" + std::string(id), eng::JSONKind::Object);
    if (node.IsNone()) continue;  // logged; the flyer is left out
    FlyerModel m;
    m.id = std::string(id);
    m.Load(node);
    // Must follow Load, which supplies max_speed: a top speed of 8 gives 7 here.
    m.zero_score_speed = m.max_speed - 1.0f;
    if (m.price_type == static_cast<int>(BUG_BUY_TYPE::Free)) freeId = m.id;
    Bugs.insert_or_assign(m.id, std::move(m));
  }
  return freeId;
}

void DataStorage::LoadOtherGames(const eng::JSONNode& array, eng::Component* host) {
  OtherGames.clear();
  for (const eng::JSONNode& e : array.Elements()) {
    if (!e.IsObject()) continue;
    auto game = std::make_shared<OtherGame>();
    eng::LoadContext ctx{"other games", "game"};
    eng::ReadRecord(*game, e, ctx);
    // Has to run before the push below, which moves `game` away and leaves it null.
    if (FetchOtherGameIcon) FetchOtherGameIcon(game, host);
    OtherGames.push_back(std::move(game));
  }
}

void DataStorage::LoadInappProducts() {
  // Assigning the whole list means a repeated step adds no duplicates, but pointers FindInapp
  // returned earlier no longer hold.
  Inapps = {
      {"adv_coins", ResType::Coin, 80, ResType::Video, 10},
      {"coins1", ResType::Coin, 300, ResType::Jem, 6},
      {"coins2", ResType::Coin, 1600, ResType::Jem, 30},
      {"coins3", ResType::Coin, 5500, ResType::Jem, 100},
      {"adv_jems", ResType::Jem, 2, ResType::Video, 5},
  };
}

const InappProduct* DataStorage::FindInapp(std::string_view sku) {
  for (const InappProduct& p : Inapps)
    if (p.Sku == sku) return &p;
  return nullptr;
}

// The pointer leads into the catalogue itself, so changes through it are seen by everyone, and it
// holds until LoadFlyers or the reset clears the map.
FlyerModel* DataStorage::GetBug(std::string_view id) {
  const auto it = Bugs.find(id);
  return it == Bugs.end() ? nullptr : &it->second;
}

// The index follows shop order from 0, so "bee1" gives 3.
int DataStorage::FlyerIndex(std::string_view id) {
  for (std::size_t i = 0; i < Flyers.size(); ++i)
    if (Flyers[i] == id) return static_cast<int>(i);
  return -1;
}

void DataStorage::InstallStartupHooks() {
  auto& hooks = StartupHooks::Get();
  hooks.startDataLoad = [](eng::Component& host) { host.StartRoutine(Load()); };
  hooks.dataLoaded = [] { return IsLoaded; };
  hooks.loadOtherGames = [](const eng::JSONNode& games, eng::Component& host) {
    LoadOtherGames(games, &host);
  };
}

// Player and Options stay null until the next Init makes fresh objects.
void DataStorage::ResetForTests() {
  auto& s = State();
  s.player.reset();
  s.options.reset();
  s.freeFlyer.clear();
  Player = nullptr;
  Options = nullptr;
  IsLoaded = false;
  Params = ParamsModel();
  OtherGames.clear();
  Bugs.clear();
  Inapps.clear();
  FetchOtherGameIcon = nullptr;
}

const eng::ResetEntry kStorageReset{"data.storage", reset_layer::kData,
                                    &DataStorage::ResetForTests};

}  // namespace kelvo
