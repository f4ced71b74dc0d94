// libFuzzer target for the save file reader (the tagged binary JSON form).
// Build with clang: -fsanitize=fuzzer,address,undefined against kelvo_json;
// seeds live in seeds/ beside this file.
//
// Checks, besides "no crash, no leak, no runaway allocation":
//  - whatever the reader accepts writes back and reads back to the same tree;
//  - the text form of an accepted tree can be parsed again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/json/json_node.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto tree = eng::JSONNode::FromBinary(std::span<const std::uint8_t>(data, size), &error);
  if (!tree) {
    if (error.empty()) std::abort();  // every failure must say why
    return 0;
  }
  const auto bytes = tree->ToBinary();
  auto again = eng::JSONNode::FromBinary(bytes, &error);
  if (!again || !(*again == *tree)) std::abort();

  const std::string text = tree->ToString();
  if (eng::JSONNode::Parse(text, &error).IsNone()) std::abort();
  return 0;
}
