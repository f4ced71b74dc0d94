#include "platform/core/json_doc.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

struct JsonReader {
  const char* p;
  const char* end;
  JsonDoc& doc;
  char* out;                     // next free byte of the document's texts
  std::vector<JsonMember> open;  // members of the containers being read
  std::string why;

  bool Fail(const char* what) {
    if (why.empty()) why = what;
    return false;
  }

  void SkipSpace() {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  }

  JsonValue* NewValue() {
    // The arrays were sized from the text, so this never reallocates.
    if (doc.values_.size() == doc.values_.capacity()) return nullptr;
    return &doc.values_.emplace_back();
  }

  bool Literal(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end - p) < n || std::memcmp(p, word, n) != 0)
      return Fail("unknown literal");
    p += n;
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(unsigned& cp) {
    if (end - p < 4) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(p[k]);
      if (h < 0) return false;
      cp = (cp << 4) | static_cast<unsigned>(h);
    }
    p += 4;
    return true;
  }

  void PutUtf8(unsigned cp) {
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | (cp >> 6));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (cp >> 12));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  static bool Cont(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return c >= lo && c <= hi;
  }

  /// A string after its opening quote; its text goes to `out`.
  bool String(std::string_view& text) {
    char* start = out;
    for (;;) {
      // Plain bytes in one stretch.
      const char* q = p;
      while (q < end && static_cast<unsigned char>(*q) >= 0x20 && *q != '"' && *q != '\\' &&
             static_cast<unsigned char>(*q) < 0x80)
        ++q;
      std::memcpy(out, p, static_cast<std::size_t>(q - p));
      out += q - p;
      p = q;
      if (p == end) return Fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        text = {start, static_cast<std::size_t>(out - start)};
        return true;
      }
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        if (++p == end) return Fail("unterminated string");
        const char e = *p++;
        switch (e) {
          case '"':
          case '\\':
          case '/':
            *out++ = e;
            break;
          case 'b':
            *out++ = '\b';
            break;
          case 'f':
            *out++ = '\f';
            break;
          case 'n':
            *out++ = '\n';
            break;
          case 'r':
            *out++ = '\r';
            break;
          case 't':
            *out++ = '\t';
            break;
          case 'u': {
            unsigned cp;
            if (!Hex4(cp)) return Fail("bad \\u escape");
            if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              unsigned lo;
              if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return Fail("lone high surrogate");
              p += 2;
              if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return Fail("lone high surrogate");
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            PutUtf8(cp);
            break;
          }
          default:
            return Fail("bad escape");
        }
        continue;
      }
      // A multi-byte UTF-8 sequence, checked byte by byte.
      int more;
      unsigned char lo = 0x80, hi = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
      } else if (c == 0xE0) {
        more = 2;
        lo = 0xA0;
      } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        more = 2;
      } else if (c == 0xED) {
        more = 2;
        hi = 0x9F;
      } else if (c == 0xF0) {
        more = 3;
        lo = 0x90;
      } else if (c >= 0xF1 && c <= 0xF3) {
        more = 3;
      } else if (c == 0xF4) {
        more = 3;
        hi = 0x8F;
      } else {
        return Fail("invalid UTF-8 in a string");
      }
      if (end - p <= more) return Fail("invalid UTF-8 in a string");
      if (!Cont(static_cast<unsigned char>(p[1]), lo, hi)) return Fail("invalid UTF-8 in a string");
      for (int k = 2; k <= more; ++k)
        if (!Cont(static_cast<unsigned char>(p[k]))) return Fail("invalid UTF-8 in a string");
      std::memcpy(out, p, static_cast<std::size_t>(more) + 1);
      out += more + 1;
      p += more + 1;
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(JsonValue& v) {
    const char* s = p;
    const char* q = p;
    if (q < end && *q == '-') ++q;
    if (q == end || !Digit(*q)) return Fail("bad number");
    if (*q == '0')
      ++q;
    else
      while (q < end && Digit(*q)) ++q;
    bool integer = true;
    if (q < end && *q == '.') {
      integer = false;
      ++q;
      if (q == end || !Digit(*q)) return Fail("bad number");
      while (q < end && Digit(*q)) ++q;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
      integer = false;
      ++q;
      if (q < end && (*q == '+' || *q == '-')) ++q;
      if (q == end || !Digit(*q)) return Fail("bad number");
      while (q < end && Digit(*q)) ++q;
    }
    p = q;
    if (integer) {
      if (*s == '-') {
        std::int64_t x;
        if (auto r = std::from_chars(s, q, x); r.ec == std::errc() && r.ptr == q) {
          v.type = JsonType::Int;
          v.num.i = x;
          return true;
        }
      } else {
        std::uint64_t x;
        if (auto r = std::from_chars(s, q, x); r.ec == std::errc() && r.ptr == q) {
          if (x <= static_cast<std::uint64_t>(INT64_MAX)) {
            v.type = JsonType::Int;
            v.num.i = static_cast<std::int64_t>(x);
          } else {
            v.type = JsonType::UInt;
            v.num.u = x;
          }
          return true;
        }
      }
    }
    v.type = JsonType::Float;
    if (auto r = std::from_chars(s, q, v.num.d); r.ec == std::errc() && r.ptr == q) return true;
    // Out of the double range: too large is an error, too small what strtod
    // makes of it (0 or the nearest tiny value).
    std::string copy(s, q);
    v.num.d = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(v.num.d) || Fail("number out of range");
  }

  bool Value(JsonValue& v, int depth) {
    if (p == end) return Fail("unexpected end of text");
    switch (*p) {
      case '{':
        return Container(v, depth, true);
      case '[':
        return Container(v, depth, false);
      case '"': {
        ++p;
        std::string_view t;
        if (!String(t)) return false;
        v.type = JsonType::String;
        v.chars = t.data();
        v.length = static_cast<std::uint32_t>(t.size());
        return true;
      }
      case 't':
        v.type = JsonType::Bool;
        v.boolean = true;
        return Literal("true", 4);
      case 'f':
        v.type = JsonType::Bool;
        return Literal("false", 5);
      case 'n':
        return Literal("null", 4);
      default:
        return Number(v);
    }
  }

  bool Container(JsonValue& v, int depth, bool object) {
    if (depth >= JsonDoc::kMaxNesting) return Fail("nested too deep");
    ++p;  // the bracket
    v.type = object ? JsonType::Object : JsonType::Array;
    const std::size_t first = open.size();
    SkipSpace();
    const char close = object ? '}' : ']';
    if (p < end && *p == close) {
      ++p;
    } else {
      for (;;) {
        std::string_view key;
        if (object) {
          if (p == end || *p != '"') return Fail("expected a key");
          ++p;
          if (!String(key)) return false;
          SkipSpace();
          if (p == end || *p != ':') return Fail("expected ':'");
          ++p;
          SkipSpace();
        }
        JsonValue* child = NewValue();
        if (!child) return Fail("too many values");
        open.push_back({key, child});
        if (!Value(*child, depth + 1)) return false;
        SkipSpace();
        if (p < end && *p == ',') {
          ++p;
          SkipSpace();
          continue;
        }
        if (p < end && *p == close) {
          ++p;
          break;
        }
        return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
      }
    }
    const std::size_t n = open.size() - first;
    if (doc.items_.capacity() - doc.items_.size() < n) return Fail("too many values");
    v.count = static_cast<std::uint32_t>(n);
    v.items = doc.items_.data() + doc.items_.size();
    doc.items_.insert(doc.items_.end(), open.begin() + static_cast<std::ptrdiff_t>(first),
                      open.end());
    open.resize(first);
    return true;
  }
};

std::unique_ptr<JsonDoc> JsonDoc::Parse(std::string_view text, std::string* error) {
  auto doc = std::make_unique<JsonDoc>();
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.size() >= 1 && static_cast<unsigned char>(*b) == 0xEF) {
    if (text.size() < 3 || static_cast<unsigned char>(b[1]) != 0xBB ||
        static_cast<unsigned char>(b[2]) != 0xBF) {
      if (error) *error = "bad byte order mark";
      return nullptr;
    }
    b += 3;
  }
  // Every value but the root follows a '[', ',' or ':' somewhere in the text,
  // and unescaping never lengthens a text: room for all of it, known up front.
  std::size_t bound = 1;
  for (const char* c = b; c < e; ++c) bound += (*c == '[') | (*c == ',') | (*c == ':');
  doc->values_.reserve(bound);
  doc->items_.reserve(bound);
  doc->chars_ = std::make_unique<char[]>(static_cast<std::size_t>(e - b) + 1);
  JsonReader r{b, e, *doc, doc->chars_.get(), {}, {}};
  r.SkipSpace();
  JsonValue* root = r.NewValue();
  bool ok = root && r.Value(*root, 0);
  if (ok) {
    r.SkipSpace();
    // A NUL byte ends the text, as it does for the general reader.
    if (r.p != r.end && *r.p != '\0') ok = r.Fail("text after the value");
  }
  if (!ok) {
    if (error) *error = r.why + " at byte " + std::to_string(r.p - text.data());
    return nullptr;
  }
  return doc;
}

}  // namespace eng
