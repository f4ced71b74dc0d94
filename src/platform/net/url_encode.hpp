#pragma once
// Percent-encoding of query values.
#include <string>
#include <string_view>

namespace eng {

/// Percent-encodes every byte of `value` except the RFC 3986 unreserved
/// characters (A-Z a-z 0-9 - . _ ~), with upper-case hex digits:
/// UrlEncode("a b&c") == "a%20b%26c". Apply it once, to a value, never to a
/// whole address.
std::string UrlEncode(std::string_view value);

}  // namespace eng
