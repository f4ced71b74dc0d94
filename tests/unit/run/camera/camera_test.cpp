#include <cstdio>
#include "platform/core/render.hpp"
#include "../scenario/run_fixture.hpp"

namespace kelvo_test {
namespace {
using namespace kelvo;
TEST_F(RunScenario, Probe) {
  BootRun(0, 0);
  for (int i = 0; i < 5; ++i) {
    auto* cam = eng::Camera::Main();
    auto p = cam->Go().Position();
    auto b = View().Position();
    std::printf("cam %f %f %f  bee %f %f %f\n", p.x, p.y, p.z, b.x, b.y, b.z);
    Frames(30);
  }
}
}  // namespace
}  // namespace kelvo_test
