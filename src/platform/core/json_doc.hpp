#pragma once
// The reader of template and scene files: one JSON text parsed into a flat,
// read-only document. The members of each array or object lie side by side in
// a few large blocks and the texts in one buffer, so a document is a handful of
// allocations however large the file, and its values never move once read.
//
// It reads what JsonScanner reads (platform/json/json_scan.hpp). A key given
// twice in one object reads as its last value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class JsonType : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };

struct JsonMember;

/// One value of a document (valid while its document lives).
struct JsonValue {
  JsonType type = JsonType::Null;
  bool boolean = false;
  std::uint32_t count = 0;  ///< elements or members (in file order, repeats included)
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
  } num{};
  const char* chars = nullptr;  ///< text of a string
  std::uint32_t length = 0;
  const JsonMember* items = nullptr;  ///< elements (keys empty) or members

  bool IsNull() const { return type == JsonType::Null; }
  bool IsBool() const { return type == JsonType::Bool; }
  bool IsString() const { return type == JsonType::String; }
  bool IsArray() const { return type == JsonType::Array; }
  bool IsObject() const { return type == JsonType::Object; }
  bool IsInteger() const { return type == JsonType::Int || type == JsonType::UInt; }
  bool IsNumber() const { return IsInteger() || type == JsonType::Float; }
  std::string_view Text() const { return {chars, length}; }
  /// A number as a double (integers converted); 0 for other kinds.
  double Number() const;
  /// An integer as int64 (unsigned ones wrapped, as a cast does); 0 otherwise.
  std::int64_t Integer() const;
  /// Element i of an array; null when out of range or not an array.
  const JsonValue* At(std::size_t i) const;
  /// The member's value (its last one when repeated); null when absent.
  const JsonValue* Find(std::string_view key) const;
  /// Elements of an array, distinct keys of an object, 0 otherwise.
  std::size_t Size() const;
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

class JsonDoc {
 public:
  /// Parses `text`; null (with the reason in `error`) when it is not one JSON value.
  static std::unique_ptr<JsonDoc> Parse(std::string_view text, std::string* error = nullptr);

  const JsonValue& Root() const { return root_; }

 private:
  friend struct JsonReader;
  JsonValue root_;
  std::vector<std::unique_ptr<JsonMember[]>> blocks_;
  std::unique_ptr<char[]> chars_;
};

}  // namespace eng
