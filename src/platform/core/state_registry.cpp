#include "platform/core/state_registry.hpp"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

struct Joined {
  const char* name;
  int layer;
  StateRegistry::ResetFn reset;
};

// A function-local table: joins run during static initialisation, in any order.
std::vector<Joined>& Table() {
  static std::vector<Joined> table;
  return table;
}

bool Before(const Joined& a, const Joined& b) {
  if (a.layer != b.layer) return a.layer > b.layer;
  return std::strcmp(a.name, b.name) < 0;
}

}  // namespace

bool StateRegistry::Add(const char* name, int layer, ResetFn reset) {
  auto& t = Table();
  auto same = std::find_if(t.begin(), t.end(),
                           [&](const Joined& j) { return std::strcmp(j.name, name) == 0; });
  if (same != t.end()) t.erase(same);
  const Joined j{name, layer, reset};
  t.insert(std::upper_bound(t.begin(), t.end(), j, Before), j);
  return true;
}

void StateRegistry::ResetAll() {
  // A copy: a reset may (rarely) join another store, which must not move the walk.
  const std::vector<Joined> order = Table();
  for (const Joined& j : order)
    if (j.reset) j.reset();
}

std::vector<std::string> StateRegistry::Names() {
  std::vector<std::string> out;
  for (const Joined& j : Table()) out.emplace_back(j.name);
  return out;
}

}  // namespace eng
