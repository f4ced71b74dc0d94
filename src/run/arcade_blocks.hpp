#pragma once
// The pieces of the endless arcade road and where they come from. A piece
// (ArcadeBlockView) is an environment piece or a gameplay block with marker
// points for coins and bonuses; pieces are kept in weighted sets
// (ArcadeBlockSet) under one storage per arcade scene (ArcadeBlockStorage),
// which hands them out in a fixed progression that loops and tightens.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/game_component.hpp"
#include "data/enums.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace kelvo {

class BonusPointView;

/// The integer draws of the arcade road (lower bound inclusive, upper
/// exclusive). A test may put its own draws in place of the random ones.
struct ArcadeRandom {
  static int Range(int lo, int hi);
  static std::function<int(int lo, int hi)> Override;
};

/// A Catmull-Rom segment through four points; coins are laid along it.
class Spline {
 public:
  void SetPoint(int index, eng::Vec3 pos);
  /// The point at t (0..1) between the second and the third point.
  eng::Vec3 GetHermite(float t) const;

 private:
  std::array<eng::Vec3, 4> points_{};
};

/// One piece of the arcade road.
class ArcadeBlockView : public eng::ComponentT<ArcadeBlockView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ArcadeBlockView";
  int _weight = 10;  ///< chance of the piece against the others of its set
  int _score = 50;   ///< points when the piece passes the flyer
  static auto Fields() {
    return std::tuple{eng::Field("_weight", &ArcadeBlockView::_weight),
                      eng::Field("_score", &ArcadeBlockView::_score)};
  }

  int Weight() const { return _weight; }
  int Score() const { return _score; }
  /// World position along the road; setting it changes only that coordinate.
  float Pos() const;
  void SetPos(float z);

  /// A marker of the piece's entry side (In or Any) that accepts `bonus`,
  /// drawn by the two-pass chance rule; null when none is chosen.
  BonusPointView* GetRandomInPoint(BonusType bonus);
  /// The same among the markers of its exit side (Out or Any).
  BonusPointView* GetRandomOutPoint(BonusType bonus);
  std::size_t InPointCount();
  std::size_t OutPointCount();

  void Awake() override;

 private:
  void GatherPoints();
  bool gathered_ = false;
  std::vector<eng::Ref<BonusPointView>> inPoints_, outPoints_;
};

/// A weighted set of piece templates (its children) with a pool of
/// instances per template.
class ArcadeBlockSet : public eng::ComponentT<ArcadeBlockSet, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ArcadeBlockSet";
  int _count = 5;          ///< blocks to give before the progression moves on
  bool _infinity = false;  ///< the set takes part in the looping phase
  static auto Fields() {
    return std::tuple{eng::Field("_count", &ArcadeBlockSet::_count),
                      eng::Field("_infinity", &ArcadeBlockSet::_infinity)};
  }

  int Count() const { return _count; }
  bool Infinity() const { return _infinity; }
  /// Sum of the templates' weights.
  int Weights();
  std::size_t TemplateCount();
  ArcadeBlockView* Template(std::size_t i);

  /// An instance of a template chosen by weight, shown. With every weight 0,
  /// an instance of the first template, not shown; null without templates.
  ArcadeBlockView* GetBlock();
  /// The first hidden instance of `sample`, or a new copy of it at the
  /// scene root, at the origin (hidden like its template).
  ArcadeBlockView* GetBlock(ArcadeBlockView* sample);
  /// Instances made so far, over all templates.
  std::size_t InstanceCount() const;
  /// Makes one more hidden instance of the first template whose pool is
  /// below its share (by weight, with room to spare) of `onRoad` pieces of
  /// this set at once; false when every pool has its share.
  bool WarmUp(int onRoad);

  /// Gathers the templates among the children (once; Awake calls it too).
  void Init();
  void Awake() override;

 private:
  struct Pool {
    eng::Ref<ArcadeBlockView> sample;
    std::vector<eng::Ref<ArcadeBlockView>> items;
  };
  bool inited_ = false;
  std::vector<Pool> blocks_;
  int weights_ = 0;
};

/// The sets of one arcade scene. Set 0 (the smallest name) holds the
/// environment pieces; the gameplay progression runs from set 1 on, then
/// loops over the sets flagged `_infinity`, each wrap tightening the road.
class ArcadeBlockStorage : public eng::ComponentT<ArcadeBlockStorage, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ArcadeBlockStorage";
  /// Text resource listing the set files to build as children; empty keeps
  /// the sets already among the children.
  std::string _data;
  static auto Fields() { return std::tuple{eng::Field("_data", &ArcadeBlockStorage::_data)}; }

  /// The storage of the live arcade scene (null without one).
  static ArcadeBlockStorage* Instance();
  /// An environment piece (set 0), shown; a plain piece without markers when
  /// the scene has no environment set.
  static ArcadeBlockView* GetRandomEnv();
  /// The next block of the progression, shown; null when nothing loops.
  static ArcadeBlockView* GetBlock();
  /// Rewinds the progression to set 1; the wrap count stays.
  static void Reset();
  /// Times the progression has wrapped.
  static int Circle();
  /// Grows one pool by one instance toward what the tightest road needs at
  /// once (`envOnRoad` environment pieces, `blocksOnRoad` blocks of one
  /// looping set), so that the road at its densest finds its pieces pooled;
  /// false once nothing is left to grow.
  static bool WarmUp(int envOnRoad, int blocksOnRoad);

  std::size_t SetCount() const { return sets_.size(); }
  ArcadeBlockSet* Set(std::size_t i) const { return sets_[i].Get(); }
  std::size_t InfinityCount() const { return infinity_.size(); }
  int CurSet() const { return curSet_; }
  int CurCount() const { return curCount_; }

  /// Builds the sets of `_data` (when set) and gathers every usable set
  /// among the children; Awake calls it, a test may call it at once.
  void Init();
  void Awake() override;
  void OnDestroy() override;
  static void ResetForTests();

 private:
  ArcadeBlockView* NextBlock();
  ArcadeBlockView* Env();
  void BuildFromData();
  ArcadeBlockSet* PlainSet();

  bool inited_ = false;
  std::vector<eng::Ref<ArcadeBlockSet>> sets_;
  std::vector<eng::Ref<ArcadeBlockSet>> infinity_;
  eng::Ref<ArcadeBlockSet> plain_;
  int curSet_ = 1;
  int curInfSet_ = 0;
  int curCount_ = 0;
  int circle_ = 0;
};

void RegisterArcadeBlockComponents();

}  // namespace kelvo
