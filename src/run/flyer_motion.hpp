#pragma once
// The flyer's sideways motion in one place: the flyer steps with it every
// frame and the autopilot flies its candidate lines with it, so tuning the
// flyer cannot leave the bot planning with a different flyer.
#include <cmath>

#include "platform/core/math.hpp"

namespace kelvo::flyer_motion {

/// Sideways force at full stick, per unit of handling.
inline constexpr float kStickForce = 9;
/// The model's dry and umbrella handling are raised by this much for a run
/// (the rain handling is used as it stands).
inline constexpr float kHandlingBoost = 1.2f;
/// Pushing against the motion turns it this many times faster than it builds up.
inline constexpr float kCounterPush = 2;
/// Sideways speed limit, units per second, on each axis.
inline constexpr float kSideSpeedLimit = 10;
/// Without steering the sideways speed falls by this share per second (times the mass).
inline constexpr float kIdleDamping = 2;
/// The flyer's range across the road and up, when its scene sets none
/// (the run scenes set their own).
inline constexpr float kDefaultRoadLimit = 6.5f;
/// The flyer's mass (force per acceleration).
inline constexpr float kMass = 1;

/// Steering force on one axis for a stick position -1..1.
inline float Force(float handling, float axis) { return handling * axis * kStickForce; }

inline float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

/// The velocity after one step under acceleration `a` (a velocity at rest
/// counts as moving against any push).
inline float Accelerate(float v, float a, float dt) {
  if (Sign(v) != Sign(a)) a *= kCounterPush;
  return eng::math::Clamp(v + a * dt, -kSideSpeedLimit, kSideSpeedLimit);
}

/// No steering: a squared force this small counts as none.
inline bool Idle(float forceSqr) { return forceSqr < 0.001f; }

/// The velocity after one step without steering.
inline float Damp(float v, float dt) { return v - v * (kIdleDamping * kMass * dt); }

/// One axis of a position past its range, drawn back only as fast as the
/// flyer still moves along it.
inline float DrawBack(float p, float lo, float hi, float v, float dt) {
  if (p < lo) p = eng::math::Lerp(p, lo, std::fabs(v * dt));
  if (p > hi) p = eng::math::Lerp(p, hi, std::fabs(v * dt));
  return p;
}

/// One step across a road whose range is lo..hi, for a flyer in the road's
/// plane (no height or depth of its own): the position may not lie further
/// from the middle than `hi`, then it is drawn back into lo..hi.
inline float StepAcross(float x, float v, float dt, float lo, float hi) {
  float p = x + v * dt;
  if (std::fabs(p) > hi && p != 0) p = p * (hi / std::fabs(p));
  return DrawBack(p, lo, hi, v, dt);
}

}  // namespace kelvo::flyer_motion
