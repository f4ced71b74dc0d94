#include "app/command_param.hpp"

namespace kelvo {

int CommandParam::Parse(std::string_view text) {
  long long value = 0;
  long long scale = 1;
  bool overflow = false;
  std::size_t i = text.size();
  while (i > 0) {
    const char c = text[i - 1];
    if (c < '0' || c > '9') break;
    // A digit beyond what an int holds saturates instead of wrapping.
    if (scale > 1000000000LL)
      overflow = overflow || c != '0';
    else
      value += (c - '0') * scale, scale *= 10;
    --i;
  }
  if (overflow || value > 2147483647LL) value = 2147483647LL;
  // Only a sign that begins the text counts ("1-2" is 2, not -2).
  if (i == 1 && text[0] == '-') value = -value;
  return static_cast<int>(value);
}

}  // namespace kelvo
