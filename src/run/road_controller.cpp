/*
 * Builds a level's whole road of traffic blocks at set-up and moves it toward the flyer as the run
 * advances. The base controller drives it: its Setup calls HideRoad and then OnSetup, and its
 * frame step calls OnUpdateCurves with the flyer's speed. Dodges go the other way, pushed into a
 * ring buffer by TakeDodge and popped by GetDodge.
 */
#include "run/road_controller.hpp"

#include "app/helper.hpp"
#include "app/resource_paths.hpp"
#include "platform/core/random.hpp"
#include "run/traffic.hpp"

namespace kelvo {

using eng::GameObject;

RoadController::RoadController(eng::WorldBend* curve, GameContext* context)
    : RunnerController(curve, context) {
  EnvSpeed = 6;
}

RoadController::~RoadController() = default;

BlockView* RoadController::Block(std::size_t i) const {
  return i < blocks_.size() ? blocks_[i].Get() : nullptr;
}

void RoadController::DestroyBlocks() {
  // References whose block is already gone resolve to null and are skipped, and an empty list
  // makes a second call harmless.
  for (auto& r : blocks_)
    if (BlockView* b = r.Get()) {
      // Hidden now so the old road's boxes stop touching the flyer this frame.
      b->Go().SetActive(false);
      GameObject::Destroy(b->GetGameObject());
    }
  blocks_.clear();
}

void RoadController::HideRoad() {
  RunnerController::HideRoad();
  DestroyBlocks();
}

void RoadController::OnSetup() {
  dodgeHead_ = dodgeCount_ = 0;
  DestroyBlocks();
  const LevelModel& level = Level();
  blocks_.reserve(level.Blocks.size());
  for (const ObstacleData& entry : level.Blocks) {
    const std::string path = res_path::In(res_path::kBlocks, entry.prefab);
    GameObject* copy = Helper::Instantiate(path);
    BlockView* block = copy ? copy->GetComponent<BlockView>() : nullptr;
    // A bad entry is logged and left out while the rest of the road is still built, so BlockCount
    // may be lower than the level's number of blocks.
    if (!block) {
      Helper::LogError("Level " + level.Name +
                       ": block template missing or without a BlockView: " + path);
      if (copy) GameObject::Destroy(copy);
      continue;
    }
    copy->SetActive(true);
    copy->SetPosition(eng::Vec3{0, 0, entry.dist});
    blocks_.push_back(block);
  }
  // The bonuses need the finished blocks, since their slots are collected from them. The order of
  // the three calls fixes the order of random draws, so swapping them changes the road a given
  // seed produces.
  RandomizeBonus(CarType::Coin, level.CoinsCount);
  RandomizeBonus(CarType::Helmet, level.HelmetCount);
  RandomizeBonus(CarType::Umbrella, level.UmbrellaCount);
}

void RoadController::RandomizeBonus(CarType type, int count) {
  std::vector<ObstacleView*> slots;
  for (auto& r : blocks_)
    if (BlockView* b = r.Get()) b->GetObstacles(type, slots);
  const int total = static_cast<int>(slots.size());
  const int n = count < total ? count : total;
  for (int k = 0; k < n; ++k) {
    // A draw that hits a visible slot walks on to the next hidden one, wrapping at the end: with 5
    // slots and slot 4 taken, it tries 0. The walk ends only while a hidden slot remains, which is
    // why n is capped at total.
    int i = eng::Random::Range(0, total);
    while (slots[static_cast<std::size_t>(i)]->Visible()) i = (i + 1) % total;
    slots[static_cast<std::size_t>(i)]->SetVisible(true);
  }
}

void RoadController::OnUpdateCurves(float dt, float vel) {
  for (auto& r : blocks_)
    if (BlockView* b = r.Get()) b->DoUpdate(dt, vel);
}

// Returns the points of the dodge: with GetDodgeScores() at 50, a val of 0.5 gives 25 and adds
// 0.075 to the nitro tank.
float RoadController::TakeDodge(float val, CarType car) {
  CurNitro += 0.15f * val;  // clamped by the next frame's step
  if (dodgeCount_ == kDodgeQueue) {
    // The HUD drains the queue every frame; a full queue means nobody reads it.
    dodgeHead_ = (dodgeHead_ + 1) % kDodgeQueue;
    --dodgeCount_;
  }
  // The tail is derived from head and count: head 255 with one entry queued writes to slot 0.
  dodges_[(dodgeHead_ + dodgeCount_) % kDodgeQueue] = {val, car};
  ++dodgeCount_;
  return static_cast<float>(GetDodgeScores()) * val;
}

std::pair<float, CarType> RoadController::GetDodge() {
  if (dodgeCount_ == 0) return {-1.0f, CarType::Default};
  auto d = dodges_[dodgeHead_];
  dodgeHead_ = (dodgeHead_ + 1) % kDodgeQueue;
  --dodgeCount_;
  return d;
}

void RoadController::CarsSoundPause(bool pause) {
  RunnerController::CarsSoundPause(pause);
  for (auto& r : blocks_)
    if (BlockView* b = r.Get()) b->CarsSoundPause(pause);
}

}  // namespace kelvo
