/*
 * Decides whether the machine has a usable network by matching default routes to interfaces.
 * AskSystem() gathers the interfaces and the text of the two kernel route tables, then hands them
 * to Decide(), which does no system calls of its own. EachDefaultRoute() parses both tables and
 * reports interface names, and one matching interface that is up, addressed and not the loopback
 * is enough.
 */
#include "platform/net/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace eng {
namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: "unreachable"

// Runs of blanks count as one separator, so no field is empty. The views point into the line's
// text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool AllZeros(std::string_view hex) {
  // all_of is true for an empty range, so emptiness is ruled out first.
  return !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) { return c == '0'; });
}

unsigned long Hex(std::string_view s) {
  unsigned long v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    // One bad character makes the whole value 0; as flags, that lacks the up bit and the route is
    // skipped.
    if (d < 0) return 0;
    v = v * 16 + static_cast<unsigned long>(d);
  }
  return v;
}

// Calls `onDefault(iface)` for every default route that is up and not a reject route.
template <class F>
void EachDefaultRoute(std::string_view ipv4, std::string_view ipv6, F onDefault) {
  auto lines = [](std::string_view text, auto fn) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      fn(text.substr(0, end));
      // A last line without a line break has been handled by now; there is nothing left to remove.
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  };
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  lines(ipv4, [&](std::string_view line) {
    const auto f = Fields(line);
    // Skips the heading and lines too short to hold the mask at index 7.
    if (f.size() < 8 || f[0] == "Iface") return;
    const unsigned long flags = Hex(f[3]);
    // Destination and mask must both be zero: a zero destination with a nonzero mask covers only
    // part of the address space.
    if (AllZeros(f[1]) && AllZeros(f[7]) && (flags & kRouteUp) && !(flags & kRouteReject))
      onDefault(f[0]);
  });
  // dest plen src plen nexthop metric refcnt use flags iface
  lines(ipv6, [&](std::string_view line) {
    const auto f = Fields(line);
    if (f.size() < 10) return;
    // Flags are hexadecimal here too: 00200200 has the reject bit 0x0200 set, so such a route does
    // not count.
    const unsigned long flags = Hex(f[8]);
    if (AllZeros(f[0]) && AllZeros(f[1]) && (flags & kRouteUp) && !(flags & kRouteReject))
      onDefault(f[9]);
  });
}

std::string ReadSmallFile(const char* path) {
  // A file that cannot be opened gives empty text, which simply means no routes from that table.
  std::ifstream f(path);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The tables are a few lines; a runaway one is cut rather than read whole.
  if (text.size() > (std::size_t{1} << 20)) text.resize(std::size_t{1} << 20);
  return text;
}

}  // namespace

bool Reachability::Decide(std::span<const NetInterface> interfaces, std::string_view ipv4Routes,
                          std::string_view ipv6Routes) {
  bool found = false;
  EachDefaultRoute(ipv4Routes, ipv6Routes, [&](std::string_view iface) {
    for (const NetInterface& i : interfaces)
      if (i.name == iface && i.up && !i.loopback && i.hasAddress) found = true;
  });
  return found;
}

bool Reachability::AskSystem() {
  std::vector<NetInterface> interfaces;
  ifaddrs* list = nullptr;
  // Failing to list the interfaces is reported as having no network.
  if (::getifaddrs(&list) != 0) return false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // getifaddrs returns an entry per address, so one interface can appear several times; entries
    // are merged by name.
    auto it = std::find_if(interfaces.begin(), interfaces.end(),
                           [&](const NetInterface& i) { return i.name == a->ifa_name; });
    if (it == interfaces.end()) {
      interfaces.push_back(NetInterface{a->ifa_name});
      it = interfaces.end() - 1;
    }
    const unsigned flags = a->ifa_flags;
    // Both flags are needed: an interface can be enabled while its cable is unplugged.
    it->up = (flags & IFF_UP) && (flags & IFF_RUNNING);
    it->loopback = flags & IFF_LOOPBACK;
    // ifa_addr may be null. Entries of other families leave hasAddress as it was, so their order
    // does not matter.
    const int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
    if (family == AF_INET || family == AF_INET6) it->hasAddress = true;
  }
  ::freeifaddrs(list);
  return Decide(interfaces, ReadSmallFile("/proc/net/route"),
                ReadSmallFile("/proc/net/ipv6_route"));
}

}  // namespace eng
