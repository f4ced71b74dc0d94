#pragma once
// One pass over a JSON text, reporting what it reads to a sink as it goes:
//
//   bool null(); bool boolean(bool);
//   bool number_integer(std::int64_t); bool number_unsigned(std::uint64_t);
//   bool number_float(double, std::string_view literal);
//   bool string(std::string_view); bool key(std::string_view);
//   bool start_object(); bool end_object(); bool start_array(); bool end_array();
//
// A sink answering false stops the reading. The texts handed over live in the
// scanner's buffer (as long as the text is), which fills up as strings are read.
//
// It reads what a strict JSON reader reads: RFC 8259 text (an optional UTF-8
// byte order mark first), strings checked for UTF-8 and control characters.
// Integers are signed, or unsigned above the signed range, and doubles beyond
// both; other numbers are correctly rounded doubles, and one too large for a
// double is an error. A NUL byte after the value ends the text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

/// Deeper nesting is refused as malformed (the reading recurses).
inline constexpr int kJsonScanMaxNesting = 512;

template <class Sink>
class JsonScanner {
 public:
  JsonScanner(std::string_view text, Sink& sink)
      : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()), sink_(sink) {}

  /// Reads the whole text; false when it is not one JSON value or the sink stopped.
  bool Run() {
    if (end_ - p_ >= 1 && static_cast<unsigned char>(*p_) == 0xEF) {
      if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB ||
          static_cast<unsigned char>(p_[2]) != 0xBF)
        return Fail("bad byte order mark");
      p_ += 3;
    }
    buffer_ = std::make_unique<char[]>(static_cast<std::size_t>(end_ - p_) + 1);
    out_ = buffer_.get();
    SkipSpace();
    if (!Value(0)) return false;
    SkipSpace();
    if (p_ != end_ && *p_ != '\0') return Fail("text after the value");
    return true;
  }

  /// Why the reading failed, and where.
  std::string Error() const { return why_ + " at byte " + std::to_string(p_ - begin_); }
  /// The texts' buffer, for a sink that keeps them: it outlives the scanner.
  std::unique_ptr<char[]> TakeBuffer() { return std::move(buffer_); }

 private:
  const char* p_;
  const char* begin_;
  const char* end_;
  Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* out_ = nullptr;  // next free byte of the buffer
  std::string why_;

  bool Fail(const char* what) {
    if (why_.empty()) why_ = what;
    return false;
  }
  bool Stopped() { return Fail("stopped by the reader"); }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Literal(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
      return Fail("unknown literal");
    p_ += n;
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(unsigned& cp) {
    if (end_ - p_ < 4) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(p_[k]);
      if (h < 0) return false;
      cp = (cp << 4) | static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  void PutUtf8(unsigned cp) {
    if (cp < 0x80) {
      *out_++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out_++ = static_cast<char>(0xC0 | (cp >> 6));
      *out_++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out_++ = static_cast<char>(0xE0 | (cp >> 12));
      *out_++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out_++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out_++ = static_cast<char>(0xF0 | (cp >> 18));
      *out_++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out_++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out_++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  static bool Cont(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return c >= lo && c <= hi;
  }

  /// A string after its opening quote, unescaped into the buffer (unescaping
  /// never lengthens a text, so the buffer, as long as the text, has room).
  bool String(std::string_view& text) {
    char* start = out_;
    for (;;) {
      const char* q = p_;  // plain bytes in one stretch
      while (q < end_ && static_cast<unsigned char>(*q) >= 0x20 && *q != '"' && *q != '\\' &&
             static_cast<unsigned char>(*q) < 0x80)
        ++q;
      std::memcpy(out_, p_, static_cast<std::size_t>(q - p_));
      out_ += q - p_;
      p_ = q;
      if (p_ == end_) return Fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        text = {start, static_cast<std::size_t>(out_ - start)};
        return true;
      }
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        if (!Escape()) return false;
        continue;
      }
      if (!Utf8(c)) return false;
    }
  }

  bool Escape() {
    if (++p_ == end_) return Fail("unterminated string");
    const char e = *p_++;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        *out_++ = e;
        return true;
      case 'b':
        *out_++ = '\b';
        return true;
      case 'f':
        *out_++ = '\f';
        return true;
      case 'n':
        *out_++ = '\n';
        return true;
      case 'r':
        *out_++ = '\r';
        return true;
      case 't':
        *out_++ = '\t';
        return true;
      case 'u': {
        unsigned cp;
        if (!Hex4(cp)) return Fail("bad \\u escape");
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          unsigned lo;
          if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail("lone high surrogate");
          p_ += 2;
          if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return Fail("lone high surrogate");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        }
        PutUtf8(cp);
        return true;
      }
      default:
        return Fail("bad escape");
    }
  }

  /// A multi-byte UTF-8 sequence starting with `c`, checked byte by byte.
  bool Utf8(unsigned char c) {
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
    if (end_ - p_ <= more || !Cont(static_cast<unsigned char>(p_[1]), lo, hi))
      return Fail("invalid UTF-8 in a string");
    for (int k = 2; k <= more; ++k)
      if (!Cont(static_cast<unsigned char>(p_[k]))) return Fail("invalid UTF-8 in a string");
    std::memcpy(out_, p_, static_cast<std::size_t>(more) + 1);
    out_ += more + 1;
    p_ += more + 1;
    return true;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number() {
    const char* s = p_;
    const char* q = p_;
    if (q < end_ && *q == '-') ++q;
    if (q == end_ || !Digit(*q)) return Fail("bad number");
    if (*q == '0')
      ++q;
    else
      while (q < end_ && Digit(*q)) ++q;
    bool integer = true;
    if (q < end_ && *q == '.') {
      integer = false;
      ++q;
      if (q == end_ || !Digit(*q)) return Fail("bad number");
      while (q < end_ && Digit(*q)) ++q;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      integer = false;
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (q == end_ || !Digit(*q)) return Fail("bad number");
      while (q < end_ && Digit(*q)) ++q;
    }
    p_ = q;
    if (integer) {
      if (*s == '-') {
        std::int64_t x;
        if (auto r = std::from_chars(s, q, x); r.ec == std::errc() && r.ptr == q)
          return sink_.number_integer(x) || Stopped();
      } else {
        std::uint64_t x;
        if (auto r = std::from_chars(s, q, x); r.ec == std::errc() && r.ptr == q) {
          const bool ok = x <= static_cast<std::uint64_t>(INT64_MAX)
                              ? sink_.number_integer(static_cast<std::int64_t>(x))
                              : sink_.number_unsigned(x);
          return ok || Stopped();
        }
      }
    }
    const std::string_view literal(s, static_cast<std::size_t>(q - s));
    double d = 0;
    if (auto r = std::from_chars(s, q, d); r.ec != std::errc() || r.ptr != q) {
      // Out of the double range: too large is an error, too small what strtod
      // makes of it (0 or the nearest tiny value).
      d = std::strtod(std::string(literal).c_str(), nullptr);
      if (!std::isfinite(d)) return Fail("number out of range");
    }
    return sink_.number_float(d, literal) || Stopped();
  }

  bool Value(int depth) {
    if (p_ == end_) return Fail("unexpected end of text");
    switch (*p_) {
      case '{':
        return Container(depth, true);
      case '[':
        return Container(depth, false);
      case '"': {
        ++p_;
        std::string_view t;
        return String(t) && (sink_.string(t) || Stopped());
      }
      case 't':
        return Literal("true", 4) && (sink_.boolean(true) || Stopped());
      case 'f':
        return Literal("false", 5) && (sink_.boolean(false) || Stopped());
      case 'n':
        return Literal("null", 4) && (sink_.null() || Stopped());
      default:
        return Number();
    }
  }

  bool Container(int depth, bool object) {
    if (depth >= kJsonScanMaxNesting) return Fail("nested too deep");
    ++p_;  // the bracket
    if (!(object ? sink_.start_object() : sink_.start_array())) return Stopped();
    SkipSpace();
    const char close = object ? '}' : ']';
    if (p_ < end_ && *p_ == close) {
      ++p_;
    } else {
      for (;;) {
        if (object) {
          if (p_ == end_ || *p_ != '"') return Fail("expected a key");
          ++p_;
          std::string_view key;
          if (!String(key)) return false;
          if (!sink_.key(key)) return Stopped();
          SkipSpace();
          if (p_ == end_ || *p_ != ':') return Fail("expected ':'");
          ++p_;
          SkipSpace();
        }
        if (!Value(depth + 1)) return false;
        SkipSpace();
        if (p_ < end_ && *p_ == ',') {
          ++p_;
          SkipSpace();
          continue;
        }
        if (p_ < end_ && *p_ == close) {
          ++p_;
          break;
        }
        return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
      }
    }
    return (object ? sink_.end_object() : sink_.end_array()) || Stopped();
  }
};

}  // namespace eng
