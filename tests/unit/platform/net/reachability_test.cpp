// Reachability asks the system: an interface that is up, not the loopback,
// with an address and a default route. Net keeps the answer a few seconds and
// --offline still wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/reachability.hpp"
#include "platform/net/web_request.hpp"

namespace {

using eng::NetInterface;
using eng::Reachability;

// Feeds Reachability::Decide hand-written interface lists and route tables in the text form Linux
// gives under /proc/net, then checks how Net uses a probe's answer. Route4 and Route6 each build
// one table line, which the cases join into whole tables. The second test counts the probe's calls
// to show that Net keeps an answer, and that the offline switch overrides it.
const char* kRoutesHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// IPv4 addresses stand in this table as hex numbers in the byte order of a little-endian machine,
// so 010200C0 is 192.0.2.1.
std::string Route4(const char* iface, const char* dest, const char* flags, const char* mask) {
  return std::string(iface) + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
         "\t0\t0\t0\n";
}

// The IPv6 table has no header line and puts the interface name last, after the flags.
std::string Route6(const char* dest, const char* plen, const char* flags, const char* iface) {
  return std::string(dest) + " " + plen +
         " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 "
         "00000002 00000000 " +
         flags + "     " + iface + "\n";
}

TEST(Reachability, NeedsAnUpInterfaceWithAnAddressAndADefaultRoute) {
  // After the name come three flags: up, loopback, has an address. Each variant of eth0 below
  // drops one of them.
  const NetInterface lo{"lo", true, true, true};
  const NetInterface eth{"eth0", true, false, true};
  const NetInterface ethDown{"eth0", false, false, true};
  const NetInterface ethBare{"eth0", true, false, false};
  const std::string zero6(32, '0');
  const std::string def4 = Route4("eth0", "00000000", "0003", "00000000");
  const std::string lan4 = Route4("eth0", "000200C0", "0001", "00FFFFFF");
  const std::string def6 = Route6(zero6.c_str(), "00", "00000003", "eth0");
  // The kernel's "unreachable" default on the loopback, as every machine has it.
  const std::string lo6 = Route6(zero6.c_str(), "00", "00200200", "lo");
  struct Case {
    const char* name;
    std::vector<NetInterface> interfaces;
    std::string ipv4, ipv6;
    bool reachable;
  };
  // An IPv4 default route has a zero destination and a zero mask. It counts when it is not a
  // reject route (flag 0200) and its interface is in the list, up, addressed and not the loopback.
  // Either table is enough, and lines that cannot be parsed must simply yield no route.
  const Case cases[] = {
      {"ethernet with a default route", {lo, eth}, kRoutesHeader + lan4 + def4, lo6, true},
      {"only the loopback", {lo}, kRoutesHeader, lo6, false},
      {"interface down", {lo, ethDown}, kRoutesHeader + def4, "", false},
      {"no address", {lo, ethBare}, kRoutesHeader + def4, "", false},
      {"local network only", {lo, eth}, kRoutesHeader + lan4, lo6, false},
      {"default route rejected",
       {lo, eth},
       kRoutesHeader + Route4("eth0", "00000000", "0201", "00000000"),
       "",
       false},
      {"default route on an unknown interface",
       {lo, eth},
       kRoutesHeader + Route4("wlan0", "00000000", "0003", "00000000"),
       "",
       false},
      {"IPv6 only", {lo, eth}, kRoutesHeader, def6 + lo6, true},
      {"damaged tables", {lo, eth}, "garbage\n\n\t\n", "x y z\n", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reachability::Decide(c.interfaces, c.ipv4, c.ipv6), c.reachable) << c.name;
}

TEST(Reachability, NetKeepsTheAnswerAndOfflineWins) {
  eng::Net::Reset();
  int asked = 0;
  bool answer = false;
  eng::Net::SetReachabilityProbe([&] {
    ++asked;
    return answer;
  });
  EXPECT_FALSE(eng::Net::IsReachable());
  answer = true;
  // The probe would now say true, but the earlier false is still kept, so a hundred calls in a row
  // leave the count at one.
  for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(eng::Net::IsReachable());
  EXPECT_EQ(asked, 1) << "asked at most every few seconds, not every frame";

  // Setting a probe also drops the kept answer: the next call returns true without any waiting.
  eng::Net::SetReachabilityProbe([&] {
    ++asked;
    return true;
  });
  EXPECT_TRUE(eng::Net::IsReachable());
  eng::Net::SetOffline(true);
  EXPECT_FALSE(eng::Net::IsReachable());
  // Clears the offline switch and the probe together, leaving nothing behind for later tests.
  eng::Net::Reset();
  EXPECT_TRUE(eng::Net::IsReachable()) << "without a probe, as tests against 127.0.0.1 need";

  // The real question runs and answers; what it says depends on the machine.
  const bool here = Reachability::AskSystem();
  (void)here;
}

}  // namespace
