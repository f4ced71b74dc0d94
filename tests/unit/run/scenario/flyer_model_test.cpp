// The autopilot plans with its own picture of the flyer's sideways motion;
// flown against the real flyer frame by frame it must land on the same
// spot, so retuning the flyer cannot leave the bot planning another one.
#include <string>

#include "platform/core/time.hpp"
#include "platform/headless/headless_backend.hpp"
#include "run_fixture.hpp"

namespace kelvo_test {
namespace {

using eng::headless::HeadlessBackend;
using kelvo::JoystickAxes;
using kelvo::autoplay::Across;

class FlyerModel : public RunScenario {};

TEST_F(FlyerModel, TheBotsPictureOfTheFlyerMatchesTheFlyerFrameByFrame) {
  BootRun(0, 3);
  View().SetGodMode(1e6f);  // traffic must not end the flight
  const eng::Vec2 range = View().RoadHorLimit();
  // Full push, letting go (idle damping), a push against the motion
  // (counter-push) into the edge and along it, a partial stick back.
  struct Leg {
    eng::Key key;
    float pad;
    int frames;
  };
  const Leg legs[] = {{eng::Key::Right, 0, 25},     {eng::Key::Escape, 0, 20},
                      {eng::Key::Left, 0, 130},     {eng::Key::Escape, 0.7f, 40},
                      {eng::Key::Escape, 0, 30},    {eng::Key::Right, 0, 110},
                      {eng::Key::Escape, -0.6f, 20}};
  Across model{View().Go().LocalPosition().x, View().Velocity().x};
  bool pinned = false;
  int frame = 0;
  for (const Leg& leg : legs) {
    if (leg.key != eng::Key::Escape) Driver::HoldKey(leg.key);
    HeadlessBackend::SetAxis(eng::Axis::Horizontal, leg.pad);
    for (int i = 0; i < leg.frames; ++i, ++frame) {
      const float handling = Road().Bee().Handling();
      Frames(1);
      model = kelvo::autoplay::StepAcross(model, handling, JoystickAxes::AxeX,
                                          eng::Time::DeltaTime(), range.x, range.y);
      ASSERT_EQ(View().Go().LocalPosition().x, model.x) << "frame " << frame;
      ASSERT_EQ(View().Velocity().x, model.v) << "frame " << frame;
      pinned = pinned || model.x == range.x;
    }
    if (leg.key != eng::Key::Escape) Driver::ReleaseKey(leg.key);
  }
  EXPECT_TRUE(pinned) << "the flight never reached the edge of the range";
}

// The road's edges are no way round the traffic: a player riding either one
// meets the outer lanes' vehicles.
class EdgeRider : public RunScenario, public ::testing::WithParamInterface<eng::Key> {};

TEST_P(EdgeRider, CrashesIntoTheOuterLanesTraffic) {
  BootRun(0, 5);
  Driver::HoldKey(GetParam());
  ASSERT_TRUE(Driver::RunUntil([] { return Lost(); }, 60 * 120));
  const eng::Vec2 range = View().RoadHorLimit();
  EXPECT_FLOAT_EQ(View().Go().LocalPosition().x, GetParam() == eng::Key::Left ? range.x : range.y);
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeRider, ::testing::Values(eng::Key::Left, eng::Key::Right),
                         [](const auto& info) {
                           return std::string(info.param == eng::Key::Left ? "Left" : "Right");
                         });

}  // namespace
}  // namespace kelvo_test
