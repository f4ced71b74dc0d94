#include "run/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/contexts.hpp"
#include "data/data_storage.hpp"
#include "data/player_model.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/res/registry.hpp"
#include "run/bee.hpp"
#include "run/contacts.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/road_controller.hpp"
#include "run/run_components.hpp"
#include "run/run_controllers.hpp"
#include "run/traffic.hpp"

namespace kelvo::autoplay {
namespace {

constexpr float kLookAhead = 45;   // metres of road the bot reads
constexpr float kLaneMin = -5.5f;  // candidate lateral positions
constexpr float kLaneMax = 5.5f;
constexpr float kLaneStep = 0.25f;
constexpr float kMargin = 0.45f;   // clearance kept from a vehicle's side
constexpr float kLateralAcc = 9;   // what the flyer can reach sideways, about

struct State {
  bool prepared = false;
  bool ended = false;
  bool finished = false;
  float target = 0;
  std::string report;
};

State& S() {
  static State s;
  return s;
}

struct Thing {
  float t = 0;       // seconds until it reaches the flyer
  float xMin = 0, xMax = 0;
  bool threat = false;
  float reward = 0;  // pickups worth flying through
};

// Lateral reach within t seconds, from rest, under the velocity cap.
float Reach(float t) { return std::min(0.5f * kLateralAcc * t * t, 10 * t); }

float PickupWorth(std::string_view name) {
  if (name == "helmet") return 60;
  if (name == "coin") return 25;
  if (name == "star" || name == "x2" || name == "nitro" || name == "umbrella") return 15;
  return 0;
}

// The vehicles and pickups ahead, from the blocks of the road.
int ReadRoad(RoadController& road, float flyerZ, float closing, Thing* out, int cap) {
  int n = 0;
  for (std::size_t b = 0; b < road.BlockCount() && n < cap; ++b) {
    BlockView* block = road.Block(b);
    if (!block || !block->Go().ActiveInHierarchy()) continue;
    const float blockZ = block->Pos() - flyerZ;
    if (blockZ > kLookAhead + 60) break;  // blocks are in road order
    if (blockZ < -80) continue;
    for (std::size_t i = 0; i < block->ObstacleCount() && n < cap; ++i) {
      ObstacleView* slot = block->Obstacle(i);
      CarView* car = slot ? slot->Car() : nullptr;
      if (!car || !car->Go().ActiveInHierarchy()) continue;
      const float z = car->Pos() - flyerZ;
      if (z < -2.5f || z > kLookAhead) continue;
      auto* box = car->GetGameObject()->GetComponentInChildren<eng::BoxTrigger>();
      if (!box) continue;
      const eng::Bounds bounds = box->WorldBounds();
      const std::string& name = box->Go().Name();
      Thing th;
      th.t = std::max(0.0f, (z - bounds.extents.z) / std::max(closing + block->_speed, 1.0f));
      th.xMin = bounds.center.x - bounds.extents.x;
      th.xMax = bounds.center.x + bounds.extents.x;
      if (!eng::math::Approx(slot->_sideVel, 0)) {
        // A lane change may happen before it arrives: keep clear of both lanes.
        th.xMin = std::min(th.xMin, slot->_sidePos - bounds.extents.x);
        th.xMax = std::max(th.xMax, slot->_sidePos + bounds.extents.x);
      }
      if (!IsNonVehicleName(name) || name == "muha") th.threat = true;
      else th.reward = PickupWorth(name);
      if (th.threat || th.reward > 0) out[n++] = th;
    }
  }
  return n;
}

void OnRunEnded(bool finished) {
  State& s = S();
  if (s.ended) return;
  s.ended = true;
  s.finished = finished;
  GameContext* ctx = GameContext::Instance;
  RunnerController* run = GameContext::Controller();
  char buf[256];
  std::string r;
  const LevelModel* level = GameData::LevelData();
  const std::string levelName = level ? level->Name : std::string("-");
  std::snprintf(buf, sizeof buf, "autoplay: survival set %d level %d \"%s\" %s\n", GameData::Set, GameData::Level + 1,
                levelName.c_str(), finished ? "finished" : "crashed");
  r += buf;
  if (run) {
    std::snprintf(buf, sizeof buf, "distance %.1f of %.0f\ntime %.2f s\n", run->CurDist(), run->Level().Dist,
                  run->RunTime());
    r += buf;
  }
  if (ctx) {
    std::snprintf(buf, sizeof buf, "scores %d (speed %d, dodge %d)\ndodges %d\n", ctx->CurScores, ctx->SpeedPoints(),
                  ctx->DodgePoints(), ctx->Dodges());
    r += buf;
  }
  const BeeView* view = run ? run->Bee().View() : nullptr;
  std::snprintf(buf, sizeof buf, "coins %d\ncrashes survived %d\n", GameData::TakedCoins,
                view ? view->HelmetSaves() : 0);
  r += buf;
  if (level && DataStorage::Player) {
    const LevelScores stored = DataStorage::Player->GetScores(level->Name);
    std::snprintf(buf, sizeof buf, "stored %s: best %d, achievement %.0f, complete %s, coins %d\n",
                  stored.Name.empty() ? level->Name.c_str() : stored.Name.c_str(), stored.Scores, stored.Achiev,
                  stored.IsComplete ? "yes" : "no", stored.Coins);
  } else {
    std::snprintf(buf, sizeof buf, "stored: nothing\n");
  }
  r += buf;
  s.report = std::move(r);
}

}  // namespace

void Steer(RunnerController& run, float dt) {
  auto* road = dynamic_cast<RoadController*>(&run);
  BeeView* view = run.Bee().View();
  if (!road || !view) return;
  State& s = S();
  const eng::Vec3 pos = view->Position();
  const float vx = view->Velocity().x;
  const float half = view->BeeSize() + kMargin;

  static Thing things[96];
  const int n = ReadRoad(*road, pos.z, run.Bee().CurVel(), things, 96);

  float best = s.target, bestCost = 1e30f, bestDanger = 0;
  for (float x = kLaneMin; x <= kLaneMax + 1e-4f; x += kLaneStep) {
    float cost = 1.5f * std::fabs(x - pos.x) + 0.5f * std::fabs(x - s.target) + 0.2f * std::fabs(x);
    float danger = 0;
    for (int i = 0; i < n; ++i) {
      const Thing& th = things[i];
      // Where the flyer is when the thing arrives, heading for x.
      const float reach = Reach(th.t);
      const float at = pos.x + eng::math::Clamp(x - pos.x, -reach, reach);
      const bool overlap = at + half > th.xMin && at - half < th.xMax;
      const float weight = 1 / (th.t + 0.25f);
      if (th.threat && overlap) danger += 100 * weight;
      if (!th.threat && at + half * 0.5f > th.xMin && at - half * 0.5f < th.xMax) cost -= th.reward * weight * 0.2f;
    }
    cost += danger;
    if (cost < bestCost) {
      bestCost = cost;
      best = x;
      bestDanger = danger;
    }
  }
  s.target = best;

  const float error = best - pos.x;
  float axis = eng::math::Clamp(0.9f * error - 0.22f * vx, -1, 1);
  if (std::fabs(error) < 0.08f && std::fabs(vx) < 0.4f) axis = 0;
  JoystickAxes::AxeX = axis;
  JoystickAxes::AxeY = 0;

  bool threatAhead = false;
  for (int i = 0; i < n; ++i)
    if (things[i].threat && things[i].t < 2.5f) threatAhead = true;
  // Brake only when no lane is clear of what is about to arrive.
  BeeController::Break = bestDanger > 100 / (0.9f + 0.25f) && run.GetBreak() > 0.05f;
  BeeController::Nitro = !BeeController::Break && !threatAhead && run.GetNitro() > 0.3f;
  (void)dt;
}

void Prepare() {
  State& s = S();
  s = State{};
  s.prepared = true;
  // The run needs its component types and the overlap step of the triggers.
  RegisterRunComponents();
  RegisterRunControllerComponents();
  if (!eng::World::Hooks().triggerStep) eng::Triggers::Install();
  GameData::Set = 0;
  GameData::Level = 0;
  GameData::IsSurvive = false;
  GameData::ArcadeTask.reset();
  GameData::ArcadeMission.reset();
  GameData::UserArcadeTask.reset();
  DataLoader::SwitchToSurvive();
  GameContext::BeforeStep = [](RunnerController& run, float dt) { Steer(run, dt); };
  GameContext::OnRunEnded = [](bool finished) { OnRunEnded(finished); };
}

bool Finished() { return S().ended; }

std::string Report() {
  const State& s = S();
  if (!s.prepared) return "autoplay: not prepared\n";
  if (!s.ended) return "autoplay: the run has not ended\n";
  return s.report;
}

void ResetForTests() { S() = State{}; }

}  // namespace kelvo::autoplay
