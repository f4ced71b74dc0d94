// Remote settings reach every listener, including those that subscribe after
// the set arrived (the loading scene's loader wakes after the first publish).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/remote_settings.hpp"

namespace {

using eng::RemoteSettings;

// Pins down when subscribed callbacks run. The tests line up work with Publish and Subscribe, then
// call Deliver and compare what the callbacks recorded. RemoteSettings is reached through static
// calls, so state would carry over between tests; the fixture therefore resets it before and after
// each one.
class RemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoteSettings::Reset(); }
  void TearDown() override { RemoteSettings::Reset(); }
};

TEST_F(RemoteSettingsTest, LateListenersHearOfTheLatestSetOnce) {
  std::vector<std::string> heard;
  RemoteSettings::Subscribe([&] { heard.push_back("early " + RemoteSettings::GetString("k")); });
  RemoteSettings::Deliver();
  EXPECT_TRUE(heard.empty()) << "nothing published yet";

  RemoteSettings::Publish({{"k", "1"}});
  RemoteSettings::Deliver();
  RemoteSettings::Subscribe([&] { heard.push_back("late " + RemoteSettings::GetString("k")); });
  RemoteSettings::Deliver();
  // A second Deliver with no new Publish must add nothing: "late 1" stays a single entry.
  RemoteSettings::Deliver();
  EXPECT_EQ(heard, (std::vector<std::string>{"early 1", "late 1"}));

  heard.clear();
  RemoteSettings::Publish({{"k", "2"}});
  RemoteSettings::Deliver();
  EXPECT_EQ(heard, (std::vector<std::string>{"early 2", "late 2"}));
}

TEST_F(RemoteSettingsTest, ListenersMayUnsubscribeAndSubscribeWhileTold) {
  std::vector<int> heard;
  int second = 0;
  RemoteSettings::Subscribe([&] {
    heard.push_back(1);
    RemoteSettings::Unsubscribe(second);
    RemoteSettings::Subscribe([&] { heard.push_back(3); });
  });
  // The first listener captures `second` by reference, so when Deliver runs it sees the id
  // assigned here, not the initial 0.
  second = RemoteSettings::Subscribe([&] { heard.push_back(2); });
  RemoteSettings::Publish({});
  RemoteSettings::Deliver();
  // Listener 2 is removed before its turn, while listener 3, added during the round, is still told
  // within the same Deliver.
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
}

}  // namespace
