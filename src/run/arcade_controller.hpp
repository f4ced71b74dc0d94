#pragma once
// The run controllers of the arcade scene. The endless run assembles its
// road while flying from the pieces of the block storage: three environment
// pieces and one gameplay block per step, coins laid in lines between the
// environment pieces' markers and a bonus at one of them now and then; each
// piece that passes the flyer scores. A mission flies one hand-made course.
#include <array>
#include <vector>

#include "run/runner_controller.hpp"

namespace kelvo {

class ArcadeBlockView;
class BlockView;
class CarView;

class ArcadeController : public RunnerController {
 public:
  /// Nominal spacing of the pieces.
  static constexpr int BlockDist = 20;
  /// The farthest piece is kept this far ahead.
  static constexpr float kAhead = 500;
  static constexpr int kMaxAddsPerFrame = 10;

  ArcadeController(eng::WorldBend* curve, GameContext* context);
  ~ArcadeController() override;

  void HideRoad() override;
  /// Lays three environment pieces and the next block `step` apart after the
  /// farthest piece, with coins and maybe a bonus on the environment pieces.
  void AddNewArcadeBlock();
  /// Zero or one line of five coins from one of `a`'s exit markers toward `b`.
  void SpawnRandomCoins(ArcadeBlockView* a, ArcadeBlockView* b);
  /// A shown coin or bonus view of `type` from its pool (null when the type
  /// has no template).
  CarView* GetBonus(BonusType type);
  /// Pieces passed in this run.
  int Blocks() const { return counter_; }

  std::size_t PieceCount() const { return arcades_.size(); }
  ArcadeBlockView* Piece(std::size_t i) const;
  /// Every coin and bonus view made so far, of one type (shown or not).
  const std::vector<eng::Ref<CarView>>& BonusPool(BonusType type) const;

 protected:
  void OnSetup() override;
  void OnUpdateCurves(float dt, float vel) override;

 private:
  void Place(ArcadeBlockView* piece, float pos);
  /// One more pooled piece or pickup toward the densest road's needs, one a frame.
  void WarmUp();
  /// The hidden template instance of a pickup kind, made on its first need.
  CarView* Sample(BonusType type);
  /// A new shown view of `type` in its pool.
  CarView* NewBonus(BonusType type);
  float LastPos() const;

  std::vector<eng::Ref<ArcadeBlockView>> arcades_;
  int counter_ = 0;
  std::array<eng::Ref<CarView>, static_cast<std::size_t>(BonusType::Last)> bonusSamples_{};
  std::array<std::vector<eng::Ref<CarView>>, static_cast<std::size_t>(BonusType::Last)>
      bonusPool_{};
  std::array<bool, static_cast<std::size_t>(BonusType::Last)> missing_{};
  bool warm_ = false;  // every pool has what the densest road needs
};

class ArcadeMissionController : public RunnerController {
 public:
  /// How near (in road units) a course's traffic block comes before it
  /// starts to drive toward the flyer; the course generator places traffic
  /// with the same figure.
  static constexpr float kTrafficWake = 200.0f;

  ArcadeMissionController(eng::WorldBend* curve, GameContext* context);
  ~ArcadeMissionController() override;

  /// Takes the course object (a copy of the mission's template).
  void SetView(eng::GameObject* course);
  eng::GameObject* View() const { return missionView_.Get(); }
  /// The traffic blocks of the course, which drive on their own.
  std::size_t TrafficCount() const { return traffic_.size(); }
  BlockView* Traffic(std::size_t i) const;
  /// The course's vehicles, obstacles and pickups, in course order.
  const std::vector<eng::Ref<CarView>>& CourseViews() const { return views_; }

 protected:
  void OnSetup() override;
  void OnUpdateCurves(float dt, float vel) override;

 private:
  eng::Ref<eng::GameObject> missionView_;
  std::vector<eng::Ref<BlockView>> traffic_;
  std::vector<eng::Ref<CarView>> views_;
};

}  // namespace kelvo
