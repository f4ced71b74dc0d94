/*
 * Reads the params/cars array into two static maps, one by name for lookups and one by type for
 * random picks, each with its own copy of the model. Entries lacking a name or template go into
 * neither. Load and the reset empty both maps, so pointers from Find and GetRandom must not be
 * kept across them.
 */
#include "data/cars.hpp"

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/random.hpp"

namespace kelvo {

std::map<std::string, CarModel, std::less<>> CarStorage::Data;
std::map<CarType, std::vector<CarModel>> CarStorage::Cars;

void CarModel::Load(const eng::JSONNode& node) {
  eng::LoadContext ctx{"params/cars", Name};
  eng::ReadRecord(*this, node, ctx);
}

void CarStorage::Load() { Load(ResStorage::GetJson("params/cars", eng::JSONKind::Array)); }

void CarStorage::Load(const eng::JSONNode& array) {
  Data.clear();
  Cars.clear();
  eng::LoadContext ctx{"params/cars", "cars"};
  std::vector<CarModel> read;
  eng::ReadValue(read, array, ctx);
  for (CarModel& m : read) {
    if (m.Name.empty() || m.Prefab.empty()) {
      // Nothing could place or find it.
      Helper::LogError("params/cars: entry without a name or template skipped");
      continue;
    }
    Cars[m.Type].push_back(m);
    // The move has to come after the copy into Cars, which still needs the full model.
    Data.insert_or_assign(m.Name, std::move(m));
  }
}

const CarModel* CarStorage::GetRandom(CarType type) {
  const auto it = Cars.find(type);
  if (it == Cars.end() || it->second.empty()) return nullptr;
  const auto& list = it->second;
  // Relies on an exclusive upper bound: three models give an index of 0, 1 or 2.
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
