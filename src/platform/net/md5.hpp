#pragma once
// MD5 digest for request signing (not for anything that needs to resist attack).
#include <string>
#include <string_view>

namespace eng {

/// MD5 of the bytes of `text` as 32 lower-case hexadecimal digits.
/// Md5Hex("abc") == "900150983cd24fb0d6963f7d28e17f72".
std::string Md5Hex(std::string_view text);

}  // namespace eng
