#pragma once
// One Net component on its own object in a clean world, with settings the
// test chooses, frames stepped at 1/60 s and the log captured.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/helper.hpp"
#include "net/net.hpp"
#include "net/net_settings.hpp"
#include "platform/core/game_object.hpp"
#include "platform/net/device_id.hpp"
#include "platform/net/web_request.hpp"
#include "support/world_fixture.hpp"

namespace kelvo_test {

inline kelvo::NetSettings TestSettings(std::string address) {
  kelvo::NetSettings s;
  s.address = std::move(address);
  s.tokenWord = "kv2";
  s.tokenNumber = 48611;
  s.scoreWord1 = "wing";
  s.scoreWord2 = "road";
  return s;
}

class NetTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kelvo::Net::ResetForTests();
    eng::Net::Reset();
    eng::Log::SetInfoEnabled(true);
    eng::World::Hooks().pollNetwork = [] { eng::Net::Poll(); };
  }
  void TearDown() override {
    kelvo::Net::ResetForTests();
    eng::Net::Reset();
    kelvo::Helper::SetDeviceClockForTests(nullptr);
    kelvo::Helper::SetServerDelta(kelvo::Helper::DeviceSeconds());
    WorldTest::TearDown();
  }
  /// Creates the Net object for a server at `address` ("" for none).
  kelvo::Net* StartNet(const std::string& address) {
    kelvo::NetSettings::Set(TestSettings(address));
    auto* go = eng::GameObject::Create("net");
    return go->AddComponent<kelvo::Net>();
  }
  /// Steps frames until `done` or `maxFrames`; while an exchange is in
  /// flight each frame also gives the local server 2 ms of wall time.
  template <class F>
  static bool StepUntil(F done, int maxFrames = 1500) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
      if (eng::Net::PendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

}  // namespace kelvo_test
