// The planner flies its candidate lines four at a time; every lane must land
// on the very float the one-flight step gives, or the bot's choices drift
// from the flights it was tuned on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "run/autopilot.hpp"
#include "run/autopilot_lanes.hpp"

namespace {

using kelvo::autoplay::Across;
using kelvo::autoplay::lanes::F4;

constexpr float kDt = 0.05f;

struct Lane {
  float x, v, line;
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Steps four lanes together and each alone, `steps` times, and compares
// every position and speed bit for bit.
void ExpectLanesMatch(const Lane (&in)[4], bool steer, float handling, float lo, float hi,
                      int steps) {
  F4 x{in[0].x, in[1].x, in[2].x, in[3].x};
  F4 v{in[0].v, in[1].v, in[2].v, in[3].v};
  const F4 line{in[0].line, in[1].line, in[2].line, in[3].line};
  Across one[4];
  for (int j = 0; j < 4; ++j) one[j] = {in[j].x, in[j].v};
  for (int k = 0; k < steps; ++k) {
    kelvo::autoplay::lanes::Step(x, v, line, steer, handling, kDt, lo, hi);
    for (int j = 0; j < 4; ++j) {
      const float axis = steer ? kelvo::autoplay::StickToward(in[j].line, one[j].x, one[j].v) : 0;
      one[j] = kelvo::autoplay::StepAcross(one[j], handling, axis, kDt, lo, hi);
      ASSERT_EQ(Bits(x[j]), Bits(one[j].x))
          << "x, step " << k << " from x " << in[j].x << " v " << in[j].v << " to " << in[j].line;
      ASSERT_EQ(Bits(v[j]), Bits(one[j].v))
          << "v, step " << k << " from x " << in[j].x << " v " << in[j].v << " to " << in[j].line;
    }
  }
}

// One step from every corner of the stick law and the range: at rest on the
// line or just off it, gentle and full pushes, pushes against the motion,
// positions past either edge, signed zeros, the speed limit.
TEST(AutopilotLanes, OneStepFromEveryKindOfStateMatchesTheSingleFlight) {
  const float xs[] = {-6.1f, -5.0f, -4.99f, -0.0f, 0.0f, 0.03f, 2.2f, 4.99f, 5.0f, 5.4f};
  const float vs[] = {-10.0f, -3.0f, -0.31f, -0.29f, -0.0f, 0.0f, 0.1f, 0.29f, 4.0f, 10.0f};
  const float offsets[] = {0.0f, 0.04f, -0.06f, 0.2f, -0.35f, 0.7f, -3.0f, 9.0f};
  struct Range {
    float lo, hi;
  };
  const Range ranges[] = {{-5, 5}, {-2, 6.5f}};
  for (const Range r : ranges)
    for (const bool steer : {true, false})
      for (const float handling : {1.2f, 0.55f})
        for (const float x : xs)
          for (const float v : vs) {
            // Four lines per call: the lanes differ only in where they head.
            for (int o = 0; o + 3 < static_cast<int>(std::size(offsets)); o += 4) {
              const Lane in[4] = {{x, v, x + offsets[o]},
                                  {x, v, x + offsets[o + 1]},
                                  {x, v, x + offsets[o + 2]},
                                  {x, v, x + offsets[o + 3]}};
              ExpectLanesMatch(in, steer, handling, r.lo, r.hi, 1);
              if (HasFatalFailure()) return;
            }
          }
}

// Whole flights across the range, into either edge and back, where the
// rounding of one step feeds the next.
TEST(AutopilotLanes, WholeFlightsMatchTheSingleFlightStepByStep) {
  const Lane flights[][4] = {
      {{0, 0, 4.75f}, {0, 0, -4.75f}, {0.3f, 2, 0.25f}, {-1, -6, 5}},
      {{4.9f, 9, -5}, {-4.9f, -9, 5}, {2, 0.2f, 2.05f}, {0, 10, 0}},
      {{-0.0f, -0.0f, 0}, {1e-3f, -1e-3f, 0}, {5, 0, 5}, {-5, 0, -5}},
  };
  for (const auto& in : flights)
    for (const bool steer : {true, false}) {
      ExpectLanesMatch(in, steer, 1.2f, -5, 5, 48);
      if (HasFatalFailure()) return;
    }
}

}  // namespace
