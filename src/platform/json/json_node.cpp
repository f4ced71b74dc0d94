/*
 * Holds a JSON document as a tree of nodes and moves it between memory, JSON text and a tagged
 * binary form. A scalar is kept as its text and turned into a number on each read, so the choice
 * between integer, float and plain text is made when it is written. Parse feeds parser events to a
 * Builder that fills nodes in place; FromBinary does the same from bytes with a recursive Reader.
 * JSONBinaryStream writes the binary form without a tree and shares its value encoding with
 * ToBinary. Objects find members by a scan or, once large, through a hash index over members_.
 */
#include "platform/json/json_node.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/json/json_scan.hpp"

#include "platform/core/text_escape.hpp"

namespace eng {

// ---------------------------------------------------------------------------
// Number texts
// ---------------------------------------------------------------------------
namespace {

// What Find returns for a missing key; the largest size_t cannot be a real position.
constexpr std::size_t kNpos = static_cast<std::size_t>(-1);
// Objects with at least this many members keep a hash index.
constexpr std::size_t kIndexMinMembers = 12;

// Unlike std::isspace this does not depend on the locale and can take a negative char.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text, so it lives no longer than that text does.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Leading/trailing blanks are allowed, and a leading '+' before a digit or '.'.
std::string_view NumberBody(std::string_view s) {
  s = Trim(s);
  // from_chars takes no leading plus, so "+5" becomes "5" here. "+-5" keeps its plus and is then
  // refused, as is a lone "+".
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// Succeeds only when the whole trimmed text is an integer that fits T, so "12.5" fails, and so
// does "3000000000" for 32 bits. `out` is left alone on failure, which lets callers put their
// fallback there first.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
  std::string_view s = NumberBody(text);
  if (s.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

// Takes plain and exponent notation, and also the "NaN" and "Infinity" that FormatGeneral writes.
// A number outside the range of T is refused, and `out` then keeps its value.
template <class T>
bool ParseReal(std::string_view text, T& out) {
  std::string_view s = NumberBody(text);
  if (s.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

// The general numeric form: up to `precision` significant digits, fixed
// notation unless the decimal exponent is >= precision or below -5, then
// d[.ddd]E+XX with at least two exponent digits.
template <class T>
std::string FormatGeneral(T value, int precision) {
  // These cases must leave early: the code below expects a digit string and an exponent.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";

  // Scientific form gives the rounded digits and the decimal exponent in one go, and the layout is
  // then built from these two. 1234.5 with precision 7 gives "1.234500e+03", so the digits are
  // "12345" after the trailing zeros go, and the exponent is 3.
  char buf[64];
  auto res =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));  // "-d.dddde+XX"

  bool negative = false;
  if (sci.front() == '-') {
    negative = true;
    sci.remove_prefix(1);
  }
  const std::size_t ePos = sci.find('e');
  std::string digits;
  digits.reserve(static_cast<std::size_t>(precision));
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view expText = sci.substr(ePos + 1);
  // from_chars would stop at the plus sign and leave the exponent at 0.
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  out.reserve(32);
  if (negative) out.push_back('-');
  const int nDigits = static_cast<int>(digits.size());
  // With precision 7, 12345678 rounds to 1.234568e+07 and is written "1.234568E+07". On the small
  // side 0.00001 has exponent -5 and stays fixed, while 0.000001 becomes "1E-06".
  if (exponent >= precision || exponent < -5) {
    out.push_back(digits[0]);
    if (nDigits > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int a = exponent < 0 ? -exponent : exponent;
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
  } else if (exponent >= 0) {
    // The digits end before the decimal point does, so zeros fill the gap: 1200 has digits "12"
    // and exponent 3, and 3 + 1 - 2 = 2 zeros follow.
    if (nDigits <= exponent + 1) {
      out += digits;
      out.append(static_cast<std::size_t>(exponent) + 1 - static_cast<std::size_t>(nDigits), '0');
    } else {
      // Exponent 3 puts four digits before the point: "12345" becomes "1234.5".
      out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
      out.push_back('.');
      out.append(digits, static_cast<std::size_t>(exponent) + 1);
    }
  } else {
    out += "0.";
    // An exponent of -2 needs one zero after the point: digits "5" give "0.05".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

// A JSON number literal: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view s) {
  std::size_t i = 0, n = s.size();
  // Checks the bounds as well, so the loops below may step up to the end of the text.
  auto digit = [&](std::size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
  if (i < n && s[i] == '-') ++i;
  if (!digit(i)) return false;
  // A leading zero has to stand alone: for "012" i stops at 1 and the length check at the end
  // fails.
  if (s[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  if (i < n && s[i] == '.') {
    ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == n;
}

// True when a JSON number literal is too large for a double: readers refuse
// such numbers ("1E400"), so the writer quotes them instead.
bool OverflowsDouble(std::string_view s) {
  // Expects text that IsJsonNumber has accepted: s[0] is read without a check and the exponent is
  // taken to be digits.
  double v = 0;
  if (std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general).ec !=
      std::errc::result_out_of_range)
    return false;
  // Out of range either way; it overflows when the decimal exponent is positive.
  std::size_t i = s[0] == '-' ? 1 : 0;
  // Estimates where the first non-zero digit stands relative to the decimal point, then adds the
  // exponent. "1E400" gives 1 + 400 = 401, an overflow. "0.001E-400" gives -2 for the zeros after
  // the point, -1 more and -400, which is -403, so the number is too small and not too large.
  long magnitude = 0;
  bool seenDigit = false;
  for (; i < s.size() && s[i] != '.' && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] != '0') seenDigit = true;
    if (seenDigit) ++magnitude;
  }
  if (!seenDigit && i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] == '0'; ++i) --magnitude;
  }
  if (!seenDigit) magnitude -= 1;
  const std::size_t e = s.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    const bool negative = k < s.size() && s[k] == '-';
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    long exponent = 0;
    for (; k < s.size(); ++k) exponent = std::min(exponent * 10 + (s[k] - '0'), 1000000000L);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

// Insertion, lookup and removal must agree on this hash, as a member's home slot is worked out
// again each time and not stored.
std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

// Seven digits for a float and fifteen for a double give tidy text but not always the same bits
// back: the double 0.1 + 0.2 is written "0.3".
std::string JSONNode::FormatFloat(float value) { return FormatGeneral(value, 7); }
std::string JSONNode::FormatDouble(double value) { return FormatGeneral(value, 15); }

std::string JSONNode::FormatInteger(std::int64_t value) {
  // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run out
  // of room.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string JSONNode::FormatInteger(std::uint64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// ---------------------------------------------------------------------------
// Tree
// ---------------------------------------------------------------------------

const JSONNode& JSONNode::NoneNode() {
  // One shared constant node stands for whatever is missing. Lookups can therefore return a
  // reference and be chained without a null check.
  static const JSONNode none;
  return none;
}

// AsString returns a reference, so its empty answer needs a string that outlives the call.
const std::string& JSONNode::EmptyText() {
  static const std::string empty;
  return empty;
}

JSONNode JSONNode::MakeObject() {
  JSONNode n;
  n.kind_ = JSONKind::Object;
  return n;
}

JSONNode JSONNode::MakeArray() {
  JSONNode n;
  n.kind_ = JSONKind::Array;
  return n;
}

JSONNode JSONNode::MakeValue(std::string_view text) {
  JSONNode n;
  n.SetText(text);
  return n;
}

std::size_t JSONNode::Count() const {
  switch (kind_) {
    case JSONKind::Object:
      return members_.size();
    case JSONKind::Array:
      return elements_.size();
    default:
      return 0;
  }
}

const std::string& JSONNode::AsString() const {
  return kind_ == JSONKind::Value ? text_ : EmptyText();
}

// Text that is not a whole 32-bit integer reads as 0, so "12.5" gives 0 and not 12. Use a Try
// method where 0 and "not a number" must be told apart.
std::int32_t JSONNode::AsInt() const {
  std::int32_t v = 0;
  if (kind_ == JSONKind::Value) ParseInteger(text_, v);
  return v;
}

std::int64_t JSONNode::AsLong() const {
  std::int64_t v = 0;
  if (kind_ == JSONKind::Value) ParseInteger(text_, v);
  return v;
}

float JSONNode::AsFloat() const {
  float v = 0.0f;
  if (kind_ == JSONKind::Value) ParseReal(text_, v);
  return v;
}

double JSONNode::AsDouble() const {
  double v = 0.0;
  if (kind_ == JSONKind::Value) ParseReal(text_, v);
  return v;
}

// True for "true" in whatever case, blanks around it allowed, and for a non-zero integer. "1.5" is
// false, as it does not parse as an integer.
bool JSONNode::AsBool() const {
  if (kind_ != JSONKind::Value) return false;
  if (EqualsNoCase(Trim(text_), "true")) return true;
  std::int64_t v = 0;
  return ParseInteger(text_, v) && v != 0;
}

// Like the other Try methods, leaves `out` untouched when it returns false.
bool JSONNode::TryLong(std::int64_t& out) const {
  return kind_ == JSONKind::Value && ParseInteger(text_, out);
}

bool JSONNode::TryFloat(float& out) const {
  return kind_ == JSONKind::Value && ParseReal(text_, out);
}

bool JSONNode::TryDouble(double& out) const {
  return kind_ == JSONKind::Value && ParseReal(text_, out);
}

void JSONNode::SetText(std::string_view text) {
  kind_ = JSONKind::Value;
  // Copied before the children are cleared, so `text` may be a view into one of them.
  text_.assign(text.data(), text.size());
  elements_.clear();
  members_.clear();
  index_.clear();
}

// A node of another kind loses its content here. Writing through operator[] or Set relies on this
// to turn a value into an object.
void JSONNode::BecomeObject() {
  if (kind_ == JSONKind::Object) return;
  *this = MakeObject();
}

void JSONNode::BecomeArray() {
  if (kind_ == JSONKind::Array) return;
  *this = MakeArray();
}

// Returns a position in members_, or kNpos, also for a node that is not an object. Positions shift
// when an earlier member is removed, so they are not for keeping.
std::size_t JSONNode::Find(std::string_view key) const {
  if (kind_ != JSONKind::Object) return kNpos;
  if (index_.empty()) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].first == key) return i;
    return kNpos;
  }
  // The table size is a power of two, so the mask replaces a modulo and makes probing wrap around
  // at the end.
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t v = index_[slot];
    // Slots store the member's position plus one, which leaves 0 to mean empty. An empty slot ends
    // the probe chain, and so the search.
    if (v == 0) return kNpos;
    if (members_[v - 1].first == key) return v - 1;
  }
}

// Does not look for an equal key; callers add a member here once. The loop needs a free slot to
// stop.
void JSONNode::IndexInsert(std::size_t member) {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = HashKey(members_[member].first) & mask;
  while (index_[slot] != 0) slot = (slot + 1) & mask;
  index_[slot] = static_cast<std::uint32_t>(member + 1);
}

void JSONNode::RebuildIndex() {
  index_.clear();
  if (members_.size() < kIndexMinMembers) return;
  // Doubling keeps the size a power of two with at least two slots per member: 12 members need 24
  // and get 32, 17 need 34 and get 64.
  std::size_t size = 32;
  while (size < members_.size() * 2) size *= 2;
  index_.assign(size, 0);
  for (std::size_t i = 0; i < members_.size(); ++i) IndexInsert(i);
}

// Finds the member or appends an empty one, so members stay in the order they were first added.
// The reference points into members_, and adding another key to the same node may move it.
JSONNode& JSONNode::Slot(std::string_view key) {
  BecomeObject();
  const std::size_t at = Find(key);
  if (at != kNpos) return members_[at].second;
  members_.emplace_back(std::string(key), JSONNode());
  const std::size_t added = members_.size() - 1;
  if (members_.size() >= kIndexMinMembers) {
    // Keep the table at most half full.
    if (index_.size() < members_.size() * 2)
      RebuildIndex();
    else
      IndexInsert(added);
  }
  return members_[added].second;
}

bool JSONNode::Has(std::string_view key) const { return Find(key) != kNpos; }

// Creates nothing, unlike operator[], which adds a missing key.
const JSONNode& JSONNode::Get(std::string_view key) const {
  const std::size_t at = Find(key);
  return at == kNpos ? NoneNode() : members_[at].second;
}

JSONNode& JSONNode::operator[](std::string_view key) { return Slot(key); }

// `value` is already this call's own object, so it may come from a member of the same node even
// though Slot can move the members.
void JSONNode::Set(std::string_view key, JSONNode value) { Slot(key) = std::move(value); }

bool JSONNode::Remove(std::string_view key) {
  const std::size_t at = Find(key);
  if (at == kNpos) return false;
  // Must come before the erase: IndexErase reads the removed member's key and finds the others by
  // their old positions.
  if (!index_.empty()) IndexErase(at);
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(at));
  if (members_.size() < kIndexMinMembers / 2) index_.clear();  // small again: scan
  return true;
}

void JSONNode::IndexErase(std::size_t member) {
  const std::size_t mask = index_.size() - 1;
  // Walks the probe chain from the home slot to the one that holds this member.
  std::size_t hole = HashKey(members_[member].first) & mask;
  while (index_[hole] != member + 1) hole = (hole + 1) & mask;
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  for (std::size_t j = (hole + 1) & mask; index_[j] != 0; j = (j + 1) & mask) {
    const std::size_t home = HashKey(members_[index_[j] - 1].first) & mask;
    // An entry may stay if its home lies after the hole and up to j, counted around the end of the
    // table; otherwise a search from its home would stop at the hole. With the hole at 30 and j at
    // 1 in a table of 32, home 31 stays, but home 29 moves into slot 30.
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    index_[hole] = index_[j];
    // The slot just vacated is the new hole, and the scan goes on from there.
    hole = j;
  }
  index_[hole] = 0;
  // Members after the removed one move down by one.
  for (std::uint32_t& v : index_)
    if (v > member + 1) --v;
}

std::vector<std::string> JSONNode::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(members_.size());
  for (const Member& m : members_) keys.push_back(m.first);
  return keys;
}

const JSONNode& JSONNode::At(std::size_t i) const {
  return kind_ == JSONKind::Array && i < elements_.size() ? elements_[i] : NoneNode();
}

// Grows the array to reach `i`: index 5 on an empty array makes six elements, the first five
// holding default nodes. Growing may move the elements, so earlier references to them can break.
JSONNode& JSONNode::operator[](std::size_t i) {
  BecomeArray();
  if (i >= elements_.size()) elements_.resize(i + 1);
  return elements_[i];
}

void JSONNode::Add(JSONNode value) {
  BecomeArray();
  elements_.push_back(std::move(value));
}

// `def` stands in for a missing key only. A member that is present but holds an object or array
// gives an empty string, and the numeric getters below likewise give 0 for text they cannot read.
std::string JSONNode::GetString(std::string_view key, std::string_view def) const {
  const std::size_t at = Find(key);
  if (at == kNpos) return std::string(def);
  return members_[at].second.AsString();
}

std::int32_t JSONNode::GetInt(std::string_view key, std::int32_t def) const {
  const std::size_t at = Find(key);
  return at == kNpos ? def : members_[at].second.AsInt();
}

std::int64_t JSONNode::GetLong(std::string_view key, std::int64_t def) const {
  const std::size_t at = Find(key);
  return at == kNpos ? def : members_[at].second.AsLong();
}

float JSONNode::GetFloat(std::string_view key, float def) const {
  const std::size_t at = Find(key);
  return at == kNpos ? def : members_[at].second.AsFloat();
}

double JSONNode::GetDouble(std::string_view key, double def) const {
  const std::size_t at = Find(key);
  return at == kNpos ? def : members_[at].second.AsDouble();
}

bool JSONNode::GetBool(std::string_view key, bool def) const {
  const std::size_t at = Find(key);
  return at == kNpos ? def : members_[at].second.AsBool();
}

// Padding uses `def`, unreadable elements become 0: [1, "x"] with def 9 and minSize 4 gives 1, 0,
// 9, 9. A missing key gives minSize copies of `def`.
std::vector<int> JSONNode::GetIntArray(std::string_view key, int def, std::size_t minSize) const {
  std::vector<int> out;
  const JSONNode& arr = Get(key);
  out.reserve(std::max(minSize, arr.elements_.size()));
  for (const JSONNode& e : arr.elements_) out.push_back(e.AsInt());
  if (out.size() < minSize) out.resize(minSize, def);
  return out;
}

// A member of another kind counts as missing, so callers can loop over the result without checking
// its kind.
const JSONNode& JSONNode::GetArray(std::string_view key) const {
  const JSONNode& n = Get(key);
  return n.IsArray() ? n : NoneNode();
}

// Compares texts and not numbers, so "1" and "1.0" differ, and members must be in the same order.
// The hash index is left out, as it is derived from members_.
bool operator==(const JSONNode& a, const JSONNode& b) {
  return a.kind_ == b.kind_ && a.text_ == b.text_ && a.elements_ == b.elements_ &&
         a.members_ == b.members_;
}

// ---------------------------------------------------------------------------
// Codecs
// ---------------------------------------------------------------------------

struct JSONCodec {
  // ---- text writer ----
  static void AppendEscaped(std::string& out, std::string_view s) {
    out.push_back('"');
    static const char* kHex = "0123456789abcdef";
    std::size_t i = 0;
    while (i < s.size()) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        if (const char* e = BackslashEscape(c)) {
          out += e;
        } else if (c == '"') {
          out += "\\\"";
        } else if (c == '\b') {
          out += "\\b";
        } else if (c == '\f') {
          out += "\\f";
        } else if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
        ++i;
        continue;
      }
      // Copy a well-formed UTF-8 sequence; anything else becomes U+FFFD so the
      // text we write can always be read back.
      const std::size_t len = Utf8SequenceAt(s, i);
      if (len == 0) {
        out += "\xEF\xBF\xBD";
        // Steps over one byte, so each bad byte gets its own replacement and a good sequence right
        // after it is still found.
        ++i;
      } else {
        out.append(s.substr(i, len));
        i += len;
      }
    }
    out.push_back('"');
  }

  // Call only with indent >= 0: a negative one would become a huge count in the cast.
  static void NewLine(std::string& out, int indent, int level) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level), ' ');
  }

  static void WriteText(const JSONNode& n, std::string& out, int indent, int level) {
    // A negative indent writes everything on one line; 0 still breaks lines but adds no leading
    // spaces.
    const bool pretty = indent >= 0;
    switch (n.kind_) {
      case JSONKind::None:
        out += "null";
        break;
      // A node does not record whether its text was a string or a number, so the string "12" is
      // written as the bare number 12.
      case JSONKind::Value:
        // Bare only when a reader gives back the same text: "-0" would come
        // back as the integer 0, and a number too large for a double not at all.
        if (n.text_ == "true" || n.text_ == "false" ||
            (IsJsonNumber(n.text_) && n.text_ != "-0" && !OverflowsDouble(n.text_)))
          out += n.text_;
        else
          AppendEscaped(out, n.text_);
        break;
      case JSONKind::Array:
        if (n.elements_.empty()) {
          out += "[]";
          break;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < n.elements_.size(); ++i) {
          if (i) out.push_back(',');
          if (pretty) NewLine(out, indent, level + 1);
          WriteText(n.elements_[i], out, indent, level + 1);
        }
        if (pretty) NewLine(out, indent, level);
        out.push_back(']');
        break;
      case JSONKind::Object:
        if (n.members_.empty()) {
          out += "{}";
          break;
        }
        out.push_back('{');
        for (std::size_t i = 0; i < n.members_.size(); ++i) {
          if (i) out.push_back(',');
          if (pretty) NewLine(out, indent, level + 1);
          AppendEscaped(out, n.members_[i].first);
          out += pretty ? ": " : ":";
          WriteText(n.members_[i].second, out, indent, level + 1);
        }
        if (pretty) NewLine(out, indent, level);
        out.push_back('}');
        break;
    }
  }

  // ---- text reader: nlohmann SAX events straight into nodes ----
  struct Builder {
    JSONNode root;
    // The containers still open, outermost first. They point into `root`, so the builder must stay
    // in place while parsing.
    std::vector<JSONNode*> stack;
    std::string member;  // name of the member whose value comes next
    std::string error;
    std::size_t nodesLeft = JSONNode::kMaxNodes;

    // Where the next value goes (null past the node cap). Pointers on the stack
    // stay valid: a container's vector only grows while that container is the
    // innermost one.
    JSONNode* Next() {
      // Containers count as well as values, and so does a value that replaces an earlier one under
      // the same key.
      if (nodesLeft == 0) {
        error = "JSON text holds too many nodes";
        return nullptr;
      }
      --nodesLeft;
      if (stack.empty()) return &root;
      JSONNode* top = stack.back();
      if (top->kind_ == JSONKind::Array) {
        top->elements_.emplace_back();
        return &top->elements_.back();
      }
      JSONNode* slot = &top->Slot(member);
      *slot = JSONNode();  // a repeated key replaces the earlier value in place
      return slot;
    }
    // Next hands out a blank node, so setting the kind and the text is enough.
    bool PutValue(std::string text) {
      JSONNode* n = Next();
      if (!n) return false;
      n->kind_ = JSONKind::Value;
      n->text_ = std::move(text);
      return true;
    }
    bool Open(JSONKind kind) {
      // Tested before Next so that a refused container takes no node. The limit also bounds the
      // recursion of the writers on a parsed tree.
      if (static_cast<int>(stack.size()) >= JSONNode::kMaxDepth) {
        error = "JSON nested deeper than " + std::to_string(JSONNode::kMaxDepth) + " levels";
        return false;
      }
      JSONNode* n = Next();
      if (!n) return false;
      n->kind_ = kind;
      stack.push_back(n);
      return true;
    }

    // A null becomes a value with empty text, not a node of kind None.
    bool null() { return PutValue(std::string()); }
    bool boolean(bool v) { return PutValue(v ? "true" : "false"); }
    bool number_integer(std::int64_t v) { return PutValue(JSONNode::FormatInteger(v)); }
    bool number_unsigned(std::uint64_t v) { return PutValue(JSONNode::FormatInteger(v)); }
    // Keeps the literal as written, so "1.50" stays "1.50", whereas integers are formatted again
    // from their value. Integers beyond 64 bits also arrive here from nlohmann.
    bool number_float(double, const std::string& s) { return PutValue(s); }
    bool string(std::string& s) { return PutValue(std::move(s)); }
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(JSONKind::Object); }
    bool key(std::string& k) {
      // Kept until the value arrives. A nested object overwrites it, but by then Next has already
      // made the slot for the outer name.
      member = std::move(k);
      return true;
    }
    bool end_object() {
      stack.pop_back();
      return true;
    }
    bool start_array(std::size_t) { return Open(JSONKind::Array); }
    bool end_array() {
      stack.pop_back();
      return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& ex) {
      error = ex.what();
      return false;
    }
  };

  // The same builder fed by JsonScanner, which hands over views.
  struct QuickSink {
    Builder& b;
    // Scratch string, because Builder takes a std::string it may move from. Each use assigns it
    // afresh, so what a move left in it does not matter.
    std::string text;
    bool null() { return b.null(); }
    bool boolean(bool v) { return b.boolean(v); }
    bool number_integer(std::int64_t v) { return b.number_integer(v); }
    bool number_unsigned(std::uint64_t v) { return b.number_unsigned(v); }
    bool number_float(double v, std::string_view literal) {
      text.assign(literal);
      return b.number_float(v, text);
    }
    bool string(std::string_view v) {
      text.assign(v);
      return b.string(text);
    }
    bool key(std::string_view k) {
      text.assign(k);
      return b.key(text);
    }
    bool start_object() { return b.start_object(0); }
    bool end_object() { return b.end_object(); }
    bool start_array() { return b.start_array(0); }
    bool end_array() { return b.end_array(); }
  };

  // ---- binary writer ----
  static void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  static void PutInt64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  static void PutString(std::vector<std::uint8_t>& out, std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The length goes out in groups of seven bits, lowest first, with the high bit set while more
    // follow: 300 becomes AC 02. The test comes last so that an empty string still writes its
    // single length byte 0.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
  }

  // Tries the value as integer, float, double, bool and then plain text. "5" fits the integer form
  // and "1.5" the float. "3000000000" needs the double, since a float would read back as "3E+09".
  // "05" matches no number's text and stays text.
  static void WriteValue(std::vector<std::uint8_t>& out, std::string_view t) {
    // The first form that gives back exactly the same text wins.
    if (std::int32_t i = 0; ParseInteger(t, i) && JSONNode::FormatInteger(i) == t) {
      out.push_back(4);
      PutInt32(out, static_cast<std::uint32_t>(i));
      return;
    }
    if (float f = 0; ParseReal(t, f) && JSONNode::FormatFloat(f) == t) {
      out.push_back(7);
      PutInt32(out, std::bit_cast<std::uint32_t>(f));
      return;
    }
    if (double d = 0; ParseReal(t, d) && JSONNode::FormatDouble(d) == t) {
      out.push_back(5);
      PutInt64(out, std::bit_cast<std::uint64_t>(d));
      return;
    }
    if (t == "true" || t == "false") {
      out.push_back(6);
      out.push_back(t == "true" ? 1 : 0);
      return;
    }
    out.push_back(3);
    PutString(out, t);
  }

  // Each node is a tag byte followed by its content. Arrays and objects put a four-byte count
  // first, and a member is its key, without a tag, followed by its node.
  static void WriteBinary(const JSONNode& n, std::vector<std::uint8_t>& out) {
    switch (n.kind_) {
      case JSONKind::Array:
        out.push_back(1);
        PutInt32(out, static_cast<std::uint32_t>(n.elements_.size()));
        for (const JSONNode& e : n.elements_) WriteBinary(e, out);
        break;
      case JSONKind::Object:
        out.push_back(2);
        PutInt32(out, static_cast<std::uint32_t>(n.members_.size()));
        for (const JSONNode::Member& m : n.members_) {
          PutString(out, m.first);
          WriteBinary(m.second, out);
        }
        break;
      case JSONKind::Value:
        WriteValue(out, n.text_);
        break;
      case JSONKind::None:  // nothing has no tag of its own: an empty text
        out.push_back(3);
        PutString(out, {});
        break;
    }
  }

  // ---- binary reader ----
  struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    std::string error;

    std::size_t Left() const { return bytes.size() - pos; }
    bool Fail(std::string what) {
      // The first message is kept, as it is the one nearest to the cause.
      if (error.empty()) error = "Error deserializing JSON. " + std::move(what);
      return false;
    }
    bool Need(std::size_t n) {
      if (Left() >= n) return true;
      return Fail("Unexpected end of data at byte " + std::to_string(pos));
    }
    // Does no bounds check of its own, so Need(n) must have succeeded first. `n` may be 8 at most.
    std::uint64_t Raw(int n) {
      std::uint64_t v = 0;
      for (int i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(bytes[pos + static_cast<std::size_t>(i)]) << (8 * i);
      pos += static_cast<std::size_t>(n);
      return v;
    }
    // `minBytesEach` is the smallest size of one entry. Dividing the bytes left by it avoids a
    // product that could overflow: with 100 bytes left, an array may claim up to 50 elements.
    bool Count(std::size_t minBytesEach, std::size_t& out) {
      if (!Need(4)) return false;
      const std::size_t at = pos;
      const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4)));
      if (n < 0)
        return Fail("Negative count " + std::to_string(n) + " at byte " + std::to_string(at));
      // Every node takes at least two bytes, so a count the data cannot hold
      // is refused before anything is allocated for it.
      if (static_cast<std::size_t>(n) > Left() / minBytesEach)
        return Fail("Count " + std::to_string(n) + " at byte " + std::to_string(at) +
                    " exceeds the data left");
      out = static_cast<std::size_t>(n);
      return true;
    }
    bool String(std::string& out) {
      const std::size_t at = pos;
      std::uint32_t len = 0;
      for (int shift = 0;; shift += 7) {
        if (shift == 35)
          return Fail("String length longer than five bytes at byte " + std::to_string(at));
        if (!Need(1)) return false;
        const std::uint8_t b = bytes[pos++];
        // The fifth byte starts at bit 28, so only its low four bits fit into 32. If its high bit
        // asks for a sixth byte, the test on `shift` refuses that in the next round.
        if (shift == 28 && (b & 0x70) != 0)
          return Fail("String length too large at byte " + std::to_string(at));
        len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
      }
      if (len > Left())
        return Fail("String length " + std::to_string(len) + " at byte " + std::to_string(at) +
                    " exceeds the data left");
      out.assign(reinterpret_cast<const char*>(bytes.data() + pos), len);
      pos += len;
      return true;
    }

    // Fills `out` in place and expects it to be a fresh node. On false it may be partly filled,
    // and FromBinary drops it.
    bool Node(JSONNode& out, int depth) {
      if (!Need(1)) return false;
      const std::uint8_t tag = bytes[pos++];
      switch (tag) {
        case 1: {
          if (depth >= JSONNode::kMaxDepth)
            return Fail("Nesting deeper than " + std::to_string(JSONNode::kMaxDepth) + " levels");
          std::size_t n = 0;
          if (!Count(2, n)) return false;
          out.kind_ = JSONKind::Array;
          // Grow as elements arrive: nested counts that each claim most of
          // the data must not add up to a huge reservation.
          out.elements_.reserve(std::min<std::size_t>(n, 64));
          for (std::size_t i = 0; i < n; ++i) {
            out.elements_.emplace_back();
            // The element is complete before the next one is appended, so it does not matter that
            // growing the vector moves it.
            if (!Node(out.elements_.back(), depth + 1)) return false;
          }
          return true;
        }
        case 2: {
          if (depth >= JSONNode::kMaxDepth)
            return Fail("Nesting deeper than " + std::to_string(JSONNode::kMaxDepth) + " levels");
          std::size_t n = 0;
          // Three bytes at least for a member: one for the key's length and two for its node.
          if (!Count(3, n)) return false;
          out.kind_ = JSONKind::Object;
          out.members_.reserve(std::min<std::size_t>(n, 64));
          std::string k;
          for (std::size_t i = 0; i < n; ++i) {
            if (!String(k)) return false;
            JSONNode& slot = out.Slot(k);
            // A repeated key replaces the earlier value, so the object can end up with fewer
            // members than the count says.
            slot = JSONNode();
            if (!Node(slot, depth + 1)) return false;
          }
          return true;
        }
        case 3:
          out.kind_ = JSONKind::Value;
          return String(out.text_);
        case 4:
          if (!Need(4)) return false;
          out.SetText(JSONNode::FormatInteger(
              static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4)))));
          return true;
        case 5:
          if (!Need(8)) return false;
          // Uses the same formatter that WriteValue compared against, so a number it stored comes
          // back as exactly the text it was made from.
          out.SetText(JSONNode::FormatDouble(std::bit_cast<double>(Raw(8))));
          return true;
        case 6:
          if (!Need(1)) return false;
          out.SetText(Raw(1) != 0 ? "true" : "false");
          return true;
        case 7:
          if (!Need(4)) return false;
          out.SetText(
              JSONNode::FormatFloat(std::bit_cast<float>(static_cast<std::uint32_t>(Raw(4)))));
          return true;
        default:
          return Fail("Unknown tag: " + std::to_string(tag));
      }
    }
  };
};

JSONNode JSONNode::Parse(std::string_view text, std::string* error, std::size_t maxNodes) {
  {
    // The quick reader first; it reports the same events for every text it
    // accepts. Anything it refuses is read again below, for the usual message.
    JSONCodec::Builder quick;
    quick.nodesLeft = maxNodes;
    JSONCodec::QuickSink sink{quick, {}};
    JsonScanner<JSONCodec::QuickSink> scan(text, sink);
    bool ok = false;
    try {
      ok = scan.Run();
    } catch (const std::bad_alloc&) {
      // Running out of memory here counts as a refusal, and the second reader gets its own try.
      ok = false;
    }
    if (ok) {
      if (error) error->clear();
      return std::move(quick.root);
    }
  }
  JSONCodec::Builder b;
  b.nodesLeft = maxNodes;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b);
  } catch (const std::exception& ex) {
    // Exceptions thrown while building, such as a failed allocation, end up as an ordinary error
    // message.
    b.error = ex.what();
  }
  if (!ok) {
    // A failure leaves a non-empty message and a success clears it, so callers can tell a failed
    // parse from a real empty result by `error`.
    if (error) *error = b.error.empty() ? std::string("malformed JSON") : b.error;
    return JSONNode();
  }
  if (error) error->clear();
  return std::move(b.root);
}

std::string JSONNode::ToString(int indent) const {
  std::string out;
  JSONCodec::WriteText(*this, out, indent, 0);
  return out;
}

std::string JSONNode::Quote(std::string_view text) {
  std::string out;
  JSONCodec::AppendEscaped(out, text);
  return out;
}

// --- JSONBinaryStream ----------------------------------------------------------

void JSONBinaryStream::FillSlot() {
  // A member or element that never got its value holds nothing.
  if (!slotOpen_) return;
  // The same bytes WriteBinary uses for a node of kind None. They have to follow the key at once,
  // since a reader expects a node after each key.
  out_.push_back(3);
  JSONCodec::PutString(out_, {});
  slotOpen_ = false;
}

void JSONBinaryStream::Value(int depth) {
  // Only the slot opened last, or the root once, takes a value.
  const bool fits = slotOpen_ ? depth >= 0 && static_cast<std::size_t>(depth) == open_.size()
                              : depth == 0 && !rootDone_;
  // Misuse is only remembered. Writing goes on, and Finish reports it at the end.
  if (!fits) bad_ = true;
  slotOpen_ = false;
  rootDone_ = true;
}

// `depth` is the number of containers around the value, 0 for the root. Opening a depth that is
// already open returns to that container and closes the deeper ones.
void JSONBinaryStream::Container(int depth, bool object) {
  const auto d = static_cast<std::size_t>(depth);
  if (depth >= 0 && d < open_.size()) {
    // Already a container: kept, with what it holds.
    if (d + 1 < open_.size()) FillSlot();
    open_.resize(d + 1);
    if (open_[d].object != object) bad_ = true;
    return;
  }
  Value(depth);
  out_.push_back(object ? 2 : 1);
  // The tag is already out, so the current size is the offset of the count. Four zero bytes hold
  // its place, and Slot overwrites them as entries arrive.
  open_.push_back({out_.size(), 0, object});
  JSONCodec::PutInt32(out_, 0);
}

void JSONBinaryStream::Slot(int depth, bool object) {
  const auto d = static_cast<std::size_t>(depth);
  if (depth < 0) {
    bad_ = true;
    return;
  }
  if (d == open_.size()) {
    // The value at `depth` becomes the container.
    Container(depth, object);
  } else {
    // Going on to the next entry gives an unfilled one an empty value first, then closes the
    // containers below this depth.
    FillSlot();
    if (d < open_.size()) open_.resize(d + 1);
  }
  if (d + 1 != open_.size() || open_[d].object != object) {
    bad_ = true;
    return;
  }
  Open& o = open_[d];
  ++o.count;
  // The count is brought up to date with each entry, so a container needs no closing call. After
  // Object(0) and Key(0, "a") the bytes at offset 1 read 01 00 00 00.
  for (std::size_t i = 0; i < 4; ++i)
    out_[o.countAt + i] = static_cast<std::uint8_t>(o.count >> (8 * i));
  slotOpen_ = true;
}

void JSONBinaryStream::Object(int depth) { Container(depth, true); }
void JSONBinaryStream::Array(int depth) { Container(depth, false); }

// Repeated keys are not noticed: both are written and counted, and reading them back keeps the
// later value.
void JSONBinaryStream::Key(int depth, std::string_view key) {
  Slot(depth, true);
  JSONCodec::PutString(out_, key);
}

void JSONBinaryStream::Element(int depth) { Slot(depth, false); }

// Goes through WriteValue, so text that looks like a number is stored as one: "12" takes the
// integer form.
void JSONBinaryStream::Text(int depth, std::string_view text) {
  Value(depth);
  JSONCodec::WriteValue(out_, text);
}

void JSONBinaryStream::Integer(int depth, std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    // Outside 32 bits the text decides the form, which for 3000000000 is a double.
    Text(depth, JSONNode::FormatInteger(value));
    return;
  }
  // What the text of a 32-bit integer always turns into.
  Value(depth);
  out_.push_back(4);
  JSONCodec::PutInt32(out_, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

void JSONBinaryStream::Float(int depth, float value) { Text(depth, JSONNode::FormatFloat(value)); }
void JSONBinaryStream::Double(int depth, double value) {
  Text(depth, JSONNode::FormatDouble(value));
}

// Stored as the text "True" or "False" and not under the bool tag, which WriteValue keeps for
// lower-case text. AsBool ignores case and reads both.
void JSONBinaryStream::Bool(int depth, bool value) {
  Value(depth);
  out_.push_back(3);
  JSONCodec::PutString(out_, value ? "True" : "False");
}

void JSONBinaryStream::None(int depth) {
  Value(depth);
  out_.push_back(3);
  JSONCodec::PutString(out_, {});
}

// The subtree is written whole and is not opened in the stream, so a later Key or Element cannot
// add to it.
void JSONBinaryStream::Node(int depth, const JSONNode& node) {
  Value(depth);
  JSONCodec::WriteBinary(node, out_);
}

// Fills a slot still waiting for its value, then reports whether a root was written and each call
// came in a valid order. The bytes are worth keeping only when this is true.
bool JSONBinaryStream::Finish() {
  FillSlot();
  open_.clear();
  return !bad_ && rootDone_;
}

std::vector<std::uint8_t> JSONNode::ToBinary() const {
  std::vector<std::uint8_t> out;
  JSONCodec::WriteBinary(*this, out);
  return out;
}

std::optional<JSONNode> JSONNode::FromBinary(std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  JSONCodec::Reader r{bytes, 0, {}};
  JSONNode root;
  // Reads one node from the start; bytes after it are not looked at.
  if (!r.Node(root, 0)) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  if (error) error->clear();
  return root;
}

}  // namespace eng
