// [Run][Camera] the camera follows the flyer from behind and above, keeping
// the height the scene gives it, so the flyer sits in the lower middle of
// the picture while it steers.
#include <algorithm>

#include "../scenario/run_fixture.hpp"
#include "platform/core/input.hpp"
#include "platform/core/render.hpp"
#include "run/flyer.hpp"

namespace kelvo_test {
namespace {

using namespace kelvo;
using eng::Vec3;

class RunCamera : public RunScenario {
 protected:
  static eng::Camera& Cam() { return *eng::Camera::Main(); }
  // Where the flyer shows on a 1280x720 picture, as fractions (0,0 lower left).
  static eng::Vec2 FlyerOnScreen() {
    eng::Input::SetScreenSize({1280, 720});
    const Vec3 s = Cam().WorldToScreenPoint(View().Position());
    return {s.x / 1280, s.y / 720};
  }
};

TEST_F(RunCamera, StaysBehindAndAboveTheFlyerWithTheFlyerInTheLowerMiddle) {
  BootRun(0, 0);
  ASSERT_NE(eng::Camera::Main(), nullptr);
  Frames(30);
  const Vec3 cam = Cam().Go().Position(), bee = View().Position();
  // The run steps the flyer in the frame it is created: the camera must keep
  // its height above the flyer instead of dropping to it.
  EXPECT_GT(cam.y - bee.y, 1.0f);
  EXPECT_LT(cam.z, bee.z - 2.0f);
  const eng::Vec2 at = FlyerOnScreen();
  EXPECT_NEAR(at.x, 0.5f, 0.02f);
  EXPECT_GT(at.y, 0.2f);
  EXPECT_LT(at.y, 0.45f);
}

TEST_F(RunCamera, CameraAndNitroTrailFollowTheFlyerSideways) {
  BootRun(0, 0);
  Frames(10);
  const float height = Cam().Go().Position().y - View().Position().y;
  const float camZ = Cam().Go().Position().z;
  JoystickAxes::AxeX = 1;
  Frames(40);
  JoystickAxes::AxeX = 0;
  Frames(2);
  const Vec3 cam = Cam().Go().Position(), bee = View().Position();
  ASSERT_GT(bee.x, 1.0f);
  EXPECT_NEAR(cam.x, bee.x, 0.05f);
  EXPECT_NEAR(cam.y - bee.y, height, 0.05f);
  EXPECT_FLOAT_EQ(cam.z, camZ);
  // The camera rolls a little with the sideways motion; the flyer stays central.
  EXPECT_NEAR(FlyerOnScreen().x, 0.5f, 0.05f);
  // The nitro trail starts at the flyer's tail, not where the flyer started.
  eng::GameObject* nitro = Ctx().NitroFx.Get();
  ASSERT_NE(nitro, nullptr);
  EXPECT_NEAR(nitro->Position().x, bee.x, 1e-4f);
  EXPECT_NEAR(nitro->Position().y, bee.y, 1e-4f);
  EXPECT_LT(nitro->Position().z, bee.z);
}

TEST_F(RunCamera, TheRandomBendWalkReachesTheDrawnBendAndLeavesLogicPositionsStraight) {
  BootRun(0, 0);
  eng::WorldBend* drawn = eng::WorldBend::Current();
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn, Ctx().GetComponent<eng::WorldBend>());
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  const float camZ = Cam().Go().Position().z;
  View().SetGodMode(100);  // no crash cuts the flight short
  // The 45 seconds before the level ends walk the bend through several directions.
  for (int second = 0; second < 45; ++second) {
    Frames(60);
    ASSERT_NE(GameContext::Controller(), nullptr) << "second " << second;
    const eng::Vec2 cur = Road().CurBend();
    // Holding frames leave the drawn bend at the last one sent, which is the current bend.
    EXPECT_FLOAT_EQ(drawn->bend.x, cur.x);
    EXPECT_FLOAT_EQ(drawn->bend.y, cur.y);
    EXPECT_FLOAT_EQ(drawn->bend.z, 0);
    minX = std::min(minX, cur.x), maxX = std::max(maxX, cur.x);
    minY = std::min(minY, cur.y), maxY = std::max(maxY, cur.y);
  }
  EXPECT_GT(maxX - minX, 0.5f) << "the road should curve more and less steeply over a run";
  EXPECT_GT(maxY - minY, 1.0f) << "the road should curve sideways over a run";
  // The bend is drawn only: the flyer and its camera never leave their line.
  EXPECT_FLOAT_EQ(Cam().Go().Position().z, camZ);
  EXPECT_FLOAT_EQ(View().Position().z, 0);
}

}  // namespace
}  // namespace kelvo_test
