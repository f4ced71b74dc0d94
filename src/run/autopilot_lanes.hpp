#pragma once
// Four of the autopilot's flights stepped at once: the same sideways motion
// and stick law as the one-flight step (autoplay::StepAcross and
// autoplay::StickToward), written lane by lane with the same operations in
// the same order, so every lane lands on the very float the one-flight step
// gives. Branches become selects; the
// compiler's vector extension maps the lanes onto SSE2 (or NEON) registers.
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "run/flyer_motion.hpp"

namespace kelvo::autoplay::lanes {

using F4 = float __attribute__((vector_size(16)));
using M4 = int __attribute__((vector_size(16)));  // a lane mask: all bits set or none

inline F4 Splat(float v) { return F4{v, v, v, v}; }
/// `m ? a : b`, lane by lane.
inline F4 Select(M4 m, F4 a, F4 b) {
  return std::bit_cast<F4>((m & std::bit_cast<M4>(a)) | (~m & std::bit_cast<M4>(b)));
}
inline F4 Abs(F4 v) {
  return std::bit_cast<F4>(std::bit_cast<M4>(v) &
                           M4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}
/// Whether any lane of the mask is set.
inline bool Any(M4 m) {
#if defined(__SSE2__)
  return _mm_movemask_ps(std::bit_cast<__m128>(m)) != 0;
#else
  return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}
/// `a < b ? a : b` and `a > b ? a : b`: on a tie or a NaN the second.
inline F4 Min(F4 a, F4 b) {
#if defined(__SSE2__)
  return _mm_min_ps(a, b);
#else
  return Select(a < b, a, b);
#endif
}
inline F4 Max(F4 a, F4 b) {
#if defined(__SSE2__)
  return _mm_max_ps(a, b);
#else
  return Select(a > b, a, b);
#endif
}
/// eng::math::Clamp, `v < lo ? lo : (v > hi ? hi : v)`, for lo <= hi: below
/// `lo` the inner pick is `v` itself.
inline F4 Clamp(F4 v, float lo, float hi) { return Max(Splat(lo), Min(Splat(hi), v)); }
/// eng::math::Lerp with its clamped weight.
inline F4 Lerp(F4 a, F4 b, F4 t) { return a + (b - a) * Clamp(t, 0, 1); }
/// Rows to columns: afterwards `a` holds the first lanes of a, b, c and d,
/// `b` their second lanes, and so on. Only bits move.
inline void Transpose(F4& a, F4& b, F4& c, F4& d) {
#if defined(__SSE2__)
  __m128 r0 = a, r1 = b, r2 = c, r3 = d;
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  a = r0;
  b = r1;
  c = r2;
  d = r3;
#else
  const F4 r0 = a, r1 = b, r2 = c, r3 = d;
  a = F4{r0[0], r1[0], r2[0], r3[0]};
  b = F4{r0[1], r1[1], r2[1], r3[1]};
  c = F4{r0[2], r1[2], r2[2], r3[2]};
  d = F4{r0[3], r1[3], r2[3], r3[3]};
#endif
}
/// `m ? +0 : a`, lane by lane.
inline F4 ZeroWhere(M4 m, F4 a) { return std::bit_cast<F4>(~m & std::bit_cast<M4>(a)); }
inline constexpr M4 kSignBit{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};

/// The stick law's and the motion's constants, in every lane.
namespace k {
inline constexpr F4 kZero{0, 0, 0, 0};
inline constexpr F4 kOne{1, 1, 1, 1}, kMinusOne{-1, -1, -1, -1};
inline constexpr F4 kRestError{0.05f, 0.05f, 0.05f, 0.05f}, kRestSpeed{0.3f, 0.3f, 0.3f, 0.3f};
inline constexpr F4 kGain{1.6f, 1.6f, 1.6f, 1.6f}, kBrake{0.38f, 0.38f, 0.38f, 0.38f};
inline constexpr F4 kHalf{0.5f, 0.5f, 0.5f, 0.5f}, kDead{0.25f, 0.25f, 0.25f, 0.25f};
inline constexpr F4 kForce{flyer_motion::kStickForce, flyer_motion::kStickForce,
                           flyer_motion::kStickForce, flyer_motion::kStickForce};
inline constexpr F4 kCounter{flyer_motion::kCounterPush, flyer_motion::kCounterPush,
                             flyer_motion::kCounterPush, flyer_motion::kCounterPush};
inline constexpr F4 kLimit{flyer_motion::kSideSpeedLimit, flyer_motion::kSideSpeedLimit,
                           flyer_motion::kSideSpeedLimit, flyer_motion::kSideSpeedLimit};
inline constexpr F4 kMinusLimit = -kLimit;
inline constexpr F4 kIdle{0.001f, 0.001f, 0.001f, 0.001f};
}  // namespace k

/// The stick law's constants as a batch of flights steps with them.
struct StickLaw {
  F4 restError = k::kRestError, restSpeed = k::kRestSpeed, gain = k::kGain, brake = k::kBrake;
  F4 one = k::kOne, minusOne = k::kMinusOne, half = k::kHalf, dead = k::kDead;
};

/// The stick that takes each lane to its line (autoplay::StickToward).
inline F4 StickFor(F4 line, F4 x, F4 vx, const StickLaw& c = StickLaw{}) {
  const F4 error = line - x;
  const M4 atRest = (Abs(error) < c.restError) & (Abs(vx) < c.restSpeed);
  const F4 a = Max(c.minusOne, Min(c.one, c.gain * error - c.brake * vx));
  // std::min(a, -0.5f) and std::max(a, 0.5f), as the standard picks them:
  // at least half a push, on the side of `a` (-max(0.5, -a) is min(-0.5, a)).
  // A zero `a` gives no push at all below, whatever its sign.
  const F4 size = Abs(a);
  const F4 push =
      std::bit_cast<F4>(std::bit_cast<M4>(Max(c.half, size)) | (std::bit_cast<M4>(a) & kSignBit));
  return ZeroWhere(atRest | (size < c.dead), push);
}

/// What a batch of flights steps with, in every lane: the flyer's
/// handling, the step's length, the range lo..hi and the idle damping, and
/// the constants of the stick and the motion.
struct Motion {
  F4 handling, dt, lo, hi, damping;
  F4 force = k::kForce, counter = k::kCounter, limit = k::kLimit, minusLimit = k::kMinusLimit;
  F4 idle = k::kIdle;
  StickLaw law;
};
/// The constants are made opaque to the optimiser: it keeps them in
/// registers or reads them as memory operands instead of rebuilding each
/// from a float in every step.
inline void Opaque([[maybe_unused]] F4& v) {
#if defined(__SSE2__)
  asm("" : "+x"(v));
#endif
}
inline Motion MotionFor(float handling, float dt, float lo, float hi) {
  namespace m = flyer_motion;
  Motion mo{Splat(handling), Splat(dt), Splat(lo), Splat(hi),
            Splat(m::kIdleDamping * m::kMass * dt)};
  for (F4* c : {&mo.force, &mo.counter, &mo.limit, &mo.minusLimit, &mo.idle, &mo.law.restError,
                &mo.law.restSpeed, &mo.law.gain, &mo.law.brake, &mo.law.one, &mo.law.minusOne,
                &mo.law.half, &mo.law.dead})
    Opaque(*c);
  return mo;
}

/// One planning step of four flights heading for `line`: with the stick on
/// (`steer`) or left alone.
[[gnu::always_inline]] inline void Step(F4& x, F4& v, F4 line, bool steer, const Motion& mo) {
  namespace m = flyer_motion;
  const F4 axis = steer ? StickFor(line, x, v, mo.law) : k::kZero;
  const F4 force = mo.handling * axis * mo.force;
  static_assert(m::kMass == 1, "the acceleration is the force");
  // Accelerate: a push against the motion (or from rest) turns it faster.
  // flyer_motion::Sign(v) != Sign(force) where it counts: for a force of
  // zero (or not a number) the doubled force is the very same float.
  const M4 against = ((std::bit_cast<M4>(v) ^ std::bit_cast<M4>(force)) >> 31) | (v == k::kZero);
  static_assert(m::kCounterPush > 0, "a zero force stays the same zero");
  const F4 acc = Select(against, force * mo.counter, force);
  v = Max(mo.minusLimit, Min(mo.limit, v + acc * mo.dt));
  // StepAcross: no further out than `hi`, then drawn back into lo..hi.
  // Lanes seldom leave the range: the corrections are skipped unless one
  // does (a lane above `hi` is also further than `hi` from the middle).
  F4 p = x + v * mo.dt;
  const F4 ap = Abs(p);
  if (Any((ap > mo.hi) | (p < mo.lo))) {
    if (const M4 out = (ap > mo.hi) & (p != k::kZero); Any(out))
      p = Select(out, p * (mo.hi / Select(out, ap, k::kOne)), p);
    if (const M4 below = p < mo.lo; Any(below))
      p = Select(below, Lerp(p, mo.lo, Abs(v * mo.dt)), p);
    if (const M4 above = p > mo.hi; Any(above))
      p = Select(above, Lerp(p, mo.hi, Abs(v * mo.dt)), p);
  }
  x = p;
  // Idle: no steering lets the sideways speed die down.
  const F4 damped = v - v * mo.damping;
  v = Select(force * force < mo.idle, damped, v);
}

/// The same step with the motion given one by one.
inline void Step(F4& x, F4& v, F4 line, bool steer, float handling, float dt, float lo, float hi) {
  Step(x, v, line, steer, MotionFor(handling, dt, lo, hi));
}

}  // namespace kelvo::autoplay::lanes
