#pragma once
// The flyer catalogue records: one params/<id> file per flyer. The models in
// DataStorage::Bugs also carry the upgrades of owned flyers (added by the
// player model), so their parameters are the upgraded values.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// One upgradable parameter of a flyer.
struct UpFlyerParam {
  std::string param;  // a parameter name of FlyerModel::GetParamVal
  int count = 0;      // upgrade levels
  float step = 0.0f;  // gain per level

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("param", &UpFlyerParam::param), Field("count", &UpFlyerParam::count),
                      Field("step", &UpFlyerParam::step)};
  }
};

class FlyerModel {
 public:
  // Field names are the keys of the flyer's file.
  std::string id;      // a DataStorage::Flyers entry, set by the loader
  std::string prefab;  // the flyer's template
  std::string name;    // language key of the flyer's name
  float start_speed = 0, max_speed = 0, min_speed = 0;
  float zero_score_speed = 0;  // speed points above it; the loader sets max_speed - 1
  float acc = 0, acc_break = 0, nitro = 0;
  float dodge_score = 0;
  float rain_handling = 0, umbrella_handling = 0, handling = 0, turbulent = 0;
  int price_type = 0;  // a BUG_BUY_TYPE value
  int price = 0;       // coins, jems, or watched videos for Video
  std::vector<UpFlyerParam> ups;

  /// The eleven parameters an upgrade can raise, by their keys.
  static auto TunableFields() {
    using eng::Field;
    using F = FlyerModel;
    return std::tuple{Field("start_speed", &F::start_speed),
                      Field("max_speed", &F::max_speed),
                      Field("min_speed", &F::min_speed),
                      Field("acc", &F::acc),
                      Field("acc_break", &F::acc_break),
                      Field("nitro", &F::nitro),
                      Field("dodge_score", &F::dodge_score),
                      Field("rain_handling", &F::rain_handling),
                      Field("umbrella_handling", &F::umbrella_handling),
                      Field("handling", &F::handling),
                      Field("turbulent", &F::turbulent)};
  }
  /// Every key of the flyer's file (id is set by the loader, not read).
  static auto Fields() {
    using eng::Field;
    using F = FlyerModel;
    return std::tuple_cat(std::tuple{Field("prefab", &F::prefab), Field("name", &F::name),
                                     Field("zero_score_speed", &F::zero_score_speed),
                                     Field("price_type", &F::price_type), Field("price", &F::price),
                                     Field("ups", &F::ups)},
                          TunableFields());
  }

  /// Replaces every field from a flyer file object (absent numbers 0, texts
  /// empty, ups empty). `id` is kept.
  void Load(const eng::JSONNode& node);

  /// One of the eleven tunable parameters by its key ("max_speed", "acc", ...);
  /// 0 for any other name.
  float GetParamVal(std::string_view param) const;
  /// Sets a tunable parameter; any other name changes nothing.
  void SetParamVal(std::string_view param, float value);
  /// Whether `param` names a tunable parameter.
  static bool IsParamName(std::string_view param);
};

}  // namespace kelvo
