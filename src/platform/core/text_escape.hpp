#pragma once
// Pieces shared by the code that escapes text (the log's escaping of outside
// text, the JSON writer): reading UTF-8 one sequence at a time, to tell
// well-formed text from stray bytes, and the backslash forms both write.
#include <cstddef>
#include <string_view>

namespace eng {

/// Length (2 to 4) of the well-formed multi-byte UTF-8 sequence starting at
/// s[i], or 0 when the bytes there are not one (a stray continuation byte,
/// an overlong form, a surrogate, a code point past U+10FFFF, a cut end).
/// Sets `*codePoint` when given and the sequence is well formed.
inline std::size_t Utf8SequenceAt(std::string_view s, std::size_t i,
                                  char32_t* codePoint = nullptr) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t n = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = cp;
  return n;
}

/// The two-character backslash form of a backslash, newline, carriage return
/// or tab (a backslash, then one of \ n r t); null for any other byte.
inline const char* BackslashEscape(unsigned char c) {
  switch (c) {
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return nullptr;
  }
}

}  // namespace eng
