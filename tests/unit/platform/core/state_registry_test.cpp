// The one reset of process state: order, replacement, and the engine's own stores.
#include "platform/core/state_registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace {

// Checks the order in which registered resets run and that the engine's own stores are registered.
// The test callbacks append to this one list, which is static because their entries are not
// removed afterwards: a later ResetAll in the same process may run them again.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

TEST(StateRegistry, UpperLayersResetFirstTiesByNameAndARejoinReplaces) {
  using eng::StateRegistry;
  StateRegistry::Add("test.low", 10, [] { Calls().push_back("low"); });
  StateRegistry::Add("test.high.b", 20, [] { Calls().push_back("b"); });
  StateRegistry::Add("test.high.a", 20, [] { Calls().push_back("a"); });
  StateRegistry::Add("test.low", 10, [] { Calls().push_back("low again"); });
  Calls().clear();
  StateRegistry::ResetAll();
  // Level 20 runs before 10, "a" before "b" although it was added second, and the second
  // "test.low" has replaced the first.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a", "b", "low again"}));
}

TEST(StateRegistry, EngineStoresJoinWithoutBeingListedAndTheTreeGoesFirst) {
  const std::vector<std::string> names = eng::StateRegistry::Names();
  // A missing name gives names.size(), so being less than `end` means the store is registered.
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  const auto end = static_cast<long>(names.size());
  ASSERT_LT(at("engine.world"), end);
  ASSERT_LT(at("engine.random"), end);
  ASSERT_LT(at("engine.resources"), end);
  // Objects are destroyed while the stores their OnDestroy may touch still stand.
  EXPECT_LT(at("engine.world"), at("engine.resources"));

  // Use the stores first, so that the zeros and the missing object below can only come from the
  // reset.
  eng::Random::Seed(5);
  eng::Random::Value();
  eng::GameObject::Create("left over");
  eng::World::Step(1.0 / 60);
  eng::StateRegistry::ResetAll();
  EXPECT_EQ(eng::World::FindRoot("left over"), nullptr);
  EXPECT_EQ(eng::Time::FrameCount(), 0);
  EXPECT_EQ(eng::Random::Draws(), 0u);
}

}  // namespace
