#include "run/autopilot.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <typeinfo>

#include "app/contexts.hpp"
#include "app/saver.hpp"
#include "app/screens.hpp"
#include "app/state_layers.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/core/input.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/registry.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/ui/layout.hpp"
#include "run/arcade_blocks.hpp"
#include "run/arcade_controller.hpp"
#include "run/autopilot_lanes.hpp"
#include "run/contacts.hpp"
#include "run/flyer.hpp"
#include "run/flyer_motion.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/road_controller.hpp"
#include "run/run_session.hpp"
#include "run/traffic.hpp"
#include "run/world_dressing.hpp"

namespace kelvo::autoplay {
namespace {

// The bot plans like a model-predictive controller: every frame it rolls the
// flyer's own lateral physics forward toward each candidate line, against
// where every vehicle and pickup ahead will be, and keeps the line with the
// best score (no crash, close passes for dodge points, pickups). The speed
// buttons are chosen by planning again at nitro and at brake speed.
constexpr float kStep = 0.05f;       // seconds per planning step
constexpr int kSteps = 48;           // planning horizon: 2.4 s
constexpr int kCap = 128;            // things tracked at once
constexpr int kPlanEvery = 5;        // frames between two plans (1/12 s)
constexpr float kLineStep = 0.25f;   // candidate lateral lines, over the flyer's whole range
constexpr int kMaxLines = 65;        // a range of up to ±8
constexpr float kMarginNow = 0.12f;  // extra clearance from a vehicle's side...
constexpr float kMarginGrow = 0.1f;  // ...growing with the time of the pass
constexpr float kTurbulenceCloseness = 0.2f;  // a swarm passing closer shakes the flyer
constexpr float kCrashCost = 20000;
constexpr float kArcadeCalm = 3.0f;  // the plan's steadiness on arcade roads (see Flyer::calm)
constexpr int kTurns[] = {8, 18};    // steps after which a two-leg flight turns
constexpr int kDestinations = 6;     // best single lines tried as second legs
constexpr int kLanes = 4;            // flights stepped at once
constexpr int kLineRows = (kMaxLines + kLanes - 1) / kLanes * kLanes;
// Two-leg flights per turn: every other line toward each destination, and
// a spare row.
constexpr int kLegRows = ((kMaxLines + 1) / 2 * kDestinations + kLanes) / kLanes * kLanes;
constexpr float kHopeless = 3e38f;  // the score of flights given up: above any other

enum class Kind : unsigned char { Vehicle, Turbulence, Pickup };
enum class Mode : unsigned char { Cruise, Nitro, Brake };

struct Thing {
  Kind kind = Kind::Vehicle;
  float z = 0, ez = 0;  // centre along the road and half length
  float x = 0, ex = 0;  // centre across the road and half width
  float yMin = 0, yMax = 0;
  float speed = 0;  // own speed toward the flyer
  float acc = 0, accDist = -1000;
  float sideVel = 0, sideDist = -1000, sidePos = 0;
  float reward = 0;       // pickups
  bool touching = false;  // already inside the outer box: its dodge is spent
};

// What the bot knows of the flyer for one decision.
struct Flyer {
  float x = 0, vx = 0, y = 0, z = 0;
  float vel = 0, maxVel = 0, minVel = 0, acc = 0, nitro = 0, brake = 0;
  float handling = 1.2f;  // the flyer's handling for the weather (see flyer_motion)
  float lo = -flyer_motion::kDefaultRoadLimit, hi = flyer_motion::kDefaultRoadLimit;  // its range
  int lines = 1;                                   // candidate lines from `lo` to `hi`
  float turbulence = -1;                           // seconds the flyer still spins without control
  float body = 0.25f, bodyY = 0.2f, bodyZ = 0.3f;  // half sizes of "dead_box"
  float outer = 1.6f, outerY = 0.8f, outerZ = 0.6f;  // of "max_box"
  float dodgeScore = 10;
  // Cost of changing the plan, per unit of the line moved: arcade roads
  // scatter pickups behind obstacles, and chasing each new one flips the
  // plan from one side of an obstacle to the other too late.
  float calm = 0.8f;
};

// FindDeep(name, false) below a root, answered from the objects of that
// name, which are kept while the hierarchy's structure stays as it is: the
// first of them, in the walk's order, whose own switch and its parents' up to
// the root are all on. Where the structure changes every frame (a road that
// lays new pieces) the list would be gathered in vain: it is gathered once
// the structure held still since the last look, and until then the plain
// walk answers.
class NamedLookup {
 public:
  eng::GameObject* FindActive(eng::GameObject* root, std::string_view name) {
    const std::uint64_t version = eng::GameObject::StructureVersion();
    if (root != root_ || name != name_ || version != version_) {
      root_ = root;
      name_ = name;
      version_ = version;
      gathered_ = false;
      return root->FindDeep(name, false);
    }
    if (!gathered_) {
      named_.clear();
      Collect(root);
      gathered_ = true;
    }
    for (eng::GameObject* o : named_)
      if (OnUpTo(o, root)) return o;
    return nullptr;
  }

 private:
  void Collect(eng::GameObject* o) {
    if (o->Name() == name_) named_.push_back(o);
    for (std::size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i));
  }
  static bool OnUpTo(const eng::GameObject* o, const eng::GameObject* root) {
    for (;; o = o->Parent()) {
      if (!o->ActiveSelf()) return false;
      if (o == root) return true;
    }
  }
  bool gathered_ = false;
  eng::GameObject* root_ = nullptr;
  std::string_view name_;
  std::uint64_t version_ = 0;
  std::vector<eng::GameObject*> named_;  // kept: its capacity serves every frame
};

struct State {
  bool prepared = false;
  bool arcade = false;
  int mission = 0;  // arcade mission number, 0 for the endless road
  bool ended = false;
  bool finished = false;
  float target = 0;
  Mode mode = Mode::Cruise;
  float axis = 0;           // the stick the bot wants, as the on-screen stick reports it
  int framesSincePlan = 0;  // the plan is remade every kPlanEvery frames
  bool planned = false;
  eng::Ref<eng::BoxTrigger> dead, outer;
  // The run controller's kind, looked up once per controller.
  const RunnerController* kindOf = nullptr;
  const std::type_info* kindType = nullptr;
  RoadController* road = nullptr;
  ArcadeController* arcadeRun = nullptr;
  ArcadeMissionController* missionRun = nullptr;
  std::string report;

  // The bot's hand: a press held on the stick, or a click on a button.
  bool holding = false;  // the pointer is down on the stick
  eng::Vec2 pointer;     // window pixels of the last press or move
  bool clickPending = false;
  bool keysDown = false;
  std::string screen;  // the current screen when the hand last looked
  int settle = 0;      // frames to wait before acting on a screen
  int step = 0;        // clicks made on the current screen
  std::vector<std::string> screens;
  std::vector<std::string> countdown;
  NamedLookup countdownNode, countdown3, countdown2, countdown1, countdownGo;
  bool home = false;     // after the run, the bot is back in the menu
  std::string lastNode;  // the lose popup's node the bot last answered
  PlanningStats planning;
};

State& S() {
  static State s;
  return s;
}

// How far four flights have come in judging one pass: what it took off
// their scores (a pickup, a dodge) and added (a crash, a shake), whether
// they are inside its outer box, and whether the pass is settled for them.
struct PassLanes {
  lanes::F4 taken, paid;
  lanes::M4 entered, done;
};

// Working memory of the planner, kept out of the frame's stack and heap.
struct Plan {
  Thing things[kCap];
  int count = 0;
  float tz[kSteps + 1][kCap];  // each thing's centre per step
  float tx[kSteps + 1][kCap];
  int first[kCap];       // steps in which a thing passes the outer box
  int last[kCap];        // (first > last: it never does)
  int reach = 0;         // flights are judged up to this step: no thing passes later
  float gain[kCap + 1];  // the most the things from i on can still take off a score
  // The things a flight can meet (they pass the outer box at its height),
  // in reading order, and what a flight is judged against in each step of
  // their pass: from `at` on in the step arrays, one entry per step.
  struct Pass {
    int first = 0, last = -1, at = 0;
    Kind kind = Kind::Vehicle;
    bool touching = false;
    float gain = 0;   // gain[] of the thing
    float worth = 0;  // the most it can take off a score, before `soon`
    float reward = 0, ex = 0;
  };
  Pass passes[kCap];
  int passCount = 0;
  float passLo[kCap * kSteps];  // the thing's sweep across the road, half width added
  float passHi[kCap * kSteps];
  float passX[kCap * kSteps];    // its centre at the step's end
  bool passBody[kCap * kSteps];  // it overlaps the body box along the road and up
  // The passes under way in each step: entries stepBegin[k] up to
  // stepBegin[k + 1] of `onStep`.
  struct OnStep {
    int pass = 0, at = 0;
  };
  int stepBegin[kSteps + 1];
  bool passing[kSteps];  // some pass is under way in the step
  OnStep onStep[kCap * kSteps];
  // Four flights' judging of every pass, while they fly.
  PassLanes judging[kCap];
  // The single-line flights: where they are and how fast at the turns of
  // the two-leg flights, how far their judging of each pass has come there,
  // and their scores.
  float turnX[2][kLineRows], turnV[2][kLineRows];
  // Per turn, line and pass: what the pass took off, added, whether the
  // flight was inside it and whether it is settled (the last two as bits).
  lanes::F4 turnJudging[2][kLineRows][kCap];
  float lineValue[kLineRows], lineCrash[kLineRows];
  // The two-leg flights' scores per turn, in the order they are judged.
  float legValue[2][kLegRows], legCrash[2][kLegRows];
};

// What does not depend on the things: per planning step the time at its
// end and what a pass at that time is worth or costs.
struct StepTable {
  float t[kSteps], soon[kSteps], margin[kSteps], crash[kSteps], shake[kSteps];
};

Plan& P() {
  static Plan p;
  return p;
}

float PickupWorth(std::string_view name, bool helmetOn, bool raining) {
  if (name == "helmet") return helmetOn ? 6 : 60;
  if (name == "star" && GameData::ArcadeMission) return 45;  // a mission's score
  if (name == "umbrella") return raining ? 30 : 8;
  if (name == "coin") return 12;
  if (name == "star" || name == "x2" || name == "nitro" || name == "magnite" || name == "break")
    return 18;
  if (name == "honey") return 4;
  return 0;
}

float Reach(const Flyer& f) {
  return (f.vel + 12 + f.nitro * kSteps * kStep) * kSteps * kStep + 20;
}

// One vehicle, obstacle or pickup: `speed` is its own speed toward the
// flyer, `slot` (may be null) its speed-up and lane change.
void AddView(CarView* car, float speed, const ObstacleView* slot, const Flyer& f, bool helmetOn,
             bool raining, Plan& p) {
  if (p.count >= kCap || !car || !car->Go().ActiveInHierarchy()) return;
  const eng::Vec3 at = car->Position();  // read once: it walks the parents
  if (at.z - f.z > Reach(f)) return;
  auto* box = car->GetGameObject()->GetComponentInChildren<eng::BoxTrigger>();
  if (!box) return;
  const eng::Bounds bounds = box->WorldBounds();
  if (bounds.center.z + bounds.extents.z < f.z - f.outerZ - 0.5f) return;  // behind the flyer
  const std::string& name = box->Go().Name();
  Thing th;
  if (name == "muha")
    th.kind = Kind::Turbulence;
  else if (IsNonVehicleName(name))
    th.kind = Kind::Pickup;
  if (th.kind == Kind::Pickup) {
    th.reward = PickupWorth(name, helmetOn, raining);
    if (th.reward <= 0) return;
  }
  th.z = bounds.center.z;
  th.ez = bounds.extents.z;
  th.x = bounds.center.x;
  th.ex = bounds.extents.x;
  th.yMin = bounds.center.y - bounds.extents.y;
  th.yMax = bounds.center.y + bounds.extents.y;
  th.speed = speed;
  if (slot) {
    th.acc = slot->_acc;
    th.accDist = slot->_accDist + (bounds.center.z - at.z);
    if (!eng::math::Approx(slot->_sideVel, 0)) {
      th.sideVel = slot->_sideVel;
      th.sideDist = slot->_sideDist + (bounds.center.z - at.z);
      th.sidePos = slot->_sidePos + (bounds.center.x - at.x);
    }
  }
  th.touching = std::fabs(th.z - f.z) < th.ez + f.outerZ &&
                std::fabs(th.x - f.x) < th.ex + f.outer && th.yMax > f.y - f.outerY &&
                th.yMin < f.y + f.outerY;
  p.things[p.count++] = th;
}

// The vehicles and pickups ahead, from the blocks of the road.
void ReadRoad(RoadController& road, const Flyer& f, bool helmetOn, bool raining, Plan& p) {
  p.count = 0;
  const float reach = Reach(f);
  for (std::size_t b = 0; b < road.BlockCount() && p.count < kCap; ++b) {
    BlockView* block = road.Block(b);
    if (!block || !block->Go().ActiveInHierarchy()) continue;
    const float blockZ = block->Pos() - f.z;
    if (blockZ > reach + 60) break;  // blocks are in road order
    if (blockZ < -80) continue;
    for (std::size_t i = 0; i < block->ObstacleCount() && p.count < kCap; ++i) {
      ObstacleView* slot = block->Obstacle(i);
      if (slot) AddView(slot->Car(), block->_speed, slot, f, helmetOn, raining, p);
    }
  }
}

// The vehicle views below each road piece, switched off ones included, in
// the walk's order: kept while the hierarchy's structure stays as it is
// (AddView skips the ones switched off), so a plan does not walk every
// piece's objects again.
class PieceViews {
 public:
  const std::vector<CarView*>& Of(ArcadeBlockView* piece) {
    const std::uint64_t version = eng::GameObject::StructureVersion();
    if (version != version_) {
      version_ = version;
      used_ = 0;
    }
    for (std::size_t i = 0; i < used_; ++i)
      if (entries_[i].piece == piece) return entries_[i].views;
    if (used_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[used_++];
    e.piece = piece;
    e.views.clear();
    piece->GetGameObject()->GetComponentsInChildren(e.views, true);
    return e.views;
  }

 private:
  struct Entry {
    ArcadeBlockView* piece = nullptr;
    std::vector<CarView*> views;  // kept: its capacity serves later plans
  };
  std::vector<Entry> entries_;
  std::size_t used_ = 0;
  std::uint64_t version_ = ~std::uint64_t{0};
};

// The endless arcade road: the pieces' own obstacles (they stand still on
// the road) and the coins and bonuses laid at their markers.
void ReadArcade(ArcadeController& road, const Flyer& f, bool helmetOn, bool raining, Plan& p) {
  p.count = 0;
  const float reach = Reach(f);
  static PieceViews views;
  for (std::size_t b = 0; b < road.PieceCount() && p.count < kCap; ++b) {
    ArcadeBlockView* piece = road.Piece(b);
    if (!piece || !piece->Go().ActiveInHierarchy()) continue;
    const float z = piece->Pos() - f.z;
    if (z < 0) continue;
    if (z - ArcadeController::BlockDist > reach) continue;  // pieces lie behind their origin
    for (CarView* v : views.Of(piece)) AddView(v, 0, nullptr, f, helmetOn, raining, p);
  }
  for (int t = 0; t < static_cast<int>(BonusType::Last); ++t)
    for (const auto& r : road.BonusPool(static_cast<BonusType>(t)))
      if (CarView* v = r.Get(); v && v->Visible() && !v->IsFly())
        AddView(v, 0, nullptr, f, helmetOn, raining, p);
}

// A mission course: its standing obstacles and pickups, and its traffic,
// which drives toward the flyer.
void ReadCourse(ArcadeMissionController& run, const Flyer& f, bool helmetOn, bool raining,
                Plan& p) {
  p.count = 0;
  const float reach = Reach(f);
  for (const auto& r : run.CourseViews()) {
    CarView* v = r.Get();
    if (!v || !v->Go().ActiveInHierarchy()) continue;
    const float z = v->Pos() - f.z;
    if (z < -20) continue;
    if (z > reach) continue;  // no early stop: traffic overtakes the course order
    const ObstacleView* slot = v->GetGameObject()->GetComponentInParent<ObstacleView>();
    const BlockView* block =
        slot ? slot->GetGameObject()->GetComponentInParent<BlockView>() : nullptr;
    AddView(v, block ? block->_speed : 0, slot, f, helmetOn, raining, p);
  }
}

// The flyer's speed after one planning step in a speed mode.
float NextVel(const Flyer& f, Mode m, float v) {
  if (m == Mode::Nitro) return v + f.nitro * kStep;
  if (m == Mode::Brake) return eng::math::Clamp(v - f.brake * kStep, f.minVel, f.maxVel);
  return eng::math::Clamp(v + f.acc * kStep, f.minVel, f.maxVel);
}

// Where every thing will be at each step, with the flyer in mode `m`, and
// the steps in which it passes the flyer's outer box along the road.
void Predict(const Flyer& f, Mode m, Plan& p) {
  using lanes::F4;
  using lanes::M4;
  float vel[kSteps];  // the flyer's speed in each step
  float v = f.vel;
  for (float& s : vel) s = v = NextVel(f, m, v);
  const float zFront = f.z + f.outerZ, zBack = f.z - f.outerZ;
  const F4 step = lanes::Splat(kStep);
  int last = -1;  // of all things
  // Four things at a time, each through every step.
  for (int g = 0; g < p.count; g += kLanes) {
    F4 speed, accDist, acc, sideVel, sideDist, sidePos, ez, z, x;
    M4 real;  // the lanes that hold a thing
    for (int i = 0; i < kLanes; ++i) {
      const Thing& th = p.things[std::min(g + i, p.count - 1)];
      speed[i] = th.speed;
      accDist[i] = th.accDist;
      acc[i] = th.acc;
      sideVel[i] = th.sideVel;
      sideDist[i] = th.sideDist;
      sidePos[i] = th.sidePos;
      ez[i] = th.ez;
      z[i] = th.z;
      x[i] = th.x;
      real[i] = g + i < p.count ? -1 : 0;
    }
    const M4 sideways = sideVel != lanes::Splat(0);
    const M4 right = sideVel > lanes::Splat(0), left = sideVel < lanes::Splat(0);
    std::memcpy(&p.tz[0][g], &z, sizeof z);
    std::memcpy(&p.tx[0][g], &x, sizeof x);
    M4 first4{kSteps, kSteps, kSteps, kSteps}, last4{-1, -1, -1, -1};
    for (int k = 0; k < kSteps; ++k) {
      // A lane change until its end, then the speed toward the flyer.
      const F4 moved = x + sideVel * step;
      const M4 past = (right & (moved > sidePos)) | (left & (moved < sidePos));
      x = lanes::Select(sideways & (z < sideDist), lanes::Select(past, sidePos, moved), x);
      const F4 speedUp = lanes::Select(z < accDist, acc, lanes::Splat(0));
      const F4 z1 = z - (speed + lanes::Splat(vel[k]) + speedUp) * step;
      // The swept stretch of the step: a short pickup cannot slip between two steps.
      const M4 passing = real & (z1 - ez < lanes::Splat(zFront)) & (z + ez > lanes::Splat(zBack));
      if (lanes::Any(passing)) {
        const M4 kk{k, k, k, k};
        first4 = (passing & (first4 > kk)) ? kk : first4;
        last4 = passing ? kk : last4;
      }
      z = z1;
      std::memcpy(&p.tz[k + 1][g], &z, sizeof z);
      std::memcpy(&p.tx[k + 1][g], &x, sizeof x);
    }
    for (int i = 0; i < kLanes && g + i < p.count; ++i) {
      p.first[g + i] = first4[i];
      p.last[g + i] = last4[i];
      last = std::max(last, last4[i]);
    }
  }
  p.reach = last + 1;
}

// The stick that takes the flyer to `line`: the same law in plan and flight.
// The on-screen stick reports nothing below half its range, so a gentle
// push either becomes half a push or none.
// Written without early returns so that the flights flown side by side
// compile to straight code.
inline float StickFor(float line, float x, float vx) {
  const float error = line - x;
  const bool atRest = std::fabs(error) < 0.05f && std::fabs(vx) < 0.3f;
  const float a = eng::math::Clamp(1.6f * error - 0.38f * vx, -1, 1);
  const float push = a < 0 ? std::min(a, -0.5f) : std::max(a, 0.5f);
  return atRest || std::fabs(a) < 0.25f ? 0.0f : push;
}

// One step of the bot's picture of the flyer (see StepAcross).
inline Across Step(Across s, float handling, float axis, float dt, float lo, float hi) {
  const float force = flyer_motion::Force(handling, axis);
  s.v = flyer_motion::Accelerate(s.v, force / flyer_motion::kMass, dt);
  s.x = flyer_motion::StepAcross(s.x, s.v, dt, lo, hi);
  if (flyer_motion::Idle(force * force)) s.v = flyer_motion::Damp(s.v, dt);
  return s;
}

// Four lanes from consecutive floats.
lanes::F4 Load4(const float* v) { return lanes::F4{v[0], v[1], v[2], v[3]}; }

struct Score {
  float value = 0;
  float crash = 0;  // the crash part alone
};

// Rewards further ahead count less: the plan will be made again long before.
float Soon(float t) {
  const float r = 1 - t / (kSteps * kStep * 1.15f);
  return r * r;
}

// The things a line passes close enough to count, and the most each one
// can take off a flight's score (a pickup taken, a dodge at full closeness,
// as early as it can come), summed from each thing on.
void Gains(const Flyer& f, bool x2, Plan& p) {
  p.gain[p.count] = 0;
  for (int i = p.count - 1; i >= 0; --i) {
    const Thing& th = p.things[i];
    float g = 0;
    const bool yOuter = th.yMax > f.y - f.outerY && th.yMin < f.y + f.outerY;
    if (p.first[i] <= p.last[i] && yOuter) {
      const float soon = Soon(static_cast<float>(p.first[i] + 1) * kStep);
      if (th.kind == Kind::Pickup)
        g = th.reward * soon;
      else if (th.kind == Kind::Vehicle && !th.touching)
        g = 4 * f.dodgeScore * (x2 ? 2.0f : 1.0f) * soon;
    }
    p.gain[i] = p.gain[i + 1] + g;
  }
}

const StepTable& Table() {
  static const StepTable table = [] {
    StepTable st;
    for (int k = 0; k < kSteps; ++k) {
      const float t = static_cast<float>(k + 1) * kStep;
      st.t[k] = t;
      st.soon[k] = Soon(t);
      st.margin[k] = kMarginNow + kMarginGrow * t;
      st.crash[k] = kCrashCost / (1 + 2 * t);
      st.shake[k] = kCrashCost * 0.4f / (1 + t);
    }
    return st;
  }();
  return table;
}

// The passes, in reading order, with what does not depend on the flight,
// and per step the passes under way in it.
void GatherPasses(const Flyer& f, bool x2, Plan& p) {
  p.passCount = 0;
  int at = 0;
  int perStep[kSteps + 1] = {};
  for (int i = 0; i < p.count; ++i) {
    const Thing& th = p.things[i];
    const bool yOuter = th.yMax > f.y - f.outerY && th.yMin < f.y + f.outerY;
    if (p.first[i] > p.last[i] || !yOuter) continue;
    const bool yBody = th.yMax > f.y - f.bodyY && th.yMin < f.y + f.bodyY;
    Plan::Pass& ps = p.passes[p.passCount++];
    ps.first = p.first[i];
    ps.last = p.last[i];
    ps.at = at;
    ps.kind = th.kind;
    ps.touching = th.touching;
    ps.gain = p.gain[i];
    ps.reward = th.reward;
    ps.ex = th.ex;
    if (th.kind == Kind::Pickup)
      ps.worth = th.reward;
    else if (th.kind == Kind::Vehicle && !th.touching)
      ps.worth = std::max(0.0f, 4 * f.dodgeScore * (x2 ? 2.0f : 1.0f));
    for (int k = ps.first; k <= ps.last; ++k, ++at) {
      const float z0 = p.tz[k][i], z1 = p.tz[k + 1][i];
      const float zLo = z1 - th.ez, zHi = z0 + th.ez;
      const bool zBody = zHi > f.z - f.bodyZ && zLo < f.z + f.bodyZ;
      p.passLo[at] = std::min(p.tx[k][i], p.tx[k + 1][i]) - th.ex;
      p.passHi[at] = std::max(p.tx[k][i], p.tx[k + 1][i]) + th.ex;
      p.passX[at] = p.tx[k + 1][i];
      p.passBody[at] = zBody && yBody;
      ++perStep[k + 1];
    }
  }
  p.stepBegin[0] = 0;
  for (int k = 0; k < kSteps; ++k) {
    p.stepBegin[k + 1] = p.stepBegin[k] + perStep[k + 1];
    p.passing[k] = perStep[k + 1] > 0;
  }
  int fill[kSteps];
  std::copy(p.stepBegin, p.stepBegin + kSteps, fill);
  for (int j = 0; j < p.passCount; ++j) {
    const Plan::Pass& ps = p.passes[j];
    for (int k = ps.first; k <= ps.last; ++k) p.onStep[fill[k]++] = {j, ps.at + k - ps.first};
  }
}

// What judging a flight needs of the flyer, for the lanes.
struct Judging {
  lanes::F4 body, outer, span;
  float dodgeScore = 0, x2 = 1;  // x2 doubles a dodge
  const StepTable* table = nullptr;
};

Judging JudgingFor(const Flyer& f, bool x2) {
  Judging j;
  j.body = lanes::Splat(f.body);
  j.outer = lanes::Splat(f.outer);
  j.span = lanes::Splat(std::max(f.outer - f.body, 0.01f));
  j.dodgeScore = f.dodgeScore;
  j.x2 = x2 ? 2.0f : 1.0f;
  j.table = &Table();
  return j;
}

// Judging four flights that start unjudged.
void StartJudging(const Plan& p, PassLanes* judging) {
  const lanes::M4 none{0, 0, 0, 0}, all = ~none;
  for (int j = 0; j < p.passCount; ++j)
    judging[j] = {lanes::Splat(0), lanes::Splat(0), p.passes[j].touching ? all : none, none};
}

// One step of four flights against the passes under way in step `k`: the
// flights moved from x0 to x1. Each pass is judged as a flight meets it:
// a pickup is taken on the first touch of the body; a swarm shakes the
// flyer when touched, or when it comes into the outer box closer than
// kTurbulenceCloseness (once inside, only the body counts); a vehicle
// crashes on the body (with a margin growing with the time of the pass)
// and gives a dodge, by closeness, where it comes into the outer box. A
// pass is settled for a flight at its first pickup, shake or crash.
[[gnu::always_inline]] inline void JudgeStep(const Plan& p, const Judging& jd, int k, lanes::F4 x0,
                                             lanes::F4 x1, PassLanes* judging) {
  using lanes::F4;
  using lanes::M4;
  const Plan::OnStep* on = p.onStep + p.stepBegin[k];
  const Plan::OnStep* const end = p.onStep + p.stepBegin[k + 1];
  const StepTable& st = *jd.table;
  // std::min(x0, x1) and std::max(x0, x1), as the standard picks them
  const F4 bLo = lanes::Min(x1, x0), bHi = lanes::Max(x1, x0);
  const M4 none{0, 0, 0, 0};
  for (; on != end; ++on) {
    PassLanes& s = judging[on->pass];
    const M4 live = ~s.done;
    if (!lanes::Any(live)) continue;
    const Plan::Pass& ps = p.passes[on->pass];
    const F4 xLo = lanes::Splat(p.passLo[on->at]), xHi = lanes::Splat(p.passHi[on->at]);
    const bool body = p.passBody[on->at];
    if (ps.kind == Kind::Pickup) {
      if (!body) continue;
      const M4 hit = live & (bHi + jd.body > xLo) & (bLo - jd.body < xHi);
      s.taken = lanes::Select(hit, lanes::Splat(ps.reward * st.soon[k]), s.taken);
      s.done |= hit;
      continue;
    }
    const F4 margin = lanes::Splat(st.margin[k]);
    const M4 touch =
        body ? live & (bHi + jd.body + margin > xLo) & (bLo - jd.body - margin < xHi) : none;
    const bool swarm = ps.kind == Kind::Turbulence;
    M4 enter = live & ~s.entered & (bHi + jd.outer > xLo) & (bLo - jd.outer < xHi);
    if (!swarm) enter &= ~touch;  // a crash ends the pass before its dodge
    M4 hit = touch;
    if (lanes::Any(enter)) {
      const F4 gap = lanes::Abs(lanes::Splat(p.passX[on->at]) - x1) - lanes::Splat(ps.ex) - jd.body;
      if (swarm) {
        hit |= enter &
               (lanes::Splat(1) - (gap - margin) / jd.span > lanes::Splat(kTurbulenceCloseness));
      } else {
        const F4 closeness = lanes::Clamp(lanes::Splat(1) - gap / jd.span, 0, 1);
        const F4 dodge = lanes::Splat(4) * closeness * lanes::Splat(jd.dodgeScore) *
                         lanes::Splat(jd.x2) * lanes::Splat(st.soon[k]);
        s.taken = lanes::Select(enter, dodge, s.taken);
      }
      s.entered |= enter;
    }
    if (lanes::Any(hit)) {
      s.paid = lanes::Select(hit, lanes::Splat(swarm ? st.shake[k] : st.crash[k]), s.paid);
      s.done |= hit;
    }
  }
}

// The four flights' scores from their judging of every pass, summed pass
// by pass in reading order.
void Scores(const Plan& p, const PassLanes* judging, lanes::F4& value, lanes::F4& crash) {
  value = crash = lanes::Splat(0);
  for (int j = 0; j < p.passCount; ++j) {
    value = value - judging[j].taken;
    value = value + judging[j].paid;
    crash = crash + judging[j].paid;
  }
}

// The flights straight to every candidate line, side by side, step by
// step, judged as they fly; at the turns of the two-leg flights their
// state is kept for the second legs.
void FlyLines(const Flyer& f, const float* lines, const Judging& jd, bool* steer, Plan& p) {
  float turb = f.turbulence;
  for (int k = 0; k < kSteps; ++k) {
    steer[k] = !(turb > -0.5f);
    if (!steer[k]) {
      turb -= kStep;
      if (turb < 0) turb = -1;
    }
  }
  const lanes::Motion motion = lanes::MotionFor(f.handling, kStep, f.lo, f.hi);
  PassLanes* judging = p.judging;
  for (int g = 0; g < f.lines; g += kLanes) {
    lanes::F4 x = lanes::Splat(f.x), v = lanes::Splat(f.vx);
    const lanes::F4 line = Load4(lines + g);
    StartJudging(p, judging);
    // Up to each turn, then on to the last step judged.
    for (int t = 0, k = 0; t <= 2; ++t) {
      for (const int end = t < 2 ? std::min(kTurns[t], p.reach) : p.reach; k < end; ++k) {
        const lanes::F4 x0 = x;
        lanes::Step(x, v, line, steer[k], motion);
        if (p.passing[k]) JudgeStep(p, jd, k, x0, x, judging);
      }
      if (t < 2 && k == kTurns[t]) {
        for (int i = 0; i < kLanes; ++i) {
          p.turnX[t][g + i] = x[i];
          p.turnV[t][g + i] = v[i];
        }
        for (int j = 0; j < p.passCount; ++j) {
          lanes::F4 r[kLanes] = {judging[j].taken, judging[j].paid,
                                 std::bit_cast<lanes::F4>(judging[j].entered),
                                 std::bit_cast<lanes::F4>(judging[j].done)};
          lanes::Transpose(r[0], r[1], r[2], r[3]);
          for (int i = 0; i < kLanes; ++i) p.turnJudging[t][g + i][j] = r[i];
        }
      }
    }
    lanes::F4 value, crash;
    Scores(p, judging, value, crash);
    for (int i = 0; i < kLanes; ++i) {
      p.lineValue[g + i] = value[i];
      p.lineCrash[g + i] = crash[i];
    }
  }
}

// Whether two lines stand alike at turn `t`: the same spot and speed and
// the same judging of every pass so far.
bool AlikeAtTurn(const Plan& p, int t, int a, int b) {
  if (p.turnX[t][a] != p.turnX[t][b] || p.turnV[t][a] != p.turnV[t][b]) return false;
  for (int j = 0; j < p.passCount; ++j)
    if (const lanes::F4 ra = p.turnJudging[t][a][j], rb = p.turnJudging[t][b][j];
        ra[0] != rb[0] || ra[1] != rb[1] ||
        std::bit_cast<lanes::M4>(ra)[2] != std::bit_cast<lanes::M4>(rb)[2] ||
        std::bit_cast<lanes::M4>(ra)[3] != std::bit_cast<lanes::M4>(rb)[3])
      return false;
  return true;
}

// Whether no second leg of line `l` at turn `t` can score below `bar`: its
// judging at the turn, less the most the passes still open there can take
// off (as early as they can), is above it by more than the rounding of sums
// taken in another order.
bool HopelessAtTurn(const Plan& p, int t, int l, float bar) {
  const StepTable& st = Table();
  const int turn = kTurns[t];
  float value = 0, size = 0, rest = 0;
  for (int j = 0; j < p.passCount; ++j) {
    const lanes::F4 r = p.turnJudging[t][l][j];
    const lanes::M4 bits = std::bit_cast<lanes::M4>(r);
    value += r[1] - r[0];
    size += r[1] + r[0];
    const Plan::Pass& ps = p.passes[j];
    // A pickup is open until taken, a vehicle until its dodge is given.
    if (ps.last < turn || ps.worth <= 0 || bits[3] != 0 ||
        (ps.kind != Kind::Pickup && bits[2] != 0))
      continue;
    rest += ps.worth * st.soon[std::max(ps.first, turn)];
  }
  return value - rest > bar + 1 + 1e-4f * (size + rest + std::fabs(bar));
}

// The two-leg flights: every other line's flight until a turn, then on
// toward each destination line but its own, judged as they fly, their
// scores in the order Best reads them. A turn at or past `reach` needs no
// second leg (Best reads none of them). Lines far out on one side stand
// alike at the turn (the stick was at full push for both): their second
// legs toward the same destination are the same, flown once. Lines marked
// `unjudged` cannot give the best and are not flown.
void FlyLegs(const Flyer& f, const float* lines, const bool* unjudged, const float* bars,
             const int* dest, int destCount, const Judging& jd, const bool* steer, Plan& p) {
  using lanes::F4;
  using lanes::M4;
  PassLanes* judging = p.judging;
  for (int t = 0; t < 2; ++t) {
    const int turn = kTurns[t];
    if (turn >= p.reach) continue;
    float x0[kLegRows], v0[kLegRows], to[kLegRows];
    int from[kLegRows];     // the line each lane turns from
    int laneRow[kLegRows];  // the row each lane flies
    int sameAs[kLegRows];   // a row's earlier row with the same second leg, or -1
    int before[kDestinations], now[kDestinations];  // rows of the previous line, per destination
    int n = 0, flown = 0;
    for (int l = 0; l < f.lines; l += 2) {
      const bool same = l >= 2 && !unjudged[l - 2] && AlikeAtTurn(p, t, l, l - 2);
      // Second legs that cannot beat the best as it is now (the best only
      // falls) are not flown: they score above everything.
      const bool hopeless = !unjudged[l] && HopelessAtTurn(p, t, l, bars[l]);
      for (int d = 0; d < destCount; ++d) {
        now[d] = -1;
        if (dest[d] == l) continue;
        if (unjudged[l] || hopeless) {
          p.legValue[t][n] = kHopeless;
          p.legCrash[t][n] = 0;
          sameAs[n++] = -1;
          continue;
        }
        sameAs[n] = same ? before[d] : -1;
        if (sameAs[n] < 0) {
          x0[flown] = p.turnX[t][l];
          v0[flown] = p.turnV[t][l];
          to[flown] = lines[dest[d]];
          from[flown] = l;
          laneRow[flown++] = n;
        }
        now[d] = n++;
      }
      std::copy(now, now + destCount, before);
    }
    for (; flown % kLanes != 0; ++flown) {  // spare lanes fly into the spare row
      x0[flown] = v0[flown] = to[flown] = 0;
      from[flown] = 0;
      laneRow[flown] = kLegRows - 1;
    }
    const lanes::Motion motion = lanes::MotionFor(f.handling, kStep, f.lo, f.hi);
    for (int g = 0; g < flown; g += kLanes) {
      F4 x = Load4(x0 + g), v = Load4(v0 + g);
      const F4 line = Load4(to + g);
      const int* l4 = from + g;
      const F4* rows[kLanes] = {p.turnJudging[t][l4[0]], p.turnJudging[t][l4[1]],
                                p.turnJudging[t][l4[2]], p.turnJudging[t][l4[3]]};
      for (int j = 0; j < p.passCount; ++j) {
        F4 taken = rows[0][j], paid = rows[1][j], entered = rows[2][j], done = rows[3][j];
        lanes::Transpose(taken, paid, entered, done);
        judging[j] = {taken, paid, std::bit_cast<M4>(entered), std::bit_cast<M4>(done)};
      }
      for (int k = turn; k < p.reach; ++k) {
        const F4 xBefore = x;
        lanes::Step(x, v, line, steer[k], motion);
        if (p.passing[k]) JudgeStep(p, jd, k, xBefore, x, judging);
      }
      F4 value, crash;
      Scores(p, judging, value, crash);
      for (int i = 0; i < kLanes; ++i) {
        p.legValue[t][laneRow[g + i]] = value[i];
        p.legCrash[t][laneRow[g + i]] = crash[i];
      }
    }
    for (int r = 0; r < n; ++r)
      if (sameAs[r] >= 0) {
        p.legValue[t][r] = p.legValue[t][sameAs[r]];
        p.legCrash[t][r] = p.legCrash[t][sameAs[r]];
      }
  }
}

struct Choice {
  float line = 0;
  Score score;
};

// The best first line for speed mode `m`: single lines, then two-leg flights
// that first take something near and then head for one of the best lines.
// Every flight is judged whole; a flight is kept only when its score beats
// the best so far.
Choice Best(const Flyer& f, Mode m, float previous, bool x2, Plan& p) {
  Predict(f, m, p);
  Gains(f, x2, p);
  GatherPasses(f, x2, p);
  float lines[kLineRows];
  for (int l = 0; l < f.lines; ++l)
    lines[l] = std::min(f.lo + kLineStep * static_cast<float>(l), f.hi);
  for (int l = f.lines; l < kLineRows; ++l) lines[l] = lines[f.lines - 1];  // spare lanes
  const Judging jd = JudgingFor(f, x2);
  bool steer[kSteps];  // the stick works in this step (no turbulence)
  FlyLines(f, lines, jd, steer, p);
  // Keeping to a plan and to the middle of the road breaks ties calmly.
  auto calm = [&](float first) {
    return f.calm * std::fabs(first - previous) + 0.1f * std::fabs(first);
  };
  Choice best;
  best.score.value = 1e30f;
  int dest[kDestinations];
  float destValue[kDestinations];
  int destCount = 0;
  for (int l = 0; l < f.lines; ++l) {
    Score s{p.lineValue[l], p.lineCrash[l]};
    s.value += calm(lines[l]);
    if (s.value < best.score.value) {
      best.line = lines[l];
      best.score = s;
    }
    // Keep the few best as destinations, in order.
    int at = destCount;
    while (at > 0 && destValue[at - 1] > s.value) --at;
    if (at < kDestinations) {
      for (int j = std::min(destCount, kDestinations - 1); j > at; --j) {
        dest[j] = dest[j - 1];
        destValue[j] = destValue[j - 1];
      }
      dest[at] = l;
      destValue[at] = s.value;
      if (destCount < kDestinations) ++destCount;
    }
  }
  // With nothing passing within the horizon every flight scores alike.
  if (p.reach == 0) return best;
  // A line whose two-leg flights could not beat the best as it is now even
  // taking everything on offer (the best only falls) is not flown on. The
  // margin covers the rounding of sums taken in another order.
  bool unjudged[kMaxLines];
  const float gain0 = p.passCount > 0 ? p.passes[0].gain : 0;
  const float slack0 = 1 + 1e-4f * gain0;
  for (int l = 0; l < f.lines; l += 2)
    unjudged[l] = p.passCount == 0 || 0.0f - gain0 > best.score.value - calm(lines[l]) + slack0;
  float bars[kMaxLines];  // what a line's two-leg flights must come in below
  for (int l = 0; l < f.lines; l += 2) bars[l] = best.score.value - calm(lines[l]);
  FlyLegs(f, lines, unjudged, bars, dest, destCount, jd, steer, p);
  int n = 0;  // the two-leg flight's row
  for (int l = 0; l < f.lines; l += 2) {
    const float c = calm(lines[l]);
    for (int d = 0; d < destCount; ++d) {
      if (dest[d] == l) continue;
      for (int t = 0; t < 2; ++t) {
        // Turning at or past the last step judged, the flight is line l's
        // own, judged already: it cannot beat the best.
        if (kTurns[t] >= p.reach || unjudged[l]) continue;
        Score s{p.legValue[t][n], p.legCrash[t][n]};
        s.value += c;
        if (s.value < best.score.value) {
          best.line = lines[l];
          best.score = s;
        }
      }
      ++n;
    }
  }
  return best;
}

// A box's half size along the flyer's height and the road, or the fallbacks.
void HalfSizes(const eng::Ref<eng::BoxTrigger>& box, float& y, float& z) {
  const eng::BoxTrigger* b = box.Get();
  if (!b) return;
  const eng::Vec3 e = b->Extents();
  y = e.y;
  z = e.z;
}

// An endless arcade run or a mission; `ended` is false at a frame limit.
std::string ArcadeReport(bool ended, bool finished) {
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  const auto* arcade = dynamic_cast<const ArcadeController*>(run);
  const std::optional<ALevelModel>& mission = GameData::ArcadeMission;
  char buf[256];
  std::string r;
  const char* how = !ended ? "still flying at the frame limit" : finished ? "finished" : "crashed";
  if (mission)
    std::snprintf(buf, sizeof buf, "autoplay: arcade mission %s %s\n", mission->Name.c_str(), how);
  else
    std::snprintf(buf, sizeof buf, "autoplay: endless arcade %s\n", how);
  r += buf;
  if (arcade) {
    std::snprintf(buf, sizeof buf, "blocks passed %d\nprogression circle %d\n", arcade->Blocks(),
                  ArcadeBlockStorage::Circle());
    r += buf;
  }
  if (run) {
    std::snprintf(buf, sizeof buf, "distance %.1f\ntime %.2f s\n", run->CurDist(), run->RunTime());
    r += buf;
  }
  if (ctx) {
    const RunHudStats st = ctx->Hud() ? ctx->Hud()->Stats() : RunHudStats{};
    std::snprintf(buf, sizeof buf, "scores %d (speed %d, blocks %d)\n", ctx->CurScores,
                  st.speedPoints, ctx->CurScores - st.speedPoints - st.dodgePoints);
    r += buf;
  }
  const BeeView* view = run ? run->Bee().View() : nullptr;
  std::snprintf(buf, sizeof buf, "coins %d\nstars %d\ncrashes survived %d\n", GameData::TakedCoins,
                GameData::TakedStars, view ? view->HelmetSaves() : 0);
  r += buf;
  return r;
}

// The stored result of the arcade run: a mission's stars or the endless best.
std::string ArcadeStored() {
  const std::optional<ALevelModel>& mission = GameData::ArcadeMission;
  char buf[256];
  std::string r;
  if (DataStorage::Player) {
    if (mission) {
      std::snprintf(buf, sizeof buf, "stored mission %s: stars %d\n", mission->Name.c_str(),
                    DataStorage::Player->GetAScores(mission->Name).Scores);
    } else {
      const LevelScores stored = DataStorage::Player->GetScores("arcade");
      std::snprintf(buf, sizeof buf, "stored arcade: best %d, blocks %d, coins %d\n", stored.Scores,
                    stored.Blocks, stored.Coins);
    }
    r += buf;
  }
  return r;
}

void OnRunEnded(bool finished) {
  State& s = S();
  if (s.ended) return;
  s.ended = true;
  s.finished = finished;
  if (s.arcade) {
    s.report = ArcadeReport(true, finished);
    return;
  }
  s.report = run_session::BuildReport("autoplay", finished);
  s.report += "countdown:";
  for (const std::string& c : s.countdown) s.report += " " + c;
  s.report += "\n";
}

// One decision of the bot for the coming frame: the stick and the speed button.
void Steer(RunnerController& run) {
  State& s = S();
  if (s.kindOf != &run || s.kindType != &typeid(run)) {
    s.kindOf = &run;
    s.kindType = &typeid(run);
    s.road = dynamic_cast<RoadController*>(&run);
    s.arcadeRun = dynamic_cast<ArcadeController*>(&run);
    s.missionRun = dynamic_cast<ArcadeMissionController*>(&run);
  }
  RoadController* road = s.road;
  ArcadeController* arcade = s.arcadeRun;
  ArcadeMissionController* mission = s.missionRun;
  BeeView* view = run.Bee().View();
  if ((!road && !arcade && !mission) || !view) return;
  if (!s.dead || !s.outer) {
    eng::GameObject* d = view->Go().FindDeep("dead_box");
    eng::GameObject* o = view->Go().FindDeep("max_box");
    s.dead = d ? d->GetComponent<eng::BoxTrigger>() : nullptr;
    s.outer = o ? o->GetComponent<eng::BoxTrigger>() : nullptr;
  }

  // A player reacts in tenths of a second, not every frame: the road is read
  // and the flight chosen again every few frames, and in between the stick
  // keeps steering towards the chosen line.
  if (s.planned && ++s.framesSincePlan < kPlanEvery) {
    s.axis = view->TurbulentTime() > -0.5f
                 ? 0.0f
                 : StickFor(s.target, view->Position().x, view->Velocity().x);
    return;
  }
  s.framesSincePlan = 0;
  s.planned = true;

  const FlyerModel& params = run.Bee().Params();
  const bool raining = RainView::RainFx() && RainView::RainFx()->ActiveSelf();
  Flyer f;
  const eng::Vec3 pos = view->Position();
  f.x = pos.x;
  f.y = pos.y;
  f.z = pos.z;
  f.vx = view->Velocity().x;
  f.vel = run.Bee().CurVel();
  f.maxVel = params.max_speed;
  f.minVel = params.min_speed;
  f.acc = params.acc;
  f.nitro = params.nitro;
  f.brake = params.acc_break;
  f.handling = run.Bee().Handling();
  const eng::Vec2 range = view->RoadHorLimit();
  f.lo = range.x;
  f.hi = std::max(range.y, range.x);
  f.lines =
      std::min(kMaxLines, 1 + static_cast<int>(std::ceil((f.hi - f.lo) / kLineStep - 0.001f)));
  f.turbulence = view->TurbulentTime();
  f.body = view->BeeSize() > 0 ? view->BeeSize() : f.body;
  f.outer = view->MaxSize() > f.body ? view->MaxSize() : f.body + 1;
  HalfSizes(s.dead, f.bodyY, f.bodyZ);
  HalfSizes(s.outer, f.outerY, f.outerZ);
  f.dodgeScore = params.dodge_score;
  if (!road) f.calm = kArcadeCalm;
  const bool x2 = run.Bonuses().IsActive(BonusType::X2);
  const auto planStart = std::chrono::steady_clock::now();

  Plan& p = P();
  if (road)
    ReadRoad(*road, f, view->HelmetVisible(), raining, p);
  else if (arcade)
    ReadArcade(*arcade, f, view->HelmetVisible(), raining, p);
  else
    ReadCourse(*mission, f, view->HelmetVisible(), raining, p);

  // The speed buttons: nitro only while a nitro flight is as clean as a
  // cruise, brake only when braking saves a flight that would crash.
  const Choice cruise = Best(f, Mode::Cruise, s.target, x2, p);
  Choice chosen = cruise;
  Mode mode = Mode::Cruise;
  int searches = 1;
  if (cruise.score.crash > 0) {
    if (run.GetBreak() > 0.02f && f.vel > f.minVel + 0.5f) {
      ++searches;
      const Choice brake = Best(f, Mode::Brake, s.target, x2, p);
      if (brake.score.crash < cruise.score.crash * 0.5f) {
        chosen = brake;
        mode = Mode::Brake;
      }
    }
  } else if (run.GetNitro() > 0.05f && (s.mode == Mode::Nitro || run.GetNitro() > 0.25f)) {
    ++searches;
    const Choice nitro = Best(f, Mode::Nitro, s.target, x2, p);
    if (nitro.score.crash <= 0) {
      chosen = nitro;
      mode = Mode::Nitro;
    }
  }
  s.mode = mode;
  // The planned line is always the flight that was judged.
  s.target = chosen.line;
  ++s.planning.plans;
  s.planning.searches += searches;
  s.planning.seconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - planStart).count();

  s.axis = f.turbulence > -0.5f ? 0.0f : StickFor(s.target, f.x, f.vx);
}

// --- the bot's hand --------------------------------------------------------------

void SetKeys(bool nitro, bool brake) {
  State& s = S();
  if (!nitro && !brake && !s.keysDown) return;
  eng::Input::SetKey(eng::Key::Space, nitro);
  eng::Input::SetKey(eng::Key::LeftControl, brake);
  s.keysDown = nitro || brake;
}

void LetGo() {
  State& s = S();
  if (s.holding) eng::Input::SetPointer(s.pointer, false);
  s.holding = false;
  SetKeys(false, false);
}

// Presses the named button of the current screen; the release follows in
// the next frame on the same spot.
bool Click(std::string_view name) {
  State& s = S();
  eng::Vec2 at;
  if (!FindClickSpot(name, at)) return false;
  LetGo();
  s.pointer = eng::UILayout::CanvasToScreen(at);
  eng::Input::SetPointer(s.pointer, true);
  s.clickPending = true;
  ++s.step;
  s.settle = 8;
  return true;
}

// Flies through the stick and the nitro and brake keys.
void Fly() {
  State& s = S();
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  IRunHud* hud = ctx ? ctx->Hud() : nullptr;
  eng::Vec2 rest;
  float range = 0;
  if (!run || !hud || hud->IsPause() || !run->IsRunning() || !hud->StickRest(rest, range)) {
    LetGo();
    return;
  }
  Steer(*run);
  SetKeys(s.mode == Mode::Nitro, s.mode == Mode::Brake);
  if (!s.holding) {
    if (s.axis == 0) return;
    // The knob takes the press at its centre, then follows the drag.
    s.pointer = eng::UILayout::CanvasToScreen(rest);
    eng::Input::SetPointer(s.pointer, true);
    s.holding = true;
    return;
  }
  // Half a unit more than asked: the stick truncates its offset.
  const float push = s.axis == 0 ? 0.0f : s.axis * range + (s.axis > 0 ? 0.5f : -0.5f);
  s.pointer = eng::UILayout::CanvasToScreen({rest.x + push, rest.y});
  eng::Input::SetPointer(s.pointer, true);
}

// The countdown's images as they show.
void WatchCountdown(eng::GameObject* screen) {
  State& s = S();
  if (s.countdown.size() >= 4) return;
  eng::GameObject* node = s.countdownNode.FindActive(screen, "node_start");
  if (!node || !node->ActiveInHierarchy()) return;
  static constexpr const char* kImages[] = {"3", "2", "1", "go"};
  NamedLookup* const lookups[] = {&s.countdown3, &s.countdown2, &s.countdown1, &s.countdownGo};
  for (int i = 0; i < 4; ++i) {
    const char* n = kImages[i];
    eng::GameObject* img = lookups[i]->FindActive(node, n);
    if (!img || !img->ActiveInHierarchy()) continue;
    if (s.countdown.empty() || s.countdown.back() != n) s.countdown.emplace_back(n);
  }
}

// The lose popup's node on show, or null.
eng::GameObject* ShownLoseNode(GuiScreen& game) {
  eng::GameObject* popup = game.GetGameObject()->FindDeep("node_lose", false);
  if (!popup || !popup->ActiveInHierarchy()) return nullptr;
  for (const char* n : {"node_end", "node_end_task", "node_mission_end", "node_best", "node_result",
                        "node_mission_result"})
    if (eng::GameObject* o = popup->Find(n); o && o->ActiveInHierarchy()) return o;
  return nullptr;
}

// After the run: a player who takes no continue and goes back to the menu
// the way each end screen offers.
void AnswerEnd() {
  State& s = S();
  if (s.home) return;
  if (eng::World::ActiveSceneName() == "menu") {
    s.home = true;
    return;
  }
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (!cur) return;
  std::string where = cur->Name();
  eng::GameObject* node = where == "game" ? ShownLoseNode(*cur) : nullptr;
  if (node) where = "node_lose/" + node->Name();
  if (where != s.screen) {
    s.screen = where;
    s.step = 0;
    s.settle = 20;  // the popup and the result screens animate in
    if (node && node->Name() != s.lastNode) {
      s.lastNode = node->Name();
      s.screens.push_back(where);
    }
  }
  if (s.settle > 0) {
    --s.settle;
    return;
  }
  static constexpr std::pair<std::string_view, std::string_view> kWayHome[] = {
      {"node_lose/node_end", "btn_give_up"},
      {"node_lose/node_mission_end", "btn_give_up"},
      {"node_lose/node_end_task", "btn_menu"},
      {"node_lose/node_best", "btn_enter"},
      {"node_lose/node_result", "btn_home"},
      {"node_lose/node_mission_result", "btn_home"},
      {"end_win", "btn_close"},
      {"end_lose", "btn_menu"},
      {"mission_end", "btn_home"},
      {"mission_reward", "btn_next"},
      {"task_end", "btn_home"},
      {"message", "btn_ok"},
      {"message_reward", "btn_ok"},
  };
  for (const auto& [screen, button] : kWayHome)
    if (screen == s.screen) {
      if (!Click(button)) s.settle = 10;  // not clickable yet: look again shortly
      return;
    }
}

// Once per frame, after the devices' input and before anything reads it:
// the bot answers the first-run screens as a player would and flies the run.
void Hand() {
  State& s = S();
  if (!s.prepared) return;
  if (s.clickPending) {
    eng::Input::SetPointer(s.pointer, false);
    s.clickPending = false;
    return;
  }
  if (s.ended) {
    LetGo();
    AnswerEnd();
    return;
  }
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (!cur) return;
  if (cur->Name() != s.screen) {
    s.screen = cur->Name();
    s.step = 0;
    s.settle = 10;  // let the screen's show animation settle
  }
  if (s.screen == "game") {
    WatchCountdown(cur->GetGameObject());
    Fly();
    return;
  }
  LetGo();
  if (s.settle > 0) {
    --s.settle;
    return;
  }
  if (s.screen == "controls") {
    // A right-handed player: the stick on the right, then confirm.
    Click(s.step == 0 ? "btn_control_right" : "btn_ok");
  } else if (s.screen == "joystick") {
    Click("btn_next");  // refused until the button shows
  } else if (s.screen == "message") {
    Click("btn_ok");  // a notice (a save that failed, say): read and closed
  }
}

}  // namespace

Across StepAcross(Across s, float handling, float axis, float dt, float lo, float hi) {
  return Step(s, handling, axis, dt, lo, hi);
}

float StickToward(float line, float x, float vx) { return StickFor(line, x, vx); }

void Prepare() {
  State& s = S();
  s = State{};
  s.prepared = true;
  run_session::SelectSurvivalLevel(0, 0);
  GameContext::OnRunEnded = [](bool finished) { OnRunEnded(finished); };
  ScreenManager::OnScreenShown = [](const std::string& name) { S().screens.push_back(name); };
  eng::World::Hooks().playerInput = [] { Hand(); };
}

void PrepareArcade(int mission) {
  Prepare();
  State& s = S();
  s.arcade = true;
  s.mission = mission;
  GameData::Set = -1;
  GameData::Level = 0;
  if (mission > 0) {
    // Named only: the run context takes the catalogue's mission of that name.
    ALevelModel m;
    m.Name = std::to_string(mission);
    GameData::ArcadeMission = m;
  }
  DataLoader::SwitchToArcade();
  LoadingContext::LoadScene = "arcade";
}

bool Finished() { return S().ended && S().home; }

PlanningStats Planning() { return S().planning; }

std::string Report() {
  const State& s = S();
  if (!s.prepared) return "autoplay: not prepared\n";
  if (!s.ended && !s.arcade) return "autoplay: the run has not ended\n";
  std::string r = s.report;
  if (s.arcade) {
    // The run as it ended, and the stored result as the end screens left it.
    r = (s.ended ? s.report : ArcadeReport(false, false)) + ArcadeStored() + "countdown:";
    for (const std::string& c : s.countdown) r += " " + c;
    r += "\n";
  }
  // The result only counts once it is on disk.
  if (!Saver::Flush())
    r += "not stored: the save could not be written in " + eng::DataFolder::Path().string() + "\n";
  r += "screens:";
  for (std::size_t i = 0; i < s.screens.size(); ++i) r += (i ? ", " : " ") + s.screens[i];
  r += s.home ? "\nback in the menu\n" : "\nnot back in the menu\n";
  return r;
}

void ResetForTests() {
  if (S().prepared) eng::World::Hooks().playerInput = nullptr;
  S() = State{};
}

const eng::ResetEntry kAutopilotReset{"run.autopilot", reset_layer::kRun, &ResetForTests};

}  // namespace kelvo::autoplay
