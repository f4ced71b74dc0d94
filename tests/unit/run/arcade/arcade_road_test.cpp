// [Run][Arcade] the endless arcade road: block progression, marker draws,
// bonus placement, coin splines, the stick indicator and damaged block data.
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/helper.hpp"
#include "data/data_storage.hpp"
#include "platform/core/log.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/arcade_joystick.hpp"
#include "run/bonuses.hpp"
#include "run/run_components.hpp"
#include "run/run_controllers.hpp"
#include "run/traffic.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::GameObject;
using eng::Vec3;
using kelvo::ArcadeBlockSet;
using kelvo::ArcadeBlockStorage;
using kelvo::ArcadeBlockView;
using kelvo::ArcadeRandom;
using kelvo::BonusPointView;
using kelvo::BonusType;
using kelvo::InOut;

struct SetSpec {
  std::string name;
  int count = 5;
  bool infinity = false;
  std::vector<std::pair<std::string, int>> pieces;  // template name, weight
};

class ArcadeRoadTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kelvo::RegisterRunComponents();
    kelvo::RegisterRunControllerComponents();
  }

  // The next integer draws of the arcade road, in order; a draw past the
  // list gives the lower bound. Every draw's range is recorded.
  void Draws(std::vector<int> values) {
    draws_ = std::deque<int>(values.begin(), values.end());
    ranges_.clear();
    ArcadeRandom::Override = [this](int lo, int hi) {
      ranges_.emplace_back(lo, hi);
      if (draws_.empty()) return lo;
      const int v = draws_.front();
      draws_.pop_front();
      return v;
    };
  }
  int DrawsBelow(int hi) const {
    int n = 0;
    for (const auto& r : ranges_) n += r.second == hi;
    return n;
  }

  static ArcadeBlockView* Template(GameObject* set, const std::string& name, int weight) {
    GameObject* t = GameObject::Create(name, set);
    t->SetActive(false);
    auto* view = t->AddComponent<ArcadeBlockView>();
    view->_weight = weight;
    return view;
  }
  static void Marker(ArcadeBlockView* piece, BonusType type, InOut side, Vec3 pos) {
    GameObject* m = GameObject::Create("marker", piece->GetGameObject());
    m->SetLocalPosition(pos);
    auto* p = m->AddComponent<BonusPointView>();
    p->_type = type;
    p->_inOut = side;
  }
  // A storage with the sets given (in this child order), active at once.
  static ArcadeBlockStorage* MakeStorage(const std::vector<SetSpec>& sets) {
    GameObject* root = GameObject::Create("ArcadeBlockStorage");
    root->SetActive(false);
    for (const SetSpec& s : sets) {
      GameObject* holder = GameObject::Create(s.name, root);
      for (const auto& [name, weight] : s.pieces) Template(holder, name, weight);
      auto* set = holder->AddComponent<ArcadeBlockSet>();
      set->_count = s.count;
      set->_infinity = s.infinity;
    }
    auto* storage = root->AddComponent<ArcadeBlockStorage>();
    root->SetActive(true);
    return storage;
  }
  static std::string NextSets(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      ArcadeBlockView* b = ArcadeBlockStorage::GetBlock();
      out += b ? b->Name().substr(1) : "-";
      if (b) b->SetVisible(false);
    }
    return out;
  }

  std::deque<int> draws_;
  std::vector<std::pair<int, int>> ranges_;
};

TEST_F(ArcadeRoadTest, ProgressionGivesCountThenCountPlusOnePerSetThenLoops) {
  // Created out of order: the sets are taken by the number in their names.
  MakeStorage({{"3", 5, true, {{"s3", 10}}},
               {"0", 5, false, {{"s0", 10}}},
               {"2", 5, true, {{"s2", 10}}},
               {"1", 5, false, {{"s1", 10}}}});
  ASSERT_EQ(ArcadeBlockStorage::Instance()->SetCount(), 4u);
  // Blocks 1-5 from set 1, 6-11 from set 2, 12-17 from set 3.
  EXPECT_EQ(NextSets(17), "11111222222333333");
  EXPECT_EQ(ArcadeBlockStorage::Circle(), 0);
  // Past the last set: one wrap, then the looping sets in turn, in the order
  // they were found among the children (3 before 2).
  EXPECT_EQ(NextSets(12), "333332222223");
  EXPECT_EQ(ArcadeBlockStorage::Circle(), 2);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "circle 2"), 1);

  // A restart rewinds to set 1 but keeps the wraps (the road stays tight).
  ArcadeBlockStorage::Reset();
  EXPECT_EQ(NextSets(6), "111112");
  EXPECT_EQ(ArcadeBlockStorage::Circle(), 2);
  ArcadeBlockView* env = ArcadeBlockStorage::GetRandomEnv();
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env->Name(), "s0");
}

TEST_F(ArcadeRoadTest, WithoutLoopingSetsTheProgressionEndsAndTheRoadGoesOnPlain) {
  MakeStorage({{"0", 5, false, {{"s0", 10}}}, {"1", 2, false, {{"s1", 10}}}});
  EXPECT_EQ(NextSets(4), "11--");
  EXPECT_EQ(ArcadeBlockStorage::Circle(), 1);
}

TEST_F(ArcadeRoadTest, WeightedChoiceAndPooledInstances) {
  ArcadeBlockStorage* storage =
      MakeStorage({{"0", 5, false, {{"a", 1}, {"b", 0}, {"c", 3}}}, {"1", 5, false, {{"s1", 1}}}});
  ArcadeBlockSet* set = storage->Set(0);
  ASSERT_EQ(set->Weights(), 4);
  // The first template whose running sum passes the draw: 0 -> a, 1..3 -> c.
  const std::pair<int, const char*> cases[] = {{0, "a"}, {1, "c"}, {3, "c"}};
  for (const auto& [draw, name] : cases) {
    Draws({draw});
    ArcadeBlockView* b = set->GetBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), name) << "draw " << draw;
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->GetGameObject()->Parent(), nullptr);  // detached from the set
    b->SetVisible(false);
  }
  // Hidden instances are handed out again: "c" was made once.
  EXPECT_EQ(set->InstanceCount(), 2u);
}

TEST_F(ArcadeRoadTest, MarkerDrawsDoubleTheChanceEachPass) {
  ArcadeBlockSet* set = MakeStorage({{"0", 5, false, {{"p", 10}}}})->Set(0);
  ArcadeBlockView* sample = set->Template(0);
  Marker(sample, BonusType::Coin, InOut::Out, {-1, 1, -5});
  Marker(sample, BonusType::Coin, InOut::Any, {1, 1, -5});
  Marker(sample, BonusType::Helmet, InOut::In, {0, 1, -5});
  ArcadeBlockView* piece = set->GetBlock();
  ASSERT_NE(piece, nullptr);
  // Out side: two markers, both accept a coin: chance 50 on the first pass,
  // 100 on the second, where the first accepting marker is certain.
  struct Case {
    std::vector<int> draws;
    float x;        // the marker chosen
    int drawsUsed;  // one per accepting marker tried
  } cases[] = {{{50}, -1, 1}, {{51, 50}, 1, 2}, {{51, 51, 99}, -1, 3}, {{99, 99, 100}, -1, 3}};
  for (const Case& c : cases) {
    Draws(c.draws);
    BonusPointView* p = piece->GetRandomOutPoint(BonusType::Coin);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Go().LocalPosition().x, c.x) << "first draw " << c.draws[0];
    EXPECT_EQ(static_cast<int>(ranges_.size()), c.drawsUsed);
  }
  // In side: the coin marker counts for the chance (100 / 2) but draws only
  // for coins; a bonus no marker accepts draws nothing.
  Draws({51, 50});
  EXPECT_FLOAT_EQ(piece->GetRandomInPoint(BonusType::Helmet)->Go().LocalPosition().x, 0);
  Draws({});
  EXPECT_EQ(piece->GetRandomOutPoint(BonusType::Helmet), nullptr);
  EXPECT_TRUE(ranges_.empty());
}

TEST_F(ArcadeRoadTest, ManyMarkersStillEndTheDraw) {
  ArcadeBlockSet* set = MakeStorage({{"0", 5, false, {{"p", 10}}}})->Set(0);
  for (int i = 0; i < 150; ++i)
    Marker(set->Template(0), BonusType::Coin, InOut::Out, {0, 1, -0.1f * i});
  ArcadeBlockView* piece = set->GetBlock();
  // 100 / 150 would be a chance of 0 that doubling never raises.
  ArcadeRandom::Override = [](int, int hi) { return hi - 1; };
  EXPECT_NE(piece->GetRandomOutPoint(BonusType::Coin), nullptr);
}

TEST_F(ArcadeRoadTest, DrawnBonusWithoutAMarkerPlacesNothingAndIsNotDrawnAgain) {
  kelvo::DataStorage::Params.Load(
      eng::JSONNode::Parse(R"({"bonuses": [{"type": "Helmet", "duration": 10, "weight": 7}]})"));
  ArcadeBlockStorage* storage =
      MakeStorage({{"0", 5, false, {{"env", 10}}}, {"1", 5, false, {{"s1", 10}}}});
  // The environment piece offers coins only.
  Marker(storage->Set(0)->Template(0), BonusType::Coin, InOut::Any, {0, 1, -10});
  kelvo::ArcadeController road(nullptr, nullptr);
  Draws({});  // every draw at its lower bound: the bonus chance (0 < 50) is taken
  road.AddNewArcadeBlock();
  EXPECT_EQ(DrawsBelow(7), 1);  // one draw from the bonus table
  EXPECT_TRUE(road.BonusPool(BonusType::Helmet).empty());
  EXPECT_EQ(road.PieceCount(), 4u);  // three environment pieces and the block

  // The same draws place a helmet when the piece has a marker for it.
  ArcadeBlockStorage* helmets =
      MakeStorage({{"0", 5, false, {{"env", 10}}}, {"1", 5, false, {{"s1", 10}}}});
  Marker(helmets->Set(0)->Template(0), BonusType::Helmet, InOut::In, {2, 1, -10});
  kelvo::ArcadeController road2(nullptr, nullptr);
  Draws({});
  road2.AddNewArcadeBlock();
  ASSERT_EQ(road2.BonusPool(BonusType::Helmet).size(), 1u);
  const Vec3 at = road2.BonusPool(BonusType::Helmet)[0]->Position();
  EXPECT_FLOAT_EQ(at.x, 2);
  EXPECT_FLOAT_EQ(at.z, 30);  // the second environment piece, 40 on, 10 back
}

TEST_F(ArcadeRoadTest, HermiteRunsFromTheSecondPointToTheThird) {
  kelvo::Spline s;
  s.SetPoint(0, {0, 0, 0});
  s.SetPoint(1, {0, 0, 10});
  s.SetPoint(2, {10, 0, 20});
  s.SetPoint(3, {20, 0, 30});
  const Vec3 a = s.GetHermite(0), b = s.GetHermite(1), mid = s.GetHermite(0.5f);
  EXPECT_FLOAT_EQ(a.z, 10);
  EXPECT_FLOAT_EQ(b.x, 10);
  EXPECT_FLOAT_EQ(b.z, 20);
  // The tangents (P2 - P0) / 2 and (P3 - P1) / 2 pull the middle off the chord.
  EXPECT_FLOAT_EQ(mid.x, 4.375f);
  EXPECT_FLOAT_EQ(mid.z, 15);
}

TEST_F(ArcadeRoadTest, StickArrowsFollowTheAxes) {
  GameObject* root = GameObject::Create("joy");
  root->SetActive(false);
  for (const char* n : {"left_on", "right_on", "top_on", "down_on"})
    GameObject::Create(n, root)->AddComponent<eng::Image>();
  auto* joy = root->AddComponent<kelvo::ArcadeJoystickView>();
  root->SetActive(true);
  struct Case {
    float x, y;
    const char* lit;  // l r t d
  } cases[] = {
      {0, 0, "----"}, {0.0005f, -0.0005f, "----"}, {0, 1, "--t-"},     {0.3f, -1, "---d"},
      {1, 0, "-r--"}, {-1, 0.6f, "l---"},          {-1, 0.8f, "l-t-"}, {0.5f, -0.5f, "-r-d"}};
  for (const Case& c : cases) {
    joy->Refresh(c.x, c.y);
    const std::string lit = {joy->LeftOn() ? 'l' : '-', joy->RightOn() ? 'r' : '-',
                             joy->TopOn() ? 't' : '-', joy->DownOn() ? 'd' : '-'};
    EXPECT_EQ(lit, c.lit) << c.x << ", " << c.y;
  }
}

// Damaged block data, read from a resources folder of its own.
class ArcadeDataTest : public ArcadeRoadTest {
 protected:
  void SetUp() override {
    ArcadeRoadTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvo-arcade-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    eng::Resources::SetRoot(dir_);
  }
  void TearDown() override {
    ArcadeRoadTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void File(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  void Piece(const std::string& rel, int weight) {
    File(rel + ".prefab",
         R"({"name": "piece", "components": [{"type": "ArcadeBlockView", "_weight": )" +
             std::to_string(weight) + "}]}");
  }
  static ArcadeBlockStorage* Load(const std::string& data) {
    GameObject* root = GameObject::Create("ArcadeBlockStorage");
    root->SetActive(false);
    root->AddComponent<ArcadeBlockStorage>()->_data = data;
    root->SetActive(true);
    return ArcadeBlockStorage::Instance();
  }
  static int Errors(const std::string& part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }

  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

TEST_F(ArcadeDataTest, MissingPiecesAndSetsAreLoggedAndSkippedZeroWeightSetsToo) {
  File("arcade/blocks.json",
       R"({"sets": ["arcade/sets/0", "arcade/sets/gone", "arcade/sets/1", "arcade/sets/2"]})");
  File("arcade/sets/0.json", R"({"name": "0", "pieces": ["arcade/env"]})");
  File("arcade/sets/1.json",
       R"({"name": "1", "count": 3, "pieces": ["arcade/nowhere", "arcade/b"]})");
  File("arcade/sets/2.json", R"({"name": "2", "infinity": true, "pieces": ["arcade/dead"]})");
  Piece("arcade/env", 10);
  Piece("arcade/b", 10);
  Piece("arcade/dead", 0);
  ArcadeBlockStorage* storage = Load("arcade/blocks");
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(Errors("\"arcade/sets/gone\""), 1);
  EXPECT_EQ(Errors("\"arcade/nowhere\""), 1);
  EXPECT_EQ(Errors("block set \"2\""), 1);
  ASSERT_EQ(storage->SetCount(), 2u);
  EXPECT_EQ(storage->InfinityCount(), 0u);
  EXPECT_EQ(storage->Set(1)->TemplateCount(), 1u);
  EXPECT_EQ(storage->Set(1)->Count(), 3);
  ArcadeBlockView* b = ArcadeBlockStorage::GetBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetGameObject()->Parent(), nullptr);
}

TEST_F(ArcadeDataTest, NoDataFallsBackToAPlainRoad) {
  Load("arcade/blocks");  // nothing in the folder
  EXPECT_GE(Errors("arcade/blocks"), 1);
  ArcadeBlockView* env = ArcadeBlockStorage::GetRandomEnv();
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env->Name(), "plain_road");
  EXPECT_EQ(ArcadeBlockStorage::GetBlock(), nullptr);

  // The road keeps laying plain pieces 20 apart, with no blocks and no coins.
  kelvo::ArcadeController road(nullptr, nullptr);
  road.AddNewArcadeBlock();
  road.AddNewArcadeBlock();
  ASSERT_EQ(road.PieceCount(), 6u);
  EXPECT_FLOAT_EQ(road.Piece(5)->Pos(), 120);
  EXPECT_TRUE(road.BonusPool(BonusType::Coin).empty());
}

}  // namespace
