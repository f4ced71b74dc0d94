#pragma once
// The enumerations shared by the whole game. Data files and the save file name
// their members as text (compared without regard to case); the numbers are the
// in-memory values and never leave the process.
#include <array>
#include <string_view>

#include "app/run_mode.hpp"
#include "platform/json/enum_names.hpp"

namespace kelvo {

/// Survival task kinds. Last counts the kinds and is never in the data.
enum class TaskType {
  None,
  NoBreak,
  TakeScores,
  TakeCoins,
  DodgeScores,
  DodgeBike,
  DodgeCar,
  DodgeBus,
  UseHelmet,
  UseUmbrella,
  UseNitro,
  Last
};

enum class ArcadeTaskType {
  None,
  TakeCoins,
  UseUmbrella,
  UseHelmet,
  MotoGlass,
  BusGlass,
  CarGlass,
  DodgeBike,
  DodgeBus,
  DodgeCar,
  DodgeScores,
  NoBreak,
  DontUseUmbrella,
  InTurbulence,
  MaxVel,
  MinTime,
  OutTurbulence,
  TakeScores,
  UseNitro
};

/// Vehicles and pickups of the road (the "type" of a params/cars entry).
enum class CarType {
  Default,
  Bike,
  Car,
  Bus,
  Muha,
  Coin,
  Helmet,
  Umbrella,
  Special,
  Nitro,
  Break,
  X2,
  Star
};

/// A survival level's own achievement.
enum class AchievType {
  Dodge,
  Nobrakes,
  Nitro,
  Motoglass,
  Busglass,
  Carglass,
  Maxvel,
  Noturbulent,
  Noumbrella,
  NoElectro
};

/// The four achievement ladders.
enum class AchieveType { LevelCount, StarCount, EndlessCount, VideoCount };

enum class ResType { None, Coin, Jem, Video };

/// Where a payment or reward happens.
enum class ResPlace {
  Store,
  Stars,
  Race,
  Survive,
  Continue,
  Bug,
  Ads,
  Equip,
  Task,
  Upgrade,
  EndAds
};

/// Bonus kinds. Last counts the kinds and is never in the data.
enum class BonusType { Any, Coin, Helmet, Magnet, X2, Umbrella, Nitro, Break, Star, Last };

enum class InOut { Any, In, Out };

/// Equipment offered before a run.
enum class Equip { None, Helmet, Umbrella, Overall };

/// Direction the world bends towards.
enum class BendDir { North, NorthEast, SouthEast, South, SouthWest, NorthWest, Random };

/// The offers of the lose popup.
enum class LooseItemType { ContinueMoney, ContinueJems, ContinueAd, Restart };

/// The flyer's hit boxes.
enum class BeeColliderType { None, Dead, Min, Normal, Max };

/// How a flyer is paid for (a flyer file's "price_type" number).
enum class BUG_BUY_TYPE { Free = 0, Coins = 1, Jems = 2, Video = 3, Endless = 4 };

}  // namespace kelvo

template <>
struct eng::EnumNames<kelvo::TaskType> {
  static constexpr std::array<std::string_view, 12> names = {
      "None",     "NoBreak",  "TakeScores", "TakeCoins",   "DodgeScores", "DodgeBike",
      "DodgeCar", "DodgeBus", "UseHelmet",  "UseUmbrella", "UseNitro",    "Last"};
};

template <>
struct eng::EnumNames<kelvo::ArcadeTaskType> {
  static constexpr std::array<std::string_view, 19> names = {
      "None",        "TakeCoins",     "UseUmbrella",     "UseHelmet",    "MotoGlass",
      "BusGlass",    "CarGlass",      "DodgeBike",       "DodgeBus",     "DodgeCar",
      "DodgeScores", "NoBreak",       "DontUseUmbrella", "InTurbulence", "MaxVel",
      "MinTime",     "OutTurbulence", "TakeScores",      "UseNitro"};
};

template <>
struct eng::EnumNames<kelvo::CarType> {
  static constexpr std::array<std::string_view, 13> names = {
      "Default",  "Bike",    "Car",   "Bus",   "Muha", "Coin", "Helmet",
      "Umbrella", "Special", "Nitro", "Break", "X2",   "Star"};
};

template <>
struct eng::EnumNames<kelvo::AchievType> {
  static constexpr std::array<std::string_view, 10> names = {
      "Dodge",    "Nobrakes", "Nitro",       "Motoglass",  "Busglass",
      "Carglass", "Maxvel",   "Noturbulent", "Noumbrella", "NoElectro"};
};

template <>
struct eng::EnumNames<kelvo::AchieveType> {
  static constexpr std::array<std::string_view, 4> names = {"LevelCount", "StarCount",
                                                            "EndlessCount", "VideoCount"};
};

template <>
struct eng::EnumNames<kelvo::ResType> {
  static constexpr std::array<std::string_view, 4> names = {"None", "Coin", "Jem", "Video"};
};

template <>
struct eng::EnumNames<kelvo::ResPlace> {
  static constexpr std::array<std::string_view, 11> names = {
      "Store", "Stars", "Race", "Survive", "Continue", "Bug",
      "Ads",   "Equip", "Task", "Upgrade", "EndAds"};
};

template <>
struct eng::EnumNames<kelvo::BonusType> {
  static constexpr std::array<std::string_view, 10> names = {
      "Any", "Coin", "Helmet", "Magnet", "X2", "Umbrella", "Nitro", "Break", "Star", "Last"};
};

template <>
struct eng::EnumNames<kelvo::InOut> {
  static constexpr std::array<std::string_view, 3> names = {"Any", "In", "Out"};
};

template <>
struct eng::EnumNames<kelvo::Equip> {
  static constexpr std::array<std::string_view, 4> names = {"None", "Helmet", "Umbrella",
                                                            "Overall"};
};

template <>
struct eng::EnumNames<kelvo::BendDir> {
  static constexpr std::array<std::string_view, 7> names = {
      "North", "NorthEast", "SouthEast", "South", "SouthWest", "NorthWest", "Random"};
};

template <>
struct eng::EnumNames<kelvo::LooseItemType> {
  static constexpr std::array<std::string_view, 4> names = {"ContinueMoney", "ContinueJems",
                                                            "ContinueAd", "Restart"};
};

template <>
struct eng::EnumNames<kelvo::BeeColliderType> {
  static constexpr std::array<std::string_view, 5> names = {"None", "Dead", "Min", "Normal", "Max"};
};

template <>
struct eng::EnumNames<kelvo::BUG_BUY_TYPE> {
  static constexpr std::array<std::string_view, 5> names = {"Free", "Coins", "Jems", "Video",
                                                            "Endless"};
};
