// libFuzzer target for the save file as the game reads it: the tagged tree,
// then the player and options records out of it.
//
// Checks: whatever the records make of the bytes saves to a file that reads
// back into the same records (saved again, the same bytes).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/options.hpp"
#include "data/player_model.hpp"
#include "platform/core/log.hpp"
#include "platform/json/json_node.hpp"

namespace {

std::vector<std::uint8_t> SaveOf(kelvo::PlayerModel& player, kelvo::Options& options) {
  eng::JSONNode root = eng::JSONNode::MakeObject();
  player.Save(root["player"] = eng::JSONNode::MakeObject());
  options.Save(root["options"] = eng::JSONNode::MakeObject());
  return root.ToBinary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  auto tree = eng::JSONNode::FromBinary(std::span<const std::uint8_t>(data, size));
  if (!tree) return 0;
  kelvo::PlayerModel player;
  kelvo::Options options;
  player.Load((*tree)["player"]);
  options.Load((*tree)["options"]);
  const auto first = SaveOf(player, options);

  auto again = eng::JSONNode::FromBinary(first);
  if (!again) std::abort();
  kelvo::PlayerModel player2;
  kelvo::Options options2;
  player2.Load((*again)["player"]);
  options2.Load((*again)["options"]);
  if (SaveOf(player2, options2) != first) std::abort();
  eng::Log::Reset();
  return 0;
}
