/*
 * Reads a flyer record from JSON and reaches its tunable floats by key, with the getter, the
 * setter and the name test all sharing one lookup over FlyerModel::TunableFields().
 */
#include "data/flyers.hpp"

#include <tuple>

namespace kelvo {

namespace {

// Calls `fn` with the tunable parameter named `param`; false when none is.
template <class Model, class Fn>
bool WithParam(Model& m, std::string_view param, Fn fn) {
  bool found = false;
  // The fold compares the key with the fields in order, and `found` keeps `fn` from running again
  // after a match.
  std::apply(
      [&](const auto&... f) {
        ((!found && f.name == param ? (fn(f.access(m)), found = true) : false), ...);
      },
      FlyerModel::TunableFields());
  return found;
}

}  // namespace

void FlyerModel::Load(const eng::JSONNode& node) {
  eng::LoadContext ctx{"params/" + id, "flyer"};
  eng::ReadRecord(*this, node, ctx);
}

float FlyerModel::GetParamVal(std::string_view param) const {
  float v = 0.0f;
  WithParam(*this, param, [&](const float& f) { v = f; });
  return v;
}

void FlyerModel::SetParamVal(std::string_view param, float value) {
  WithParam(*this, param, [&](float& f) { f = value; });
}

bool FlyerModel::IsParamName(std::string_view param) {
  // The lookup needs an object to bind the fields to, so one default flyer serves all calls.
  static const FlyerModel probe;
  return WithParam(probe, param, [](const float&) {});
}

}  // namespace kelvo
