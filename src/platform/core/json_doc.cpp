/*
 * Parses JSON text into a JsonDoc and answers lookups on its values. Parse runs a JsonScanner,
 * which reports each value, key and bracket to JsonReader. Place gives every value its slot, and
 * Close moves a finished container's members into blocks the document owns. The scanner's buffer
 * is handed over last, because string values hold only pointers to their text.
 */
#include "platform/core/json_doc.hpp"

#include <algorithm>

#include "platform/json/json_scan.hpp"

namespace eng {

double JsonValue::Number() const {
  switch (type) {
    case JsonType::Int:
      return static_cast<double>(num.i);
    case JsonType::UInt:
      return static_cast<double>(num.u);
    case JsonType::Float:
      return num.d;
    default:
      return 0;
  }
}

std::int64_t JsonValue::Integer() const {
  if (type == JsonType::Int) return num.i;
  if (type == JsonType::UInt) return static_cast<std::int64_t>(num.u);
  return 0;
}

const JsonValue* JsonValue::At(std::size_t i) const {
  return type == JsonType::Array && i < count ? &items[i].value : nullptr;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (type != JsonType::Object) return nullptr;
  // Searching from the back lets the last of several equal keys win. The test reads k before the
  // decrement, so a count of 0 never enters the loop.
  for (std::uint32_t k = count; k-- > 0;)
    if (items[k].key == key) return &items[k].value;
  return nullptr;
}

std::size_t JsonValue::Size() const {
  if (type == JsonType::Array) return count;
  if (type != JsonType::Object) return 0;
  std::size_t n = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    bool later = false;
    // A key counts only at its last occurrence: for a, b, a the first a is skipped and the size is
    // 2.
    for (std::uint32_t m = k + 1; m < count && !later; ++m) later = items[m].key == items[k].key;
    n += later ? 0 : 1;
  }
  return n;
}

// Builds the document from the scanner's reports: the members of the open
// containers wait on one stack; when a container closes, its members move to
// a block of the document in one piece, where they stay.
struct JsonReader {
  static constexpr std::size_t kNone = ~std::size_t{0};
  struct Frame {
    std::size_t slot;   // the container's own place on the stack (kNone: the root)
    std::size_t first;  // where its members start on the stack
  };
  JsonDoc& doc;
  std::vector<JsonMember> open;
  std::vector<Frame> frames;
  std::string_view nextKey;    // the key of the next member
  JsonMember* free = nullptr;  // room left in the newest block
  std::size_t left = 0;
  std::size_t nextBlock = 256;

  // The reference may point into `open`, where the next push can move it, so callers fill the
  // value at once.
  JsonValue& Place() {
    if (frames.empty()) return doc.root_;
    const bool object = At(frames.back().slot).IsObject();
    open.push_back({object ? nextKey : std::string_view(), {}});
    return open.back().value;
  }
  JsonValue& At(std::size_t slot) { return slot == kNone ? doc.root_ : open[slot].value; }

  bool null() {
    Place();
    return true;
  }
  bool boolean(bool b) {
    JsonValue& v = Place();
    v.type = JsonType::Bool;
    v.boolean = b;
    return true;
  }
  bool number_integer(std::int64_t i) {
    JsonValue& v = Place();
    v.type = JsonType::Int;
    v.num.i = i;
    return true;
  }
  bool number_unsigned(std::uint64_t u) {
    JsonValue& v = Place();
    v.type = JsonType::UInt;
    v.num.u = u;
    return true;
  }
  bool number_float(double d, std::string_view) {
    JsonValue& v = Place();
    v.type = JsonType::Float;
    v.num.d = d;
    return true;
  }
  bool string(std::string_view t) {
    JsonValue& v = Place();
    v.type = JsonType::String;
    v.chars = t.data();
    v.length = static_cast<std::uint32_t>(t.size());
    return true;
  }
  bool key(std::string_view k) {
    nextKey = k;
    return true;
  }
  bool Open(JsonType type) {
    Place().type = type;
    // A nested container was just pushed, so its slot is the last index and its members start one
    // past it. The root is not on the stack and gets kNone and 0.
    frames.push_back({frames.empty() ? kNone : open.size() - 1, open.size()});
    return true;
  }
  bool Close() {
    const Frame f = frames.back();
    frames.pop_back();
    const std::size_t n = open.size() - f.first;
    // Members of one container must lie together, so a run that does not fit leaves the block's
    // remainder unused. With the first size of 256, a run of 1000 gets a block of 1000 and the
    // next is at least 512.
    if (n > left) {
      const std::size_t size = std::max(n, nextBlock);
      nextBlock *= 2;
      doc.blocks_.push_back(std::make_unique<JsonMember[]>(size));
      free = doc.blocks_.back().get();
      left = size;
    }
    std::move(open.begin() + static_cast<std::ptrdiff_t>(f.first), open.end(), free);
    // This drops the moved members but keeps the container's own slot just below them, so At can
    // still reach it.
    open.resize(f.first);
    JsonValue& v = At(f.slot);
    v.count = static_cast<std::uint32_t>(n);
    v.items = free;
    free += n;
    left -= n;
    return true;
  }
  bool start_object() { return Open(JsonType::Object); }
  bool end_object() { return Close(); }
  bool start_array() { return Open(JsonType::Array); }
  bool end_array() { return Close(); }
};

std::unique_ptr<JsonDoc> JsonDoc::Parse(std::string_view text, std::string* error) {
  auto doc = std::make_unique<JsonDoc>();
  JsonReader r{*doc, {}, {}, {}};
  r.open.reserve(64);
  JsonScanner<JsonReader> scan(text, r);
  if (!scan.Run()) {
    if (error) *error = scan.Error();
    return nullptr;
  }
  doc->chars_ = scan.TakeBuffer();
  return doc;
}

}  // namespace eng
