#include "platform/core/json_doc.hpp"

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
  return type == JsonType::Array && i < count ? items[i].value : nullptr;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (type != JsonType::Object) return nullptr;
  for (std::uint32_t k = count; k-- > 0;)
    if (items[k].key == key) return items[k].value;
  return nullptr;
}

std::size_t JsonValue::Size() const {
  if (type == JsonType::Array) return count;
  if (type != JsonType::Object) return 0;
  std::size_t n = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    bool later = false;
    for (std::uint32_t m = k + 1; m < count && !later; ++m) later = items[m].key == items[k].key;
    n += later ? 0 : 1;
  }
  return n;
}

// Builds the document from the scanner's reports: each value is placed at
// once; a container's members wait on a stack until it closes, then move to
// the members' array in one piece.
struct JsonReader {
  JsonDoc& doc;
  std::vector<JsonMember> open;        // members of the containers being read
  std::vector<std::size_t> frames;     // where each open container's members start
  std::vector<JsonValue*> containers;  // the open containers
  std::string_view nextKey;            // the key of the next member

  JsonValue* Place() {
    // The arrays were sized from the text, so this never reallocates.
    if (doc.values_.size() == doc.values_.capacity()) return nullptr;
    JsonValue* v = &doc.values_.emplace_back();
    if (!containers.empty()) open.push_back({containers.back()->IsObject() ? nextKey : "", v});
    return v;
  }
  bool null() { return Place() != nullptr; }
  bool boolean(bool b) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = JsonType::Bool;
    v->boolean = b;
    return true;
  }
  bool number_integer(std::int64_t i) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = JsonType::Int;
    v->num.i = i;
    return true;
  }
  bool number_unsigned(std::uint64_t u) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = JsonType::UInt;
    v->num.u = u;
    return true;
  }
  bool number_float(double d, std::string_view) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = JsonType::Float;
    v->num.d = d;
    return true;
  }
  bool string(std::string_view t) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = JsonType::String;
    v->chars = t.data();
    v->length = static_cast<std::uint32_t>(t.size());
    return true;
  }
  bool key(std::string_view k) {
    nextKey = k;
    return true;
  }
  bool Open(JsonType type) {
    JsonValue* v = Place();
    if (!v) return false;
    v->type = type;
    containers.push_back(v);
    frames.push_back(open.size());
    return true;
  }
  bool Close() {
    JsonValue* v = containers.back();
    const std::size_t first = frames.back();
    const std::size_t n = open.size() - first;
    if (doc.items_.capacity() - doc.items_.size() < n) return false;
    v->count = static_cast<std::uint32_t>(n);
    v->items = doc.items_.data() + doc.items_.size();
    doc.items_.insert(doc.items_.end(), open.begin() + static_cast<std::ptrdiff_t>(first),
                      open.end());
    open.resize(first);
    containers.pop_back();
    frames.pop_back();
    return true;
  }
  bool start_object() { return Open(JsonType::Object); }
  bool end_object() { return Close(); }
  bool start_array() { return Open(JsonType::Array); }
  bool end_array() { return Close(); }
};

std::unique_ptr<JsonDoc> JsonDoc::Parse(std::string_view text, std::string* error) {
  auto doc = std::make_unique<JsonDoc>();
  // Every value but the root follows a '[', ',' or ':' somewhere in the text:
  // room for all of them, known up front, so values never move.
  std::size_t bound = 1;
  for (const char c : text) bound += (c == '[') | (c == ',') | (c == ':');
  doc->values_.reserve(bound);
  doc->items_.reserve(bound);
  JsonReader r{*doc, {}, {}, {}, {}};
  JsonScanner<JsonReader> scan(text, r);
  if (!scan.Run()) {
    if (error) *error = scan.Error();
    return nullptr;
  }
  doc->chars_ = scan.TakeBuffer();
  return doc;
}

}  // namespace eng
