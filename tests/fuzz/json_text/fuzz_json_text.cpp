// libFuzzer target for the JSON text reader of the game's tree.
//
// Checks, besides "no crash, no leak, no runaway allocation":
//  - a refused text always says why;
//  - an accepted tree written back (compact and pretty) reads back to the
//    same tree, and to the same save bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/json_node.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const eng::JSONNode tree = eng::JSONNode::Parse(text, &error);
  if (tree.IsNone()) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (int indent : {-1, 2}) {
    const eng::JSONNode again = eng::JSONNode::Parse(tree.ToString(indent), &error);
    if (!(again == tree)) std::abort();
  }
  const auto back = eng::JSONNode::FromBinary(tree.ToBinary(), &error);
  if (!back || back->ToBinary() != tree.ToBinary()) std::abort();
  return 0;
}
