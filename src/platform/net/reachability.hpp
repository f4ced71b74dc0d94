#pragma once
// Whether the machine has a network at all: an interface that is up, is not
// the loopback, has an address and carries a default route. Cheap (an
// interface list and the kernel's two route tables, well under a
// millisecond); Net asks it at most every few seconds.
#include <span>
#include <string>
#include <string_view>

namespace eng {

struct NetInterface {
  std::string name;
  bool up = false;  ///< administratively up and with a carrier
  bool loopback = false;
  bool hasAddress = false;  ///< an IPv4 or IPv6 address
};

class Reachability {
 public:
  /// The decision from what the system reports: `ipv4Routes` is the text of
  /// /proc/net/route, `ipv6Routes` that of /proc/net/ipv6_route.
  static bool Decide(std::span<const NetInterface> interfaces, std::string_view ipv4Routes,
                     std::string_view ipv6Routes);
  /// Reads the interfaces (getifaddrs) and route tables and decides.
  static bool AskSystem();
};

}  // namespace eng
