// Steering a run with the keyboard and with a controller, as a player in
// the window does (no on-screen stick yet).
#include "platform/headless/headless_backend.hpp"
#include "run_fixture.hpp"

namespace kelvo_test {
namespace {

using eng::headless::HeadlessBackend;
using kelvo::BeeController;
using kelvo::JoystickAxes;

// Holds keys or sets a stick axis on the headless backend, runs frames of a real run, then reads
// the steering axis, the flyer's position and the brake and boost flags. Input is picked up when a
// frame runs, so every change is followed by at least one frame before it is checked.
class RunInput : public RunScenario {
 protected:
  float FlyerX() { return View().Position().x; }
};

TEST_F(RunInput, ArrowKeysSteerAndControlAndSpaceBrakeAndBoost) {
  BootRun(0, 0);
  Frames(30);
  const float x0 = FlyerX();
  Driver::HoldKey(eng::Key::Left);
  Frames(20);
  EXPECT_FLOAT_EQ(JoystickAxes::AxeX, -1);
  const float x1 = FlyerX();
  EXPECT_LT(x1, x0 - 0.1f);
  Driver::ReleaseKey(eng::Key::Left);
  Frames(1);
  EXPECT_FLOAT_EQ(JoystickAxes::AxeX, 0);
  Driver::HoldKey(eng::Key::Right);
  Frames(40);
  // Measured from x1, the spot reached while steering left, because the flyer need not get back
  // past x0.
  EXPECT_GT(FlyerX(), x1 + 0.1f);
  Driver::ReleaseKey(eng::Key::Right);
  Driver::HoldKey(eng::Key::LeftControl);
  Frames(1);
  EXPECT_TRUE(BeeController::Break);
  Driver::ReleaseKey(eng::Key::LeftControl);
  Driver::HoldKey(eng::Key::Space);
  Frames(1);
  EXPECT_TRUE(BeeController::Nitro);
  Driver::ReleaseKey(eng::Key::Space);
}

TEST_F(RunInput, ControllerStickSteersWithADeadZoneAndButtonsBrakeAndBoost) {
  BootRun(0, 0);
  Frames(30);
  // 0.1 falls inside the dead zone and reads as exactly 0, while 0.8 below comes through unscaled.
  HeadlessBackend::SetAxis(eng::Axis::Horizontal, 0.1f);  // resting stick noise
  Frames(5);
  EXPECT_FLOAT_EQ(JoystickAxes::AxeX, 0);
  const float x0 = FlyerX();
  HeadlessBackend::SetAxis(eng::Axis::Horizontal, 0.8f);
  Frames(30);
  EXPECT_FLOAT_EQ(JoystickAxes::AxeX, 0.8f);
  EXPECT_GT(FlyerX(), x0 + 0.1f);
  HeadlessBackend::SetAxis(eng::Axis::Horizontal, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(JoystickAxes::AxeX, 0);
  Driver::HoldKey(eng::Key::PadB);
  Frames(1);
  EXPECT_TRUE(BeeController::Break);
  Driver::ReleaseKey(eng::Key::PadB);
  Driver::HoldKey(eng::Key::PadA);
  Frames(1);
  EXPECT_TRUE(BeeController::Nitro);
}

}  // namespace
}  // namespace kelvo_test
