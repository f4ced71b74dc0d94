#pragma once
// A clean process for one test (every store that joined the reset), an empty
// world, real resources, fixed frames.
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo_test {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::StateRegistry::ResetAll();
    eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
    eng::RegisterEngineComponents();
    eng::Prefabs::Install();
    eng::World::Hooks().uiEvents = [] { eng::EventSystem::Process(); };
    eng::Log::SetEcho(false);
    eng::Log::ClearCaptured();
    eng::Log::StartCapture();
  }
  void TearDown() override {
    eng::StateRegistry::ResetAll();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
  }
  /// Runs n frames of dt seconds each.
  static void Step(int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) eng::World::Step(dt);
  }
};

}  // namespace kelvo_test
