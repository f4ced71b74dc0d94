#include "data/cars.hpp"

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/random.hpp"
#include "platform/res/resources.hpp"

namespace kelvo {

std::map<std::string, CarModel, std::less<>> CarStorage::Data;
std::map<CarType, std::vector<CarModel>> CarStorage::Cars;

void CarModel::Load(const eng::JSONNode& node) {
  Name = node.GetString("name", "");
  Prefab = node.GetString("prefab", "");
  Type = node.GetEnum("type", CarType::Default);
}

void CarStorage::Load() {
  const auto text = eng::Resources::LoadText("params/cars");
  if (!text) {
    Helper::LogError("Resource not found: params/cars");
    Load(eng::JSONNode());
    return;
  }
  std::string error;
  const eng::JSONNode node = eng::JSONNode::Parse(*text, &error);
  if (!node.IsArray()) Helper::LogError("params/cars is not a JSON array: " + error);
  Load(node);
}

void CarStorage::Load(const eng::JSONNode& array) {
  Data.clear();
  Cars.clear();
  for (const eng::JSONNode& e : array.Elements()) {
    CarModel m;
    m.Load(e);
    if (m.Name.empty() || m.Prefab.empty()) {
      // Nothing could place or find it.
      Helper::LogError("params/cars: entry without a name or template skipped");
      continue;
    }
    Cars[m.Type].push_back(m);
    Data.insert_or_assign(m.Name, std::move(m));
  }
}

const CarModel* CarStorage::GetRandom(CarType type) {
  const auto it = Cars.find(type);
  if (it == Cars.end() || it->second.empty()) return nullptr;
  const auto& list = it->second;
  return &list[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

const CarModel* CarStorage::Find(std::string_view name) {
  const auto it = Data.find(name);
  return it == Data.end() ? nullptr : &it->second;
}

void CarStorage::ResetForTests() {
  Data.clear();
  Cars.clear();
}

const eng::ResetEntry kCarsReset{"data.cars", reset_layer::kData, &CarStorage::ResetForTests};

}  // namespace kelvo
