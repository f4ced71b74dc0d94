#pragma once
// A clean engine for one test: empty world, real resources, fixed frames.
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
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
    eng::World::Reset();
    eng::Resources::Reset();
    eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
    eng::RegisterEngineComponents();
    eng::Prefabs::Install();
    eng::EventSystem::Reset();
    eng::World::Hooks().uiEvents = [] { eng::EventSystem::Process(); };
    eng::Log::SetEcho(false);
    eng::Log::ClearCaptured();
    eng::Log::StartCapture();
  }
  void TearDown() override {
    eng::World::Reset();
    eng::Resources::Reset();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
  }
  /// Runs n frames of dt seconds each.
  static void Step(int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) eng::World::Step(dt);
  }
};

}  // namespace kelvo_test
