#pragma once
// The run controller of survival levels and arcade tasks: the level's road is
// built whole at set-up from its blocks of traffic, the level's coins,
// helmets and umbrellas are spread over the pickup slots, and close passes
// are queued as dodges for the HUD.
#include <array>
#include <vector>

#include "run/runner_controller.hpp"

namespace kelvo {

class BlockView;

class RoadController : public RunnerController {
 public:
  /// Dodges kept for the HUD; the HUD drains them every frame.
  static constexpr std::size_t kDodgeQueue = 256;

  RoadController(eng::WorldBend* curve, GameContext* context);
  ~RoadController() override;

  float TakeDodge(float val, CarType car) override;
  std::pair<float, CarType> GetDodge() override;
  void CarsSoundPause(bool pause) override;
  void HideRoad() override;

  /// Hides every pickup slot of `type` over all blocks and shows `count`
  /// distinct random ones (all of them when there are fewer).
  void RandomizeBonus(CarType type, int count);
  std::size_t BlockCount() const { return blocks_.size(); }
  BlockView* Block(std::size_t i) const;
  std::size_t QueuedDodges() const { return dodgeCount_; }

 protected:
  void OnSetup() override;
  void OnUpdateCurves(float dt, float vel) override;

 private:
  void DestroyBlocks();
  std::vector<eng::Ref<BlockView>> blocks_;
  std::array<std::pair<float, CarType>, kDodgeQueue> dodges_{};
  std::size_t dodgeHead_ = 0, dodgeCount_ = 0;
};

}  // namespace kelvo
