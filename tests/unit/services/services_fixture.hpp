#pragma once
// A fresh world for the ad and publisher services: real resources, a
// temporary data folder for the stored preferences, the recording bridge,
// web requests polled once per frame and the headless input path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/bridge/recording_bridge.hpp"
#include "platform/core/audio.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/net/web_request.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/prefs.hpp"
#include "services/ad_pacing.hpp"
#include "services/ad_sdk.hpp"
#include "services/publisher_sdk.hpp"
#include "services/services_components.hpp"
#include "support/world_fixture.hpp"

namespace kelvo_test {

class ServicesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-services-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    eng::DataFolder::SetPath(dir);
    kelvo::RegisterServicesComponents();
    eng::headless::HeadlessBackend::Install();
    eng::World::Hooks().pollNetwork = [] { eng::Net::Poll(); };
    fake = &eng::bridge::RecordingBridge::InstallNew();
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::DataFolder::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  template <class T>
  static T* Spawn(const char* name) {
    return eng::GameObject::Create(name)->AddComponent<T>();
  }

  /// Frames (with real time passing) until `done` holds or `ms` ran out.
  static bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static int Errors(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }
  static int Warnings(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Warning, part);
  }

  eng::bridge::RecordingBridge* fake = nullptr;
  std::filesystem::path dir;
};

}  // namespace kelvo_test
