/*
 * Keeps the frame clock and the shared random generator. Every draw goes through NextU32, which
 * steps one process-wide state and counts the draw, so the same seed and order of calls give the
 * same numbers. Both join the registry here, so ResetAll rewinds the clock and reseeds with 0.
 */
#include "platform/core/random.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"

namespace eng {

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  time_ = unscaledTime_ = 0;
  frame_ = 0;
  scale_ = 1;
  targetFps_ = -1;
}

void Time::Advance(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  // Long stalls (a debugger, a minimised window) must not fling the game forward.
  if (unscaledDelta > 0.25) unscaledDelta = 0.25;
  unscaledDelta_ = static_cast<float>(unscaledDelta);
  delta_ = static_cast<float>(unscaledDelta * scale_);
  unscaledTime_ += unscaledDelta;
  // At scale 0.5 a 0.1 s frame adds 0.05 s; at 0 scaled time stands still while unscaled time and
  // the frame count go on.
  time_ += unscaledDelta * scale_;
  ++frame_;
}

namespace {
struct Xoshiro {
  std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
  std::uint64_t draws = 0;
};
Xoshiro& R() {
  static Xoshiro r;
  return r;
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  auto& r = R();
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  r.s[0] = static_cast<std::uint32_t>(a);
  r.s[1] = static_cast<std::uint32_t>(a >> 32);
  r.s[2] = static_cast<std::uint32_t>(b);
  r.s[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would stay zero through every step and NextU32 would return 0 for ever.
  if ((r.s[0] | r.s[1] | r.s[2] | r.s[3]) == 0) r.s[0] = 1;
  r.draws = 0;
}

std::uint32_t Random::NextU32() {
  auto& r = R();
  ++r.draws;
  std::uint32_t result = Rotl(r.s[1] * 5, 7) * 9;
  std::uint32_t t = r.s[1] << 9;
  r.s[2] ^= r.s[0];
  r.s[3] ^= r.s[1];
  r.s[1] ^= r.s[2];
  r.s[0] ^= r.s[3];
  r.s[2] ^= t;
  r.s[3] = Rotl(r.s[3], 11);
  return result;
}

int Random::Range(int lo, int hi) {
  // An empty range draws nothing, so Draws() does not move. Otherwise hi is excluded: Range(2, 5)
  // has span 3, and a draw of 0x80000000 gives 2 + 1 = 3.
  if (hi <= lo) return lo;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Multiply-shift keeps the draw count at one per call (replays stay in step).
  std::uint64_t v = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(lo + static_cast<std::int64_t>(v));
}

float Random::Value() { return static_cast<float>(NextU32() / 4294967295.0); }

// Always takes one draw, even when lo equals hi; a draw of 0 gives lo and the largest draw gives
// hi.
float Random::Range(float lo, float hi) {
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * (NextU32() / 4294967295.0));
}

std::uint64_t Random::Draws() { return R().draws; }

const ResetEntry kTimeReset{"engine.time", reset_layer::kEngine, &Time::Reset};
const ResetEntry kRandomReset{"engine.random", reset_layer::kEngine, [] { Random::Seed(0); }};

}  // namespace eng
