#pragma once
// The static holder of all configuration, the player's progress and the
// options, and the start-up loading routine that fills it.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/enums.hpp"
#include "data/flyers.hpp"
#include "data/params.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/routine.hpp"
#include "platform/json/json_node.hpp"

namespace eng {
class Component;
struct Sprite;
}  // namespace eng

namespace kelvo {

class Lang;
class Options;
class PlayerModel;
class Saver;

/// One entry of the maker's other games.
struct OtherGame {
  std::shared_ptr<eng::Sprite> Icon;  // none until fetched
  std::string Url;                    // the game's store page
  std::string Name;
  std::string IconUrl;  // the picture address the icon is fetched from

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("url", &OtherGame::Url), Field("name", &OtherGame::Name),
                      Field("icon", &OtherGame::IconUrl)};
  }
};

class DataStorage {
 public:
  /// Seconds of pause after a bank video.
  static constexpr int TIMER_VIDEO_BANK = 300;
  /// Number of loading steps; Load() waits 0.1 s after each.
  static constexpr int kLoadSteps = 11;

  static bool IsLoaded;
  /// Created by Init (before loading starts); null until then.
  static PlayerModel* Player;
  static ::kelvo::Options* Options;
  static ParamsModel Params;
  /// Shared so that an icon fetch still running when the list is replaced
  /// writes into an entry nobody shows rather than into freed memory.
  static std::vector<std::shared_ptr<OtherGame>> OtherGames;
  /// The flyer catalogue by id.
  static std::map<std::string, FlyerModel, std::less<>> Bugs;
  static std::vector<InappProduct> Inapps;
  /// The nine flyers in shop order; an index into it names a flyer.
  static constexpr std::array<std::string_view, 9> Flyers = {
      "bee0", "bug0", "dragonfly0", "bee1", "bug1", "dragonfly1", "bee2", "bug2", "dragonfly2"};

  /// Starts the icon fetch of one other-games entry on `host` (set by the
  /// server layer; unset, icons stay empty).
  static std::function<void(std::shared_ptr<OtherGame> game, eng::Component* host)>
      FetchOtherGameIcon;

  /// Creates the player model and the options record, once.
  static void Init();
  /// The loading routine: Init, then LoadStep(1..kLoadSteps), waiting 0.1 s
  /// of game time after each step. Start it on the loader's component.
  static eng::Routine Load();
  /// Runs one step of loading (1 to kLoadSteps; Init first):
  ///  1 language table, 2 params/game, 3 arcade tasks, 4 save file with the
  ///  player and options, 5 levels, 6 missions, 7 cars, 8 flyers, 9 the free
  ///  flyer and owned upgrades, 10 bank offers, 11 IsLoaded.
  static void LoadStep(int step);
  /// Every step at once, without waits (tools, tests, benchmarks).
  static void LoadAll();

  /// Replaces OtherGames from an array of {"url","name","icon"} objects;
  /// elements that are not objects are skipped. Icon fetches start on `host`.
  static void LoadOtherGames(const eng::JSONNode& array, eng::Component* host = nullptr);
  static void LoadInappProducts();
  /// The bank offer with `sku`, or null.
  static const InappProduct* FindInapp(std::string_view sku);

  /// The catalogue model of a flyer, or null.
  static FlyerModel* GetBug(std::string_view id);
  /// Index of `id` in Flyers, or -1.
  static int FlyerIndex(std::string_view id);

  /// Reads the flyer files into Bugs; returns the id of the last free flyer
  /// ("" when none is free). A missing or damaged file is logged and the
  /// flyer left out.
  static std::string LoadFlyers();

  /// Plugs loading into start-up: the loader starts Load() on its component,
  /// waits for IsLoaded, and hands the other-games list to LoadOtherGames.
  static void InstallStartupHooks();

  /// Destroys the player model and options and empties the loaded records
  /// (one entry of the process reset; the save store, language table and
  /// catalogues reset themselves).
  static void ResetForTests();
};

}  // namespace kelvo
