#include "data/flyers.hpp"

#include <array>

namespace kelvo {

namespace {

struct ParamField {
  std::string_view name;
  float FlyerModel::*field;
};

constexpr std::array<ParamField, 11> kParams = {{
    {"start_speed", &FlyerModel::start_speed},
    {"max_speed", &FlyerModel::max_speed},
    {"min_speed", &FlyerModel::min_speed},
    {"acc", &FlyerModel::acc},
    {"acc_break", &FlyerModel::acc_break},
    {"nitro", &FlyerModel::nitro},
    {"dodge_score", &FlyerModel::dodge_score},
    {"rain_handling", &FlyerModel::rain_handling},
    {"umbrella_handling", &FlyerModel::umbrella_handling},
    {"handling", &FlyerModel::handling},
    {"turbulent", &FlyerModel::turbulent},
}};

const ParamField* FindParam(std::string_view name) {
  for (const ParamField& p : kParams)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace

UpFlyerParam UpFlyerParam::FromJson(const eng::JSONNode& node) {
  UpFlyerParam u;
  u.param = node.GetString("param", "");
  u.count = node.GetInt("count", 0);
  u.step = node.GetFloat("step", 0.0f);
  return u;
}

void FlyerModel::Load(const eng::JSONNode& node) {
  prefab = node.GetString("prefab", "");
  name = node.GetString("name", "");
  for (const ParamField& p : kParams) this->*p.field = node.GetFloat(p.name, 0.0f);
  zero_score_speed = node.GetFloat("zero_score_speed", 0.0f);
  price_type = node.GetInt("price_type", 0);
  price = node.GetInt("price", 0);
  ups = node.GetList<UpFlyerParam>("ups", UpFlyerParam::FromJson);
}

float FlyerModel::GetParamVal(std::string_view param) const {
  const ParamField* p = FindParam(param);
  return p ? this->*p->field : 0.0f;
}

void FlyerModel::SetParamVal(std::string_view param, float value) {
  if (const ParamField* p = FindParam(param)) this->*p->field = value;
}

bool FlyerModel::IsParamName(std::string_view param) { return FindParam(param) != nullptr; }

}  // namespace kelvo
