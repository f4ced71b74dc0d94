#pragma once
// Screens of other families that a test only needs to reach: when the game's
// resources have no template for `name` yet, a bare over-screen of that name
// stands in, so the test can read the command that opened it.
#include <memory>
#include <string>

#include "app/helper.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/resources.hpp"

namespace kelvo_test {

inline void StandInScreen(const std::string& name) {
  const std::string path = "screens/" + name;
  if (eng::Resources::FindFile(path, ".prefab")) return;
  auto pf = std::make_shared<eng::Prefab>();
  pf->path = path;
  pf->root = eng::Prefabs::Parse(
      "{\"name\": \"" + name +
          "\", \"transform\": {\"rect\": {\"anchors\": [0, 0, 1, 1], \"pos\": [0, 0], "
          "\"size\": [0, 0]}}, \"components\": [{\"type\": \"GuiScreen\", \"isOver\": true}]}",
      name + ".prefab");
  kelvo::ResStorage::Prefabs[path] = pf;
}

}  // namespace kelvo_test
