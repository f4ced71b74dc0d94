#pragma once
// The road catalogue (params/cars): every vehicle and pickup template the
// road content can place, by name and by kind.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/enums.hpp"
#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

struct CarModel {
  std::string Name;    // unique key
  std::string Prefab;  // template name under cars/
  CarType Type = CarType::Default;

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("name", &CarModel::Name), Field("prefab", &CarModel::Prefab),
                      Field("type", &CarModel::Type)};
  }
  /// Replaces every field from a params/cars entry.
  void Load(const eng::JSONNode& node);
};

class CarStorage {
 public:
  /// By name; a later entry with the same name replaces the earlier.
  static std::map<std::string, CarModel, std::less<>> Data;
  /// By kind, each list in file order.
  static std::map<CarType, std::vector<CarModel>> Cars;

  /// Reads params/cars (a JSON array).
  static void Load();
  static void Load(const eng::JSONNode& array);
  /// A uniformly chosen model of `type`; null when the catalogue has none.
  static const CarModel* GetRandom(CarType type);
  /// The model named `name`, or null.
  static const CarModel* Find(std::string_view name);
  static void ResetForTests();
};

}  // namespace kelvo
