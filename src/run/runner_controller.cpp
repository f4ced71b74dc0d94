/*
 * Runs the parts common to the run controllers: the flyer, nitro and brake tanks, bonuses, the
 * bending of the world and the roadside chunks. Setup clears the previous road and state before
 * building the new one, and derived controllers add theirs in OnSetup. DoUpdate then advances a
 * frame in a fixed order: tanks, bonuses, flyer, scenery, and last time and distance, which may
 * finish the run. A negative curTime_ marks a stopped run, set by GameOver and cleared by the next
 * Setup.
 */
#include "run/runner_controller.hpp"

#include <algorithm>
#include <cmath>

#include "app/contexts.hpp"
#include "app/helper.hpp"
#include "app/resource_paths.hpp"
#include "data/data_storage.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/traffic.hpp"
#include "run/world_dressing.hpp"

namespace kelvo {

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr int kDirections = 6;

float SignOf(float v) { return v < 0 ? -1.0f : 1.0f; }

void SetPlaying(BeeController& bee, std::string_view sound, bool play) {
  if (PlayerSounds* s = bee.Sounds()) s->SetPlaying(sound, play);
}

float BonusDuration(BonusType type) {
  // An unknown bonus has duration 0, so picking it up adds nothing to a tank.
  const BonusModel* m = DataStorage::Params.GetBonus(type);
  return m ? m->Duration : 0.0f;
}

}  // namespace

// Both the flyer and the finish handler hold `this`, so the controller must stay at one address
// for its whole life.
RunnerController::RunnerController(eng::WorldBend* curve, GameContext* context)
    : curve_(curve), context_(context), bee_(this) {
  siding_.reserve(kSidingChunks);
  bonuses_.AddFinishHandler([this](BonusType b) { bee_.OnFinishBonus(b); });
}

RunnerController::~RunnerController() = default;

GameContext* RunnerController::Context() const { return context_.Get(); }

GameObject* RunnerController::NitroFx() const {
  GameContext* ctx = context_.Get();
  return ctx ? ctx->NitroFx.Get() : nullptr;
}

BendDir RunnerController::FixedBend() const {
  GameContext* ctx = context_.Get();
  return ctx ? ctx->Bend : BendDir::Random;
}

// The x part is the vertical bend and y the sideways one; east is the negated side. With the
// default fields, NorthEast is (-0.4, 3.2) and SouthWest is (-2.4, -3.2).
Vec2 RunnerController::BendOf(BendDir dir) const {
  GameContext* ctx = context_.Get();
  // Rebuilt on every use: the context's fields may change during a run.
  const float top = ctx ? ctx->Top : -0.4f;
  const float bottom = ctx ? ctx->Bottom : -2.4f;
  const float side = ctx ? ctx->LeftRight : -3.2f;
  switch (dir) {
    case BendDir::North:
      return {top, 0};
    case BendDir::NorthEast:
      return {top, -side};
    case BendDir::SouthEast:
      return {bottom, -side};
    case BendDir::South:
      return {bottom, 0};
    case BendDir::SouthWest:
      return {bottom, side};
    case BendDir::NorthWest:
      return {top, side};
    case BendDir::Random:
      break;
  }
  return {top, 0};
}

void RunnerController::SendBend(Vec2 bend) {
  if (eng::WorldBend* c = curve_.Get()) {
    GameContext* ctx = context_.Get();
    GameObject* pivot = ctx ? ctx->PivotPoint.Get() : nullptr;
    // Without a pivot object the curve keeps the pivot it already has.
    c->SetBend(pivot ? pivot->Position() : c->pivot, eng::Vec3{bend.x, bend.y, 0});
  }
}

RoadChunk* RunnerController::Siding(std::size_t i) const {
  return i < siding_.size() ? siding_[i].Get() : nullptr;
}

void RunnerController::Setup(const LevelModel& level, const std::string& flyer) {
  bee_.Setup(flyer);
  bee_.SetVisible(false);
  level_ = level;
  // Virtual, so a derived controller drops its own road here too, before anything new is built.
  HideRoad();
  achievs_.Setup(level_.Achiev);
  DayTimeSettings::ApplyClock(static_cast<float>(level_.Daytime));
  // Has to follow the achievement Setup above, which resets the arcade type to None.
  if (DataLoader::IsArcade() && GameData::ArcadeTask && GameData::UserArcadeTask)
    achievs_.Setup(GameData::UserArcadeTask->Task.Type);

  curBendDir_ = static_cast<BendDir>(eng::Random::Range(0, kDirections));
  curBend_ = BendOf(curBendDir_);
  SendBend(curBend_);
  // A negative wait means the bend starts moving at once, without a pause.
  waitNextBend_ = -1;
  CalcNextBend();

  bonuses_.Clear();
  bee_.SetVisible(true);
  bee_.GameStart();
  if (GameObject* rain = RainView::RainFx()) rain->SetActive(false);

  curTime_ = 0;
  lastRunTime_ = 0;
  curDist_ = 0;
  // A run starts with an empty nitro tank and a full brake tank.
  CurNitro = 0;
  CurBreak = 1;
  SetPlaying(bee_, "fly", true);

  BuildSiding();
  // Last, so the derived road is built when level, flyer and siding are ready.
  OnSetup();
}

void RunnerController::BuildSiding() {
  const std::string path = res_path::In(res_path::kSidings, level_.Siding);
  // The sample is a hidden template from which the chunks are cloned; it is loaded only if none is
  // held.
  if (!sideSample_) {
    GameObject* sample = Helper::Instantiate(path);
    RoadChunk* chunk = sample ? sample->GetComponent<RoadChunk>() : nullptr;
    if (!chunk) {
      Helper::LogError("Siding template missing or without a RoadChunk: " + path);
      if (sample) GameObject::Destroy(sample);
      return;
    }
    sideSample_ = chunk;
  }
  RoadChunk* sample = sideSample_.Get();
  // Shown while it is being cloned and hidden again below, so that only the copies are seen.
  sample->SetVisible(true);
  for (int i = 0; i < kSidingChunks; ++i) {
    GameObject* copy = Helper::Clone(sample->GetGameObject(), nullptr);
    RoadChunk* chunk = copy ? copy->GetComponent<RoadChunk>() : nullptr;
    if (!chunk) continue;
    copy->SetName(sample->Name());
    copy->SetActive(true);
    chunk->SetPos(kChunkStep * static_cast<float>(i));
    chunk->Randomize();
    siding_.push_back(chunk);
  }
  sample->SetVisible(false);
}

void RunnerController::HideRoad() {
  for (auto& r : siding_)
    if (RoadChunk* c = r.Get()) GameObject::Destroy(c->GetGameObject());
  // The list is emptied along with the chunks, as BuildSiding appends to it.
  siding_.clear();
  // The sample belongs to the siding of one level: a restart may name another.
  if (RoadChunk* s = sideSample_.Get()) GameObject::Destroy(s->GetGameObject());
  sideSample_.Reset();
}

// From South the next bend is any other direction, from North it is South, and from a side
// direction it is North or South with even odds. A fixed direction in the context overrides all of
// this.
void RunnerController::CalcNextBend() {
  BendDir target = FixedBend();
  if (target == BendDir::Random) {
    if (curBendDir_ == BendDir::South) {
      int d = eng::Random::Range(0, kDirections);
      // An offset of 1 to 4 modulo 6 can't land on South again.
      if (d == static_cast<int>(BendDir::South)) d = (d + eng::Random::Range(1, 5)) % kDirections;
      target = static_cast<BendDir>(d);
    } else if (curBendDir_ != BendDir::North) {
      target = eng::Random::Range(0, 100) < 50 ? BendDir::North : BendDir::South;
    } else {
      target = BendDir::South;
    }
  }
  toBendDir_ = target;
  toBend_ = BendOf(target);
  // Holds the whole difference, not a unit direction, so a far target is approached faster and
  // takes as long as a near one.
  toBendVel_ = toBend_ - curBend_;
}

void RunnerController::DoUpdate(float dt) {
  // GameOver sets curTime_ to -1. The threshold of -0.5 leaves room for a frame's dt added to it,
  // as when a run is stopped in the middle of this step.
  if (curTime_ < -0.5f) return;
  // The clamp also cuts back what dodges added since the last frame. Refill goes on while burning,
  // so a full tank drains at 0.1 - 0.01 = 0.09 per second and lasts about 11 seconds.
  CurNitro = eng::math::Clamp(CurNitro + 0.01f * dt, 0, 1);
  CurBreak = eng::math::Clamp(CurBreak + 0.01f * dt, 0, 1);

  if (BeeController::Nitro) {
    CurNitro -= 0.1f * dt;
    if (CurNitro < 0) {
      CurNitro = 0;
      // The flag is static and shared with the flyer, so an empty tank switches the boost off
      // before the flyer moves this frame.
      BeeController::Nitro = false;
    }
  }
  if (GameObject* fx = NitroFx(); fx && fx->ActiveSelf() != BeeController::Nitro)
    fx->SetActive(BeeController::Nitro);
  SetPlaying(bee_, "nitro", BeeController::Nitro);

  if (BeeController::Break) {
    CurBreak -= 0.1f * dt;
    if (CurBreak < 0) {
      CurBreak = 0;
      BeeController::Break = false;
    }
  }
  SetPlaying(bee_, "break", BeeController::Break);

  bonuses_.DoUpdate(dt);
  bee_.DoUpdate(dt);
  UpdateCurves(dt);

  curTime_ += dt;
  // EnvSpeed counts toward the distance but not toward the scenery: at flyer speed 20 and EnvSpeed
  // 6, the run gains 26 per second while the siding moves by 20.
  curDist_ += (bee_.CurVel() + EnvSpeed) * dt;
  achievs_.AddTime(dt);
  // Comes last, so the finish sees this frame's time, distance and counters.
  if (curDist_ >= level_.Dist)
    if (GameContext* ctx = context_.Get()) ctx->GameFinish();
}

void RunnerController::UpdateCurves(float dt) {
  // Refreshed each frame, since BendOf reads context fields that may have changed.
  toBend_ = BendOf(toBendDir_);
  const BendDir fixed = FixedBend();
  const float vel = bee_.CurVel();
  if (fixed == BendDir::Random) {
    if (waitNextBend_ < -0.5f) {
      const Vec2 old = curBend_;
      // The step grows with speed: at BendSpeed 0.12 and speed 20 the bend covers 12% of the way
      // per second, so a change takes about 8 seconds.
      curBend_ +=
          toBendVel_ * (context_ ? context_->BendSpeed : 0.12f) * eng::Time::DeltaTime() * vel / 20;
      // A change of sign in either part means the target was reached or passed. From North to
      // South at the defaults, x - toBend_.x goes from 2 down to below 0, while y stays 0 and
      // never flips.
      const bool reached = SignOf(old.x - toBend_.x) != SignOf(curBend_.x - toBend_.x) ||
                           SignOf(old.y - toBend_.y) != SignOf(curBend_.y - toBend_.y);
      if (reached) {
        curBend_ = toBend_;
        curBendDir_ = toBendDir_;
        CalcNextBend();
        // The new bend is held for 1.5 to 3 seconds before the next one begins.
        waitNextBend_ = 1.5f + eng::Random::Range(0.0f, 1.5f);
      }
      SendBend(curBend_);
    } else {
      waitNextBend_ -= dt;
      if (waitNextBend_ < 0) waitNextBend_ = -1;
    }
  } else {
    SendBend(BendOf(fixed));
  }

  for (auto& r : siding_)
    if (RoadChunk* c = r.Get()) c->SetPos(c->Pos() - vel * dt);
  OnUpdateCurves(dt, vel);

  if (siding_.empty()) return;
  RoadChunk* first = siding_.front().Get();
  // At most one chunk is recycled per frame, and only once it is more than 90 units behind the
  // origin.
  if (!first || first->Pos() >= -90) return;
  const float oldPos = first->Pos();
  RoadChunk* sample = sideSample_.Get();
  // A chunk whose name differs from the sample's is replaced by a fresh clone at the same place in
  // the list.
  if (sample && first->Name() != sample->Name()) {
    GameObject* copy = Helper::Clone(sample->GetGameObject(), nullptr);
    GameObject::Destroy(first->GetGameObject());
    first = copy ? copy->GetComponent<RoadChunk>() : nullptr;
    if (first) {
      copy->SetName(sample->Name());
      copy->SetActive(true);
    }
    siding_.front() = first;
  }
  if (first) {
    // Moving by the length of the whole row puts the chunk one step behind the last one. oldPos is
    // used so the overshoot past -90 is kept and no gap opens.
    first->SetPos(oldPos + kChunkStep * static_cast<float>(siding_.size()));
    first->Randomize();
  }
  // Keeps the list sorted by position, so the front is always the next chunk to recycle.
  std::rotate(siding_.begin(), siding_.begin() + 1, siding_.end());
}

void RunnerController::GameOver() {
  bee_.SetVisible(false);
  bee_.GameOver();
  // Saves the time before the marker overwrites it; a second call finds the marker and leaves the
  // saved time alone.
  if (curTime_ > -0.5f) lastRunTime_ = curTime_;
  curTime_ = -1;
}

void RunnerController::TakeCoin() {
  GameData::TakedCoins += 1;
  achievs_.TakeCoin();
}

void RunnerController::TakeStar() { GameData::TakedStars += 1; }

void RunnerController::TakeNitro() {
  // The duration is read as a percentage of the tank: 30 adds 0.3, and anything above 1 is lost.
  CurNitro = eng::math::Clamp(CurNitro + BonusDuration(BonusType::Nitro) / 100, 0, 1);
}

void RunnerController::TakeBreak() {
  CurBreak = eng::math::Clamp(CurBreak + BonusDuration(BonusType::Break) / 100, 0, 1);
}

float RunnerController::TakeDodge(float, CarType) { return 0; }

// A negative first value means no dodge is waiting.
std::pair<float, CarType> RunnerController::GetDodge() { return {-1.0f, CarType::Default}; }

int RunnerController::GetDodgeScores() const { return eng::math::RoundToInt(bee_.GetDodgeScore()); }

int RunnerController::GetCurTime() const { return eng::math::RoundToInt(curTime_); }

float RunnerController::GetDist() const {
  // A level without length counts as fully flown, which also avoids dividing by zero.
  if (level_.Dist <= 0) return 1;
  return eng::math::Clamp01(curDist_ / level_.Dist);
}

void RunnerController::CarsSoundPause(bool pause) { SetPlaying(bee_, "fly", !pause); }

}  // namespace kelvo
