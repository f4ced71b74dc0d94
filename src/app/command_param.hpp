#pragma once
// The reader of numbers in screen commands ("message_reward 30,5", "shop 2").
#include <string_view>

namespace kelvo {

class CommandParam {
 public:
  /// The lenient integer of screen commands: the decimal digits at the end of
  /// the text, negated when a "-" begins the text right before them.
  /// "12" -> 12, "-7" -> -7, "a3" -> 3, "3a" -> 0, "" -> 0, "1-2" -> 2.
  static int Parse(std::string_view text);
};

}  // namespace kelvo
