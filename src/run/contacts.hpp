#pragma once
// The flyer's trigger boxes: the small "dead_box" (its body) and the larger
// "max_box" around it (how close a passing object came). Each box reports the
// objects that start and stop touching it to the flyer's view.
#include <functional>
#include <string_view>

#include "app/game_component.hpp"
#include "data/enums.hpp"

namespace kelvo {

/// Sits beside the BoxTrigger of one of the flyer's boxes.
class BeeCollider : public eng::ComponentT<BeeCollider, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BeeCollider";
  BeeColliderType _type = BeeColliderType::None;
  static auto Fields() { return std::tuple{eng::Field("_type", &BeeCollider::_type)}; }

  using Handler = std::function<void(BeeColliderType, eng::GameObject*)>;
  Handler OnCollide;
  Handler OnExit;
  BeeColliderType Type() const { return _type; }

  void OnTriggerEnter(eng::BoxTrigger& other) override;
  void OnTriggerExit(eng::BoxTrigger& other) override;
};

/// Names of the touched objects that are not vehicles.
bool IsNonVehicleName(std::string_view name);
/// The bonus a pickup's name gives (Any for names that give none).
BonusType BonusByName(std::string_view name);

}  // namespace kelvo
