#pragma once
// The game's one tree type: configuration resources and the save file.
//
// A node is nothing (None: what a lookup of a missing key returns), an object
// (members in insertion order), an array, or a value. A value holds TEXT; the
// typed readings parse it on demand and give 0 / false when it does not parse.
// Numbers are written in the invariant form ("." decimal mark, no locale).
//
// Text form: JSON through nlohmann-json. Number literals keep their original
// text ("1.50" stays "1.50"); true/false become the texts "true"/"false"; null
// becomes a value with empty text. Writing emits a value as a JSON number when
// its text is a number literal, as a boolean for "true"/"false", otherwise as a
// string.
//
// Binary form: the compact tagged form used by the save file (ToBinary /
// FromBinary; the byte layout is described in json_node.cpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/enum_names.hpp"

namespace eng {

enum class JSONKind : std::uint8_t { None, Object, Array, Value };

class JSONBinaryStream;

class JSONNode {
 public:
  using Member = std::pair<std::string, JSONNode>;

  /// The text and binary readers refuse trees nested deeper than this.
  static constexpr int kMaxDepth = 64;

  JSONNode() = default;  // None
  static JSONNode MakeObject();
  static JSONNode MakeArray();
  static JSONNode MakeValue(std::string_view text);

  // --- kind and size ---
  JSONKind Kind() const { return kind_; }
  bool IsNone() const { return kind_ == JSONKind::None; }
  bool IsObject() const { return kind_ == JSONKind::Object; }
  bool IsArray() const { return kind_ == JSONKind::Array; }
  bool IsValue() const { return kind_ == JSONKind::Value; }
  /// Members of an object, elements of an array, 0 otherwise.
  std::size_t Count() const;

  // --- typed readings of a value (0 / false / "" for other kinds or unparsable text) ---
  const std::string& AsString() const;
  std::int32_t AsInt() const;
  std::int64_t AsLong() const;
  float AsFloat() const;
  double AsDouble() const;
  /// True for the text "true" in any case, or a whole-number text other than 0.
  bool AsBool() const;
  /// The same readings, telling whether the text parses at all (false for
  /// other kinds): for readers that log an unreadable value instead of taking 0.
  bool TryLong(std::int64_t& out) const;
  bool TryFloat(float& out) const;
  bool TryDouble(double& out) const;

  /// Turns this node into a value holding `text`.
  void SetText(std::string_view text);

  // --- object access ---
  bool Has(std::string_view key) const;
  /// The member, or a shared None node when absent (never allocates).
  const JSONNode& Get(std::string_view key) const;
  const JSONNode& operator[](std::string_view key) const { return Get(key); }
  /// The member, created as None when absent. A node that is not an object is
  /// replaced by an empty object first.
  JSONNode& operator[](std::string_view key);
  /// Adds or replaces (in place, keeping the member's position).
  void Set(std::string_view key, JSONNode value);
  void Set(std::string_view key, std::string_view text) { (*this)[key].SetText(text); }
  void Set(std::string_view key, const char* text) { Set(key, std::string_view(text)); }
  void Set(std::string_view key, const std::string& text) { Set(key, std::string_view(text)); }
  template <std::integral T>
  requires(!std::is_same_v<T, bool>) void Set(std::string_view key, T number) {
    (*this)[key].SetText(FormatInteger(number));
  }
  void Set(std::string_view key, float number) { (*this)[key].SetText(FormatFloat(number)); }
  void Set(std::string_view key, double number) { (*this)[key].SetText(FormatDouble(number)); }
  /// Written as "True" / "False".
  void Set(std::string_view key, bool flag) { (*this)[key].SetText(flag ? "True" : "False"); }
  /// Written as the member's name.
  template <NamedEnum E>
  void Set(std::string_view key, E value) {
    (*this)[key].SetText(EnumToName(value));
  }
  /// Removes the member; false when there was none.
  bool Remove(std::string_view key);
  std::span<const Member> Members() const { return members_; }
  std::vector<std::string> Keys() const;

  // --- array access ---
  /// The element, or a shared None node when out of range or not an array.
  const JSONNode& At(std::size_t i) const;
  const JSONNode& operator[](std::size_t i) const { return At(i); }
  /// The element; the array grows with None elements to reach it. A node that
  /// is not an array is replaced by an empty array first.
  JSONNode& operator[](std::size_t i);
  /// Appends to an array (a None node becomes an array first).
  void Add(JSONNode value);
  void Add(std::string_view text) { Add(MakeValue(text)); }
  void Add(const char* text) { Add(MakeValue(text)); }
  void Add(const std::string& text) { Add(MakeValue(text)); }
  template <std::integral T>
  requires(!std::is_same_v<T, bool>) void Add(T number) { Add(MakeValue(FormatInteger(number))); }
  void Add(float number) { Add(MakeValue(FormatFloat(number))); }
  void Add(double number) { Add(MakeValue(FormatDouble(number))); }
  void Add(bool flag) { Add(MakeValue(flag ? "True" : "False")); }
  template <NamedEnum E>
  void Add(E value) {
    Add(MakeValue(EnumToName(value)));
  }
  std::span<const JSONNode> Elements() const { return elements_; }
  std::span<JSONNode> Elements() { return elements_; }

  // --- accessors with defaults: the default applies only when the key is absent ---
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  std::int64_t GetLong(std::string_view key, std::int64_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  double GetDouble(std::string_view key, double def = 0.0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  /// The array's elements read as integers, padded with `def` up to `minSize`
  /// (an absent key, or a member that is not an array, gives minSize copies of def).
  std::vector<int> GetIntArray(std::string_view key, int def, std::size_t minSize) const;
  /// The array member, or None.
  const JSONNode& GetArray(std::string_view key) const;
  /// Each element of the array member turned into a record by `reader`
  /// (const JSONNode& -> T); empty when the member is absent.
  template <class T, class F>
  std::vector<T> GetList(std::string_view key, F reader) const {
    std::vector<T> out;
    const JSONNode& arr = Get(key);
    out.reserve(arr.elements_.size());
    for (const JSONNode& e : arr.elements_) out.push_back(reader(e));
    return out;
  }
  /// The member named by its text, compared without regard to case; a name
  /// that matches no member of E counts as absent.
  template <NamedEnum E>
  E GetEnum(std::string_view key, E def) const {
    const JSONNode& n = Get(key);
    return n.IsValue() ? EnumFromName<E>(n.text_, def) : def;
  }

  // --- number formatting (the one form used for every number-to-text conversion) ---
  /// General form with at most 7 significant digits: "0.1", "123456.7", "1.5E+12", "1E-06".
  static std::string FormatFloat(float value);
  /// General form with at most 15 significant digits.
  static std::string FormatDouble(double value);
  static std::string FormatInteger(std::int64_t value);
  static std::string FormatInteger(std::uint64_t value);
  template <std::integral T>
  requires(!std::is_same_v<T, bool> && !std::is_same_v<T, std::int64_t> &&
           !std::is_same_v<T, std::uint64_t>) static std::string FormatInteger(T value) {
    if constexpr (std::is_signed_v<T>)
      return FormatInteger(static_cast<std::int64_t>(value));
    else
      return FormatInteger(static_cast<std::uint64_t>(value));
  }

  // --- text form ---
  /// Nodes (values, arrays, objects) one text may hold unless the caller
  /// asks for fewer: far above any resource, far below what exhausts memory.
  static constexpr std::size_t kMaxNodes = std::size_t{1} << 18;
  /// Parses JSON text. Malformed text (or nesting deeper than kMaxDepth, or
  /// more than `maxNodes` nodes) gives None and fills `error`; the reading
  /// stops at the first node over the cap, so the work is bounded by it.
  static JSONNode Parse(std::string_view text, std::string* error = nullptr,
                        std::size_t maxNodes = kMaxNodes);
  /// indent < 0: compact; otherwise pretty-printed with `indent` spaces per level.
  std::string ToString(int indent = -1) const;
  /// `text` as a JSON string literal, always quoted (a text that reads as a
  /// number stays a text); bytes that are not UTF-8 become U+FFFD.
  static std::string Quote(std::string_view text);

  // --- binary tagged form ---
  std::vector<std::uint8_t> ToBinary() const;
  /// Reads exactly one root node and ignores any bytes after it. Every failure
  /// (unknown tag, truncated data, counts beyond the data, nesting too deep)
  /// gives nullopt and fills `error`.
  static std::optional<JSONNode> FromBinary(std::span<const std::uint8_t> bytes,
                                            std::string* error = nullptr);

  /// Same kind, text, elements and members (in order).
  friend bool operator==(const JSONNode& a, const JSONNode& b);

 private:
  friend struct JSONCodec;

  static const JSONNode& NoneNode();
  static const std::string& EmptyText();
  void BecomeObject();
  void BecomeArray();
  std::size_t Find(std::string_view key) const;  // npos when absent
  /// The member, appended as None when absent.
  JSONNode& Slot(std::string_view key);
  void IndexInsert(std::size_t member);
  void IndexErase(std::size_t member);
  void RebuildIndex();

  JSONKind kind_ = JSONKind::None;
  std::string text_;
  std::vector<JSONNode> elements_;
  std::vector<Member> members_;
  // Open-addressed hash of member positions (position + 1; 0 = empty slot),
  // kept only for objects large enough that a linear scan would show.
  std::vector<std::uint32_t> index_;
};

/// Writes the binary form (JSONNode::ToBinary) as a tree is described, without
/// building the tree: the bytes are those ToBinary gives for the tree the same
/// calls would build. A value at depth d (0: the root) belongs to the object or
/// array last opened at depth d - 1; opening a member or an element closes
/// everything deeper. For writers that walk their own records (the save file).
class JSONBinaryStream {
 public:
  explicit JSONBinaryStream(std::vector<std::uint8_t>& out) : out_(out) {}
  /// The value at `depth` is an object (kept when it already is one).
  void Object(int depth);
  /// The value at `depth` is an array (kept when it already is one).
  void Array(int depth);
  /// A member of the object at `depth` (which it becomes when it is no
  /// container yet); its value follows at depth + 1. Keys are not looked up:
  /// each is written once.
  void Key(int depth, std::string_view key);
  /// An element of the array at `depth`; its value follows at depth + 1.
  void Element(int depth);
  void Text(int depth, std::string_view text);
  void Integer(int depth, std::int64_t value);
  void Float(int depth, float value);
  void Double(int depth, double value);
  /// Written as "True" / "False", as JSONNode::Set does.
  void Bool(int depth, bool value);
  /// Nothing, as a None node is written.
  void None(int depth);
  /// A whole tree.
  void Node(int depth, const JSONNode& node);
  /// Writes what a member or element opened last and never given a value
  /// holds (nothing); false when the calls did not describe a tree (a
  /// member of an array, say), and then the bytes are no tree either.
  bool Finish();

 private:
  struct Open {
    std::size_t countAt;
    std::uint32_t count;
    bool object;
  };
  void FillSlot();
  void Container(int depth, bool object);
  void Slot(int depth, bool object);
  void Value(int depth);

  std::vector<std::uint8_t>& out_;
  std::vector<Open> open_;
  bool slotOpen_ = false;  // a member or element waits for its value
  bool rootDone_ = false;
  bool bad_ = false;
};

}  // namespace eng
