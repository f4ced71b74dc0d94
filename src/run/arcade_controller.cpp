/*
 * Moves the arcade road toward position zero, where pieces pass the flyer, in one of two ways. The
 * endless run lays pieces at the far end, shifts them by the flying speed on each update and hides
 * what falls below zero. Hiding is also what returns a piece or pickup to its pool, so visibility
 * is state shared with the block sets. Endless setup appends to the piece list without clearing
 * it, so the old road has to be hidden first. The mission run moves one whole course object
 * instead, which must be handed over before setup.
 */
#include "run/arcade_controller.hpp"

#include <algorithm>
#include <cctype>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "data/data_storage.hpp"
#include "platform/json/enum_names.hpp"
#include "run/arcade_blocks.hpp"
#include "run/bonuses.hpp"
#include "run/game_context.hpp"
#include "run/traffic.hpp"

namespace kelvo {

using eng::GameObject;
using eng::Vec3;

namespace {

constexpr std::size_t Index(BonusType t) { return static_cast<std::size_t>(t); }

// Spline parameters of one coin line, 0.16 apart. Their number, five, is also built into the coin
// count of WarmUp.
constexpr float kCoinTs[] = {0.1f, 0.26f, 0.42f, 0.58f, 0.74f};

// The bonus table's draw by weight: the first entry whose running sum
// exceeds a draw below the total.
BonusType DrawBonus() {
  // With weights 10, 0 and 30 the total is 40: draws 0 to 9 give the first entry and 10 to 39 the
  // third. The strict comparison is what keeps a zero weight from being chosen. Any stands for no
  // bonus.
  const auto& table = DataStorage::Params.Bonuses();
  int total = 0;
  for (const BonusModel& b : table) total += std::max(0, b.Weight);
  if (total <= 0) return BonusType::Any;
  const int r = ArcadeRandom::Range(0, total);
  int sum = 0;
  for (const BonusModel& b : table) {
    sum += std::max(0, b.Weight);
    if (sum > r) return b.Bonus;
  }
  return BonusType::Any;
}

std::string BonusPath(BonusType t) {
  std::string name(eng::EnumNames<BonusType>::names[Index(t)]);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "arcade/" + name;
}

}  // namespace

// --- ArcadeController -----------------------------------------------------------------

ArcadeController::ArcadeController(eng::WorldBend* curve, GameContext* context)
    : RunnerController(curve, context) {
  EnvSpeed = 0;
  // At the tightest step about 120 pieces lie between the flyer and 600 ahead.
  arcades_.reserve(256);
  for (auto& pool : bonusPool_) pool.reserve(16);
  // Coins get more room because WarmUp alone makes up to 300 of them.
  bonusPool_[Index(BonusType::Coin)].reserve(320);
}

ArcadeController::~ArcadeController() = default;

ArcadeBlockView* ArcadeController::Piece(std::size_t i) const {
  return i < arcades_.size() ? arcades_[i].Get() : nullptr;
}

const std::vector<eng::Ref<CarView>>& ArcadeController::BonusPool(BonusType type) const {
  return bonusPool_[std::min(Index(type), bonusPool_.size() - 1)];
}

void ArcadeController::OnSetup() {
  if (!DataLoader::IsArcade()) return;
  if (!ArcadeBlockStorage::Instance()) {
    Helper::LogError("arcade: the scene has no ArcadeBlockStorage; flying a plain road");
    GameObject::Create("ArcadeBlockStorage")->AddComponent<ArcadeBlockStorage>();
  }
  // The rewind comes before the first GetBlock so that the run opens with set 1. The wrap count
  // survives it, so a later run can start with tighter spacing.
  ArcadeBlockStorage::Reset();
  counter_ = 0;
  if (ArcadeBlockView* first = ArcadeBlockStorage::GetBlock()) {
    first->SetVisible(true);
    Place(first, 80);
  } else if (ArcadeBlockView* env = ArcadeBlockStorage::GetRandomEnv()) {
    Place(env, 80);
  }
  // At step 20, with a block on each pass, every pass adds 80, so the road reaches from 80 to 800
  // before the first update.
  for (int i = 0; i < 9; ++i) AddNewArcadeBlock();
}

void ArcadeController::Place(ArcadeBlockView* piece, float pos) {
  piece->SetPos(pos);
  arcades_.push_back(piece);
}

// Relies on pieces being appended in road order, so the last live entry is the farthest. An empty
// road gives 0.
float ArcadeController::LastPos() const {
  for (auto it = arcades_.rbegin(); it != arcades_.rend(); ++it)
    if (ArcadeBlockView* b = it->Get()) return b->Pos();
  return 0;
}

void ArcadeController::AddNewArcadeBlock() {
  // The step shrinks by one per wrap down to 5: 3 wraps give 17, 15 or more give 5. It is read
  // before GetBlock, so a wrap caused by this call tightens only the next one.
  const float step = static_cast<float>(std::max(BlockDist - ArcadeBlockStorage::Circle(), 5));
  const float last = LastPos();
  ArcadeBlockView* env0 = ArcadeBlockStorage::GetRandomEnv();
  if (env0) Place(env0, last + step);
  ArcadeBlockView* env1 = ArcadeBlockStorage::GetRandomEnv();
  if (env1) Place(env1, last + 2 * step);

  if (ArcadeRandom::Range(0, 100) < 50) {
    // One draw only: a bonus the piece has no marker for is simply not placed.
    const BonusType bonus = DrawBonus();
    if (bonus != BonusType::Any && env1)
      if (BonusPointView* point = env1->GetRandomInPoint(bonus))
        if (CarView* view = GetBonus(bonus)) view->Setup(point->Go().Position());
  }

  ArcadeBlockView* env2 = ArcadeBlockStorage::GetRandomEnv();
  if (env2) Place(env2, last + 3 * step);

  ArcadeBlockView* block = ArcadeBlockStorage::GetBlock();
  // Without a block the road still grows by three steps, but no coins are laid.
  if (!block) return;
  // A piece must be visible when it joins the road, since OnUpdateCurves drops hidden ones from
  // the list.
  block->SetVisible(true);
  Place(block, last + 4 * step);

  // Coins come after placing because they are laid from the pieces' current positions and markers.
  SpawnRandomCoins(env0, env1);
  SpawnRandomCoins(env1, env2);
}

void ArcadeController::SpawnRandomCoins(ArcadeBlockView* a, ArcadeBlockView* b) {
  if (!a || !b) return;
  // The upper bound is exclusive, so this draws 0 or 1.
  const int k = ArcadeRandom::Range(0, 2);
  for (int i = 0; i < k; ++i) {
    BonusPointView* point = a->GetRandomOutPoint(BonusType::Coin);
    if (!point) continue;
    const Vec3 p = point->Go().Position();
    const float d = b->Pos() - a->Pos();
    const Vec3 forward = Vec3::Forward();
    Spline spline;
    // All four points lie on one line along the road; the outer two, 10 beyond each end, only
    // shape the curve. The coins thus run straight ahead from the marker over the distance between
    // the two pieces.
    spline.SetPoint(0, p - forward * 10);
    spline.SetPoint(1, p);
    spline.SetPoint(2, p + forward * d);
    spline.SetPoint(3, p + forward * (d + 10));
    for (float t : kCoinTs)
      if (CarView* coin = GetBonus(BonusType::Coin)) coin->Setup(spline.GetHermite(t));
  }
}

CarView* ArcadeController::Sample(BonusType type) {
  const std::size_t i = Index(type);
  if (CarView* sample = bonusSamples_[i].Get()) return sample;
  if (missing_[i]) return nullptr;
  const std::string path = BonusPath(type);
  GameObject* copy = Helper::Instantiate(path);
  CarView* sample = copy ? copy->GetComponent<CarView>() : nullptr;
  if (!sample) {
    // Logged once: the road goes on without this kind of pickup.
    missing_[i] = true;
    Helper::LogError("arcade: pickup template \"" + path +
                     "\" is missing or has no CarView; none are placed");
    if (copy) GameObject::Destroy(copy);
    return nullptr;
  }
  // The template stays inactive and outside the pool, so GetBonus cannot hand it out; NewBonus
  // therefore activates each clone.
  copy->SetActive(false);
  bonusSamples_[i] = sample;
  return sample;
}

CarView* ArcadeController::NewBonus(BonusType type) {
  CarView* sample = Sample(type);
  GameObject* clone = sample ? Helper::Clone(sample->GetGameObject(), nullptr) : nullptr;
  CarView* view = clone ? clone->GetComponent<CarView>() : nullptr;
  if (!view) return nullptr;
  clone->SetActive(true);
  bonusPool_[Index(type)].push_back(view);
  return view;
}

CarView* ArcadeController::GetBonus(BonusType type) {
  const std::size_t i = Index(type);
  // Sample and NewBonus index their arrays unchecked, so a type outside the pools is turned away
  // here.
  if (i >= bonusPool_.size()) return nullptr;
  for (const auto& r : bonusPool_[i])
    if (CarView* v = r.Get(); v && !v->Visible()) {
      v->SetVisible(true);
      return v;
    }
  return NewBonus(type);
}

void ArcadeController::WarmUp() {
  if (warm_) return;
  // At the tightest step (5) the road 600 ahead holds 120 pieces: 90
  // environment pieces and 30 blocks, with up to ten coins per block.
  constexpr int kEnvOnRoad = 90, kBlocksOnRoad = 30;
  // Ten coins per block are two SpawnRandomCoins calls with at most one line of five each.
  constexpr std::size_t kCoins = 10 * kBlocksOnRoad, kBonuses = 8;
  // Pieces are pooled first; pickups wait until the storage has nothing left to grow.
  if (ArcadeBlockStorage::WarmUp(kEnvOnRoad, kBlocksOnRoad)) return;
  for (const BonusModel& b : DataStorage::Params.Bonuses()) {
    // Entries without weight are never drawn and need no pool. Coins are the exception, since
    // SpawnRandomCoins lays them without a draw.
    if (b.Weight <= 0 && b.Bonus != BonusType::Coin) continue;
    if (bonusPool_[Index(b.Bonus)].size() >= kBonuses) continue;
    // NewBonus returns a shown view; hiding it makes it free for GetBonus.
    if (CarView* v = NewBonus(b.Bonus)) v->SetVisible(false);
    return;
  }
  if (bonusPool_[Index(BonusType::Coin)].size() < kCoins) {
    if (CarView* v = NewBonus(BonusType::Coin)) v->SetVisible(false);
    return;
  }
  warm_ = true;
}

void ArcadeController::OnUpdateCurves(float dt, float vel) {
  if (!DataLoader::IsArcade()) return;
  WarmUp();
  GameContext* ctx = Context();
  const bool x2 = Bonuses().IsActive(BonusType::X2);
  for (const auto& r : arcades_) {
    ArcadeBlockView* piece = r.Get();
    if (!piece) continue;
    const float before = piece->Pos();
    // Points are given on the crossing: a piece going from 3 to -2 scores its 50, or 100 with X2
    // active.
    const bool ahead = before > 0 || eng::math::Approx(before, 0);
    const float now = before - vel * dt;
    piece->SetPos(now);
    if (ahead && !(now > 0 || eng::math::Approx(now, 0)) && ctx)
      ctx->CurScores += piece->Score() * (x2 ? 2 : 1);
    if (now < 0) {
      piece->SetVisible(false);
      ++counter_;
    }
  }
  // Removal waits until the loop is over, because erasing inside it would invalidate its
  // iterators.
  std::erase_if(arcades_, [](const eng::Ref<ArcadeBlockView>& r) {
    ArcadeBlockView* b = r.Get();
    return !b || !b->Visible();
  });

  // The cap also ends the loop when nothing can be placed and LastPos stays below kAhead.
  for (int n = 0; n < kMaxAddsPerFrame && LastPos() < kAhead; ++n) AddNewArcadeBlock();

  const bool magnet = Bonuses().IsActive(BonusType::Magnet);
  BeeView* bee = Bee().View();
  for (auto& pool : bonusPool_)
    for (const auto& r : pool) {
      CarView* v = r.Get();
      if (!v || !v->Visible()) continue;
      v->DoUpdate(dt, vel, 0, 0);
      // The IsFly check starts the flight toward the bee only once per coin.
      if (magnet && bee && v->Type() == CarType::Coin && !v->IsFly() && v->Pos() < 5)
        v->FlyToPlayer(bee->GetGameObject());
      if (v->Pos() < 0) v->SetVisible(false);
    }
}

// The instances stay in their pools for the next run; only the list of pieces on the road is
// emptied.
void ArcadeController::HideRoad() {
  RunnerController::HideRoad();
  for (const auto& r : arcades_)
    if (ArcadeBlockView* b = r.Get()) b->SetVisible(false);
  arcades_.clear();
  for (auto& pool : bonusPool_)
    for (const auto& r : pool)
      if (CarView* v = r.Get()) v->SetVisible(false);
}

// --- ArcadeMissionController ----------------------------------------------------------

ArcadeMissionController::ArcadeMissionController(eng::WorldBend* curve, GameContext* context)
    : RunnerController(curve, context) {}

ArcadeMissionController::~ArcadeMissionController() = default;

BlockView* ArcadeMissionController::Traffic(std::size_t i) const {
  return i < traffic_.size() ? traffic_[i].Get() : nullptr;
}

void ArcadeMissionController::SetView(GameObject* course) { missionView_ = course; }

void ArcadeMissionController::OnSetup() {
  GameObject* course = missionView_.Get();
  if (!course) return;
  course->SetActive(true);
  course->SetPosition(Vec3{});
  std::vector<BlockView*> blocks;
  course->GetComponentsInChildren(blocks, true);
  traffic_.assign(blocks.begin(), blocks.end());
  std::vector<CarView*> views;
  course->GetComponentsInChildren(views, true);
  // The stable sort keeps views at equal positions in the order they were gathered.
  std::stable_sort(views.begin(), views.end(),
                   [](const CarView* a, const CarView* b) { return a->Pos() < b->Pos(); });
  views_.assign(views.begin(), views.end());
}

void ArcadeMissionController::OnUpdateCurves(float dt, float vel) {
  GameObject* course = missionView_.Get();
  if (!course) return;
  Vec3 p = course->Position();
  // Moving the course carries all its children along: speed 30 over 0.1 seconds shifts everything
  // by 3. The traffic below is therefore updated with 0 in place of the speed, and its wake
  // distance is tested after this shift.
  p.z -= vel * dt;
  course->SetPosition(p);
  // The course's own traffic drives toward the flyer on top of the course's
  // motion, but only from kTrafficWake on: driving from the start, it would
  // meet the flyer wherever the player's speed so far happened to take it,
  // and could close the one open lane of a wall that the course puts
  // elsewhere. Beyond the bot's and the player's sight it stands parked.
  for (const auto& r : traffic_)
    if (BlockView* b = r.Get(); b && b->Go().ActiveInHierarchy() && b->Pos() < kTrafficWake)
      b->DoUpdate(dt, 0);
}

}  // namespace kelvo
