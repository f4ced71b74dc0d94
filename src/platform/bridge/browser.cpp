/*
 * Hands web addresses to the desktop's browser through xdg-open. An address is checked first, then
 * the program is spawned and its pid kept in a static list. That list is polled before each launch
 * and on request, so ended launches are collected without blocking.
 */
#include "platform/bridge/browser.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "platform/core/log.hpp"

extern char** environ;

namespace eng::bridge {
namespace {

// Only `s` is folded, so `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Children of a browser launch; reaped without waiting so none stays a zombie.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapChildren() {
  auto& pids = Children();
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    // waitpid gives 0 only while the child runs; its pid (ended) or -1 (error) drops the entry.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace

bool IsBrowsableUrl(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest) return false;
  // The unsigned cast keeps bytes from 0x80 up, negative where char is signed, from counting as
  // control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

bool OpenInBrowser(const std::string& url) {
  ReapChildren();
  if (!IsBrowsableUrl(url)) {
    Log::Warning("browser: refused address '" + Log::Escaped(url) + "' (only http and https)");
    return false;
  }
  // The address is one argument of the program: no shell ever sees it.
  char program[] = "xdg-open";
  std::string arg = url;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the result, not in errno.
  const int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("browser: cannot start xdg-open (error " + std::to_string(rc) + ")");
    return false;
  }
  Children().push_back(pid);
  return true;
}

void ReapBrowserLaunches() { ReapChildren(); }

}  // namespace eng::bridge
