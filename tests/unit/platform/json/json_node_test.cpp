/*
 * Checks a JSON tree whose single values are held as text, with numbers, flags and enums converted
 * on the way in and out. The tests go from number formatting and typed reads to editing objects
 * and arrays, then to the JSON text form and the tagged binary form. What ties them together is
 * that a value's text must survive each trip unchanged, so the binary writer may pick a compact
 * form only if it reads back to the same text. The stream writer is held to the bytes that
 * ToBinary gives for an equal tree. Readers are also fed damaged, too deep and too large input,
 * and must return nothing along with a reason.
 */
#include "platform/json/json_node.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using eng::JSONKind;
using eng::JSONNode;

namespace {

enum class Fruit { Apple, Pear, Plum };

// Takes ints so that characters and byte values can stand in one list. Each is cut to its low
// byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<std::uint8_t> v;
  for (int x : b) v.push_back(static_cast<std::uint8_t>(x));
  return v;
}

// The binary form of a single value node.
std::vector<std::uint8_t> ValueBytes(std::string_view text) {
  return JSONNode::MakeValue(text).ToBinary();
}

}  // namespace

// Has to stand outside the unnamed namespace, because a specialization belongs to the namespace of
// its template. The names are matched to enumerators by position, so their order must follow
// Fruit: Pear is 1 and gives names[1].
template <>
struct eng::EnumNames<Fruit> {
  static constexpr std::array<std::string_view, 3> names = {"Apple", "Pear", "Plum"};
};

// ---------------------------------------------------------------------------
// Numbers

TEST(JSONNode, FormatsFloatsWithSevenSignificantDigits) {
  const float inf = std::numeric_limits<float>::infinity();
  // Plain notation runs from 0.00001 up to seven whole digits; outside that the exponent form
  // takes over, with at least two exponent digits. 12345678 has eight digits, so it is rounded to
  // seven and becomes 1.234568E+07. Floats above 2^23 have no fraction, so 9999999.5f is already
  // 10000000 when it gets here and prints as 1E+07.
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {1.25f, "1.25"},
      {-2.5f, "-2.5"},
      {100.0f, "100"},
      {123456.7f, "123456.7"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1.5e12f, "1.5E+12"},
      {3.14159265f, "3.141593"},
      {0.0001f, "0.0001"},
      {0.00001f, "0.00001"},
      {1e-6f, "1E-06"},
      {-1.5e-7f, "-1.5E-07"},
      {0.0f, "0"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {9999999.5f, "1E+07"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(JSONNode::FormatFloat(v), want) << "value " << v;
  EXPECT_EQ(JSONNode::FormatFloat(std::nanf("")), "NaN");
}

TEST(JSONNode, FormatsDoublesWithFifteenSignificantDigits) {
  // The same scheme with fifteen digits: 1.5e12 is still written out, 1e15 needs sixteen digits
  // and switches to the exponent form. One third stops after fifteen threes.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {3.14159265, "3.14159265"},
      {1.0 / 3.0, "0.333333333333333"},
      {1234567890123.0, "1234567890123"},
      {1.5e12, "1500000000000"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {-1e-7, "-1E-07"},
      {1e100, "1E+100"},
      {2.5e-300, "2.5E-300"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(JSONNode::FormatDouble(v), want) << "value " << v;
}

TEST(JSONNode, TypedReadingsParseTextOrGiveZero) {
  struct Case {
    const char* text;
    std::int32_t i;
    std::int64_t l;
    double d;
    bool b;
  };
  // The whole text must parse, apart from spaces around it, so "12abc" is 0 and not 12. The
  // integer readings refuse fractions and exponents that the double reading takes. A bool is true
  // for "true" in any letter case or for a non-zero integer. That integer is not limited to 32
  // bits: "3000000000" is true though AsInt gives 0, while "1.5" is false.
  const Case cases[] = {
      {"42", 42, 42, 42, true},
      {"-7", -7, -7, -7, true},
      {" 12 ", 12, 12, 12, true},
      {"+5", 5, 5, 5, true},
      {"007", 7, 7, 7, true},
      {"0", 0, 0, 0, false},
      {"1.5", 0, 0, 1.5, false},
      {"1e3", 0, 0, 1000, false},
      {"3000000000", 0, 3000000000LL, 3e9, true},
      {"abc", 0, 0, 0, false},
      {"", 0, 0, 0, false},
      {"12abc", 0, 0, 0, false},
      {"true", 0, 0, 0, true},
      {"TRUE", 0, 0, 0, true},
      {"True", 0, 0, 0, true},
      {"False", 0, 0, 0, false},
      {"yes", 0, 0, 0, false},
      {"1,5", 0, 0, 0, false},  // invariant: "," is not a decimal mark
  };
  for (const Case& c : cases) {
    const JSONNode n = JSONNode::MakeValue(c.text);
    EXPECT_EQ(n.AsInt(), c.i) << c.text;
    EXPECT_EQ(n.AsLong(), c.l) << c.text;
    EXPECT_DOUBLE_EQ(n.AsDouble(), c.d) << c.text;
    EXPECT_FLOAT_EQ(n.AsFloat(), static_cast<float>(c.d)) << c.text;
    EXPECT_EQ(n.AsBool(), c.b) << c.text;
    // The text comes back as it was given, including the spaces of " 12 ".
    EXPECT_EQ(n.AsString(), c.text);
  }
  // Containers and nothing read as zero / empty.
  const JSONNode obj = JSONNode::Parse(R"({"a":1})");
  EXPECT_EQ(obj.AsInt(), 0);
  EXPECT_EQ(obj.AsString(), "");
  EXPECT_FALSE(obj.Get("missing").AsBool());
}

TEST(JSONNode, TypedSettersWriteTheInvariantForms) {
  // Starts as a None node; the first Set turns it into an object.
  JSONNode n;
  n.Set("i", 500);
  n.Set("l", std::int64_t{1234567890123});
  n.Set("u", 7u);
  // A float needs its own formatting. Widened to double first, 0.1f would be written as
  // 0.100000001490116 and no longer match the double 0.1 below.
  n.Set("f", 0.1f);
  n.Set("d", 0.1);
  n.Set("t", true);
  n.Set("b", false);
  n.Set("s", "text");
  n.Set("e", Fruit::Pear);
  EXPECT_TRUE(n.IsObject());
  const char* want[][2] = {{"i", "500"},   {"l", "1234567890123"}, {"u", "7"},
                           {"f", "0.1"},   {"d", "0.1"},           {"t", "True"},
                           {"b", "False"}, {"s", "text"},          {"e", "Pear"}};
  for (auto& [k, v] : want) EXPECT_EQ(n.Get(k).AsString(), v) << k;
  EXPECT_TRUE(n.GetBool("t"));
  // The default is true, so a false result shows that the stored "False" was read.
  EXPECT_FALSE(n.GetBool("b", true));
}

// ---------------------------------------------------------------------------
// Tree

TEST(JSONNode, ObjectKeepsInsertionOrderAndReplacesInPlace) {
  JSONNode n = JSONNode::MakeObject();
  n.Set("b", 1);
  n.Set("a", 2);
  n.Set("c", 3);
  // The kind of value changes from number to text, yet the key keeps its place between "b" and
  // "c".
  n.Set("a", "again");
  ASSERT_EQ(n.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(n.Get("a").AsString(), "again");

  EXPECT_TRUE(n.Remove("b"));
  EXPECT_FALSE(n.Remove("b"));
  EXPECT_EQ(n.Keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(n.Get("b").IsNone());

  // operator[] creates a missing member, and a None node becomes an object.
  JSONNode none;
  none["x"]["y"].SetText("1");
  EXPECT_EQ(none.Get("x").GetInt("y", 0), 1);
  EXPECT_EQ(none.Count(), 1u);

  // Copies are independent.
  JSONNode copy = n;
  copy.Set("c", 99);
  EXPECT_EQ(n.GetInt("c", 0), 3);
  EXPECT_EQ(copy.GetInt("c", 0), 99);
}

TEST(JSONNode, LargeObjectLookupsStayCorrectThroughEdits) {
  // Large enough to use the hash index; edits must keep it in step.
  JSONNode n;
  const int count = 5000;
  for (int i = 0; i < count; ++i) n.Set("key" + std::to_string(i), i);
  // Multiples of 7 are negated first, then multiples of 50 are removed, so a key such as key350 is
  // first replaced and then gone.
  for (int i = 0; i < count; i += 7) n.Set("key" + std::to_string(i), -i);  // replace in place
  for (int i = 0; i < count; i += 50) EXPECT_TRUE(n.Remove("key" + std::to_string(i)));
  // The checks below read the copy, so lookups must also be right after the object has been
  // copied.
  JSONNode copy = n;
  for (int i = 0; i < count; ++i) {
    const std::string k = "key" + std::to_string(i);
    if (i % 50 == 0) {
      EXPECT_FALSE(copy.Has(k)) << k;
    } else {
      EXPECT_EQ(copy.GetInt(k, 12345), i % 7 == 0 ? -i : i) << k;
    }
  }
  // Order survives: key0 and key50 are gone.
  ASSERT_EQ(copy.Count(), static_cast<std::size_t>(count - count / 50));
  EXPECT_EQ(copy.Members()[0].first, "key1");
  // With key0 gone, index 48 holds key49. key50 is gone too, so index 49 holds key51.
  EXPECT_EQ(copy.Members()[49].first, "key51");
  EXPECT_EQ(copy.Members()[6].second.AsString(), "-7");  // key7, replaced in place
}

TEST(JSONNode, ArraysGrowAndOutOfRangeReadsNothing) {
  // Add on a None node makes it an array, as Set makes it an object.
  JSONNode a;
  a.Add(1);
  a.Add("two");
  a.Add(JSONNode::MakeObject());
  ASSERT_TRUE(a.IsArray());
  EXPECT_EQ(a.Count(), 3u);
  EXPECT_EQ(a.At(1).AsString(), "two");
  EXPECT_TRUE(a.At(3).IsNone());
  // as_const selects the reading operator[]. The other overload would grow the array to eleven
  // elements instead of returning nothing.
  EXPECT_TRUE(std::as_const(a)[10].IsNone());
  // Index 5 on three elements adds None nodes at 3 and 4 and then the element asked for, so the
  // count becomes 6.
  a[5].SetText("x");  // grows with None elements
  EXPECT_EQ(a.Count(), 6u);
  EXPECT_TRUE(a.At(4).IsNone());
  EXPECT_EQ(a.At(5).AsString(), "x");
}

TEST(JSONNode, AccessorsUseDefaultsOnlyForAbsentKeys) {
  const JSONNode n =
      JSONNode::Parse(R"({"word":"abc","num":"12","flag":"True","arr":[3,"x",5],"fruit":"pLuM",
                                         "odd":"Banana","obj":{}})");
  ASSERT_TRUE(n.IsObject());
  EXPECT_EQ(n.GetString("word", "d"), "abc");
  EXPECT_EQ(n.GetString("missing", "d"), "d");
  EXPECT_EQ(n.GetInt("num", 9), 12);
  EXPECT_EQ(n.GetInt("word", 9), 0);  // present but unparsable: the typed reading, not the default
  EXPECT_EQ(n.GetInt("missing", 9), 9);
  EXPECT_EQ(n.GetLong("missing", -1), -1);
  EXPECT_FLOAT_EQ(n.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_DOUBLE_EQ(n.GetDouble("num", 0), 12.0);
  EXPECT_TRUE(n.GetBool("flag", false));
  // "abc" is present, so it reads as false and the default of true is not used.
  EXPECT_FALSE(n.GetBool("word", true));
  EXPECT_TRUE(n.GetBool("missing", true));
  EXPECT_EQ(n.GetString("obj", "d"), "");

  // The second argument fills up missing places and the third is a minimum length. The unparsable
  // "x" counts as present and reads as 0, while places 3 and 4 are filled with -1. A minimum of 2
  // does not shorten the three elements.
  EXPECT_EQ(n.GetIntArray("arr", -1, 5), (std::vector<int>{3, 0, 5, -1, -1}));
  EXPECT_EQ(n.GetIntArray("arr", -1, 2), (std::vector<int>{3, 0, 5}));
  EXPECT_EQ(n.GetIntArray("missing", 7, 3), (std::vector<int>{7, 7, 7}));
  // A member that is not an array is treated like an absent one, giving the default repeated up to
  // the minimum length.
  EXPECT_EQ(n.GetIntArray("word", 7, 2), (std::vector<int>{7, 7}));

  EXPECT_EQ(n.GetArray("arr").Count(), 3u);
  EXPECT_TRUE(n.GetArray("word").IsNone());
  const auto texts =
      n.GetList<std::string>("arr", [](const JSONNode& e) { return e.AsString() + "!"; });
  EXPECT_EQ(texts, (std::vector<std::string>{"3!", "x!", "5!"}));
  EXPECT_TRUE((n.GetList<int>("missing", [](const JSONNode& e) { return e.AsInt(); }).empty()));

  EXPECT_EQ(n.GetEnum("fruit", Fruit::Apple), Fruit::Plum);
  // Unlike numbers, an enum text that matches no name gives the default. There is no zero reading
  // for it.
  EXPECT_EQ(n.GetEnum("odd", Fruit::Pear), Fruit::Pear);
  EXPECT_EQ(n.GetEnum("missing", Fruit::Pear), Fruit::Pear);
  EXPECT_EQ(eng::EnumToName(Fruit::Plum), "Plum");
  // 7 is past the three names, so the lookup must check its range and give an empty name.
  EXPECT_EQ(eng::EnumToName(static_cast<Fruit>(7)), "");
  EXPECT_EQ(eng::EnumFromName("APPLE", Fruit::Plum), Fruit::Apple);

  // Lookups on non-objects read nothing.
  EXPECT_TRUE(n.Get("word").Get("x").IsNone());
  EXPECT_EQ(n.Get("arr").GetInt("x", 4), 4);
}

// ---------------------------------------------------------------------------
// Text form

TEST(JSONNode, ParseKeepsNumberTextsAndMapsLiterals) {
  // Filled beforehand to prove that a successful Parse clears the message.
  std::string error = "stale";
  const JSONNode n = JSONNode::Parse(
      R"({"f":1.50,"e":1E-06,"i":-12,"big":123456789012345678901234,"t":true,"n":null,"s":"caf\u00e9 \ud83d\ude00",
          "a":[1,[2,{}]],"dup":1,"z":0,"dup":2})",
      &error);
  ASSERT_TRUE(n.IsObject()) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(n.Get("f").AsString(), "1.50");
  EXPECT_EQ(n.Get("e").AsString(), "1E-06");
  EXPECT_EQ(n.Get("i").AsString(), "-12");
  // Far beyond 64 bits, but kept whole because Parse stores the digits and does not convert them.
  EXPECT_EQ(n.Get("big").AsString(), "123456789012345678901234");
  EXPECT_EQ(n.Get("t").AsString(), "true");
  // A JSON null becomes a value node with an empty text, which is different from the None returned
  // for an absent key.
  EXPECT_TRUE(n.Get("n").IsValue());
  EXPECT_EQ(n.Get("n").AsString(), "");
  EXPECT_EQ(n.Get("s").AsString(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(n.Get("a").At(1).At(1).Kind(), JSONKind::Object);
  // A repeated key replaces the earlier value in its place.
  EXPECT_EQ(n.Keys(),
            (std::vector<std::string>{"f", "e", "i", "big", "t", "n", "s", "a", "dup", "z"}));
  EXPECT_EQ(n.GetInt("dup", 0), 2);
}

TEST(JSONNode, MalformedTextGivesNothingAndAReason) {
  const char* bad[] = {"",    "{",       "{\"a\":}", "[1,2", "{\"a\":1} x",
                       "tru", "{'a':1}", "\"\xFF\"", "[1,]"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_TRUE(JSONNode::Parse(text, &error).IsNone()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // Nesting: 64 levels read, 65 do not.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  std::string error;
  EXPECT_TRUE(JSONNode::Parse(nested(64), &error).IsArray()) << error;
  EXPECT_TRUE(JSONNode::Parse(nested(65), &error).IsNone());
  EXPECT_NE(error.find("64"), std::string::npos) << error;
  // The limit has to act on the way down. A reader that recursed through all 100000 levels first
  // could run out of stack before it refused anything.
  EXPECT_TRUE(JSONNode::Parse(nested(100000), &error).IsNone());
}

TEST(JSONNode, ParsingStopsAtTheNodeCap) {
  // Every value, array and object counts: [{"a":1},2] holds four nodes.
  struct Case {
    const char* text;
    std::size_t cap;
    bool read;
  };
  // The count includes the containers themselves: a cap of 3 is one short for the first text, and
  // with a cap of 0 even an empty array is refused.
  for (const Case& c : {Case{R"([{"a":1},2])", 4, true}, Case{R"([{"a":1},2])", 3, false},
                        Case{"7", 1, true}, Case{"[]", 0, false}}) {
    std::string error;
    EXPECT_EQ(!JSONNode::Parse(c.text, &error, c.cap).IsNone(), c.read) << c.text << " " << c.cap;
    EXPECT_EQ(error.find("too many nodes") != std::string::npos, !c.read) << error;
  }
  // The default cap holds a text of small nodes far larger than any resource.
  std::string many = "[0";
  // Makes kMaxNodes zeros, and the array around them is one node more than the cap allows.
  for (std::size_t i = 1; i < JSONNode::kMaxNodes; ++i) many += ",0";
  EXPECT_TRUE(JSONNode::Parse(many + "]").IsNone());
  // Drops the last ",0". The array and its kMaxNodes - 1 elements now meet the cap exactly.
  many.erase(many.size() - 2);
  EXPECT_EQ(JSONNode::Parse(many + "]").Count(), JSONNode::kMaxNodes - 1);
}

TEST(JSONNode, WritesNumbersBareAndOtherTextsQuoted) {
  JSONNode n;
  // Set as text, but written without quotes, since the writer goes by what the text looks like.
  // "007" is quoted because JSON allows no leading zeros.
  n.Set("num", "1.50");
  n.Set("exp", "1E-06");
  n.Set("flag", true);  // "True" is a text, not a JSON literal
  n.Set("lit", "false");
  n.Set("lead", "007");
  n.Set("negzero", "-0");  // a bare -0 reads back as the integer 0
  n.Set("nan", std::nan(""));
  n.Set("esc", "a\"b\\c\n\t\x01");
  n.Set("utf", "\xE4\xB8\xAD\xE6\x96\x87");
  n.Set("bad", "x\xFFy");
  n["arr"].Add(1);
  // A None element is written as null, so the array keeps its length and positions.
  n["arr"].Add(JSONNode());
  n.Set("empty", JSONNode::MakeObject());
  const std::string want =
      R"({"num":1.50,"exp":1E-06,"flag":"True","lit":false,"lead":"007","negzero":"-0","nan":"NaN",)"
      R"("esc":"a\"b\\c\n\t\u0001","utf":"中文","bad":"x�y","arr":[1,null],"empty":{}})";
  EXPECT_EQ(n.ToString(), want);

  // What we write reads back to the same texts (apart from the replaced byte and the null).
  const JSONNode back = JSONNode::Parse(n.ToString(2));
  ASSERT_TRUE(back.IsObject());
  for (const char* k : {"num", "exp", "flag", "lit", "lead", "negzero", "nan", "esc", "utf"})
    EXPECT_EQ(back.Get(k).AsString(), n.Get(k).AsString()) << k;

  const JSONNode small = JSONNode::Parse(R"({"a":[1,2],"b":{}})");
  // Containers with content put each element on its own line, while an empty one stays on the line
  // as {}.
  EXPECT_EQ(small.ToString(2), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}");
}

// ---------------------------------------------------------------------------
// Binary form

TEST(JSONNode, ValueTagIsTheFirstFormThatGivesBackTheText) {
  // The first byte is the tag, and numbers follow with the low byte first: 500 is 0x1F4, hence F4
  // 01. "1234567890123" is beyond int32 and a float would give back only seven digits, so it needs
  // the double. "True" stays a text because the flag form reads back as "true", and "+5" because
  // an integer would lose its sign.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"500", Bytes({4, 0xF4, 0x01, 0, 0})},
      {"-3", Bytes({4, 0xFD, 0xFF, 0xFF, 0xFF})},
      {"0", Bytes({4, 0, 0, 0, 0})},
      {"0.5", Bytes({7, 0x00, 0x00, 0x00, 0x3F})},
      {"1.25", Bytes({7, 0x00, 0x00, 0xA0, 0x3F})},
      {"1234567890123", Bytes({5, 0x00, 0xB0, 0x4C, 0xB0, 0x1F, 0xF7, 0x71, 0x42})},
      {"true", Bytes({6, 1})},
      {"false", Bytes({6, 0})},
      {"True", Bytes({3, 4, 'T', 'r', 'u', 'e'})},
      {"False", Bytes({3, 5, 'F', 'a', 'l', 's', 'e'})},
      {"007", Bytes({3, 3, '0', '0', '7'})},
      {"+5", Bytes({3, 2, '+', '5'})},
      {"", Bytes({3, 0})},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ValueBytes(text), want) << text;

  // Nine digits: a float would give back 3.141593, so the double form is the first that fits.
  EXPECT_EQ(ValueBytes("3.14159265")[0], 5);
  EXPECT_EQ(ValueBytes("2147483648")[0],
            5);                         // beyond int32, and a float would write "2.147484E+09"
  EXPECT_EQ(ValueBytes("1.50")[0], 3);  // no number form writes the trailing zero back
}

TEST(JSONNode, BinaryLayoutOfATree) {
  JSONNode n;
  n.Set("a", 1);
  n["list"].Add("x");
  n["list"].Add(JSONNode::MakeObject());
  // Counts take four bytes, low byte first. A key has a length and its characters but no tag,
  // unlike the text value "x", which starts with tag 3.
  const auto want = Bytes({2, 2,   0,   0,   0,                   // object, two members
                           1, 'a', 4,   1,   0,   0, 0,           // "a": int32 1
                           4, 'l', 'i', 's', 't', 1, 2, 0, 0, 0,  // "list": array of two
                           3, 1,   'x',                           // "x"
                           2, 0,   0,   0,   0});                 // {}
  EXPECT_EQ(n.ToBinary(), want);

  // String lengths are 7-bit groups, lowest first.
  const std::string longText(200, 'q');
  const auto bytes = ValueBytes(longText);
  // One tag byte, two length bytes and the text. 200 does not fit in seven bits: the low group
  // 0x48 gets the high bit as a sign that more follows, giving 0xC8, and the rest is 0x01.
  ASSERT_EQ(bytes.size(), 3u + 200u);
  EXPECT_EQ(bytes[1], 0xC8);
  EXPECT_EQ(bytes[2], 0x01);
}

// The stream writes the bytes of the tree the same calls would build.
TEST(JSONNode, StreamWritesTheBytesOfTheTreeItDescribes) {
  using eng::JSONBinaryStream;
  JSONNode tree;
  std::vector<std::uint8_t> bytes;
  JSONBinaryStream out(bytes);
  // The number in each call is a depth. The root is at 0, Key(0, ...) names a member of it, and
  // the value for that member is at 1. No call states a count or closes a container; the stream
  // has to work both out from the depths that follow.
  out.Object(0);
  // Includes both ends of int32 and the first value past each, where the stored form has to
  // change.
  const std::int64_t ints[] = {0,          -3,          500,          2147483647, -2147483647 - 1,
                               2147483648, -2147483649, 1234567890123};
  for (std::int64_t v : ints) {
    const std::string key = "i" + std::to_string(v);
    tree.Set(key, v);
    out.Key(0, key);
    out.Integer(1, v);
  }
  // 1.0f has the text "1", which a tree stores as an integer, so the stream must choose by the
  // text and not by the type of the call.
  const float floats[] = {0.5f, 0.1f, 1.0f, 1234567.0f, 3e9f, -0.0f, 1e-7f};
  for (std::size_t k = 0; k < std::size(floats); ++k) {
    tree.Set("f" + std::to_string(k), floats[k]);
    out.Key(0, "f" + std::to_string(k));
    out.Float(1, floats[k]);
  }
  tree.Set("d", 3.14159265358979);
  out.Key(0, "d");
  out.Double(1, 3.14159265358979);
  // Texts that read as numbers or flags take those forms, as in a tree.
  const char* const texts[] = {"123", "1.50", "true", "", "小蜜蜂 \"Bee\"", "007", "0.5"};
  out.Key(0, "texts");
  out.Array(1);
  for (const char* t : texts) {
    tree["texts"].Add(t);
    // Each element is announced at the depth of the array and its value is written one deeper.
    out.Element(1);
    out.Text(2, t);
  }
  tree.Set("on", true);
  out.Key(0, "on");
  out.Bool(1, true);
  // A record inside a list, a member left without a value, and an object
  // declared twice.
  JSONNode rec = JSONNode::MakeObject();
  rec.Set("name", "set0_01");
  // Creates the member as None. The stream meets the same case below when Key(2, "inner") follows
  // Key(2, "missing") with no value between them, and it must then write what the tree writes for
  // None.
  rec["missing"];
  rec["inner"] = JSONNode::MakeObject();
  tree["list"].Add(rec);
  tree["list"].Add(JSONNode::MakeArray());
  out.Key(0, "list");
  out.Element(1);
  out.Object(2);
  out.Key(2, "name");
  out.Text(3, "set0_01");
  out.Key(2, "missing");
  out.Key(2, "inner");
  out.Object(3);
  out.Object(3);
  // Going back to depth 1 ends both the inner object and the record, and starts the second element
  // of "list".
  out.Element(1);
  out.Array(2);
  tree.Set("tail", JSONNode());
  out.Key(0, "tail");
  out.Node(1, JSONNode());
  ASSERT_TRUE(out.Finish());
  EXPECT_EQ(bytes, tree.ToBinary());
}

TEST(JSONNode, StreamRefusesCallsThatDescribeNoTree) {
  using eng::JSONBinaryStream;
  // Each case gets a new stream. The individual calls report nothing here; the refusal is looked
  // for in Finish.
  auto check = [](const char* what, auto calls) {
    std::vector<std::uint8_t> bytes;
    JSONBinaryStream out(bytes);
    calls(out);
    EXPECT_FALSE(out.Finish()) << what;
  };
  check("a member of an array", [](JSONBinaryStream& o) {
    o.Array(0);
    o.Key(0, "x");
  });
  check("two roots", [](JSONBinaryStream& o) {
    o.Integer(0, 1);
    o.Integer(0, 2);
  });
  check("a value with no member for it", [](JSONBinaryStream& o) {
    o.Object(0);
    o.Integer(1, 1);
  });
  check("a value skipping a depth", [](JSONBinaryStream& o) {
    o.Object(0);
    o.Key(0, "a");
    // The value of a member of the root belongs at depth 1, so 2 leaves a level with no container.
    o.Integer(2, 1);
  });
  check("nothing at all", [](JSONBinaryStream&) {});
}

TEST(JSONNode, BinaryReadsAnyTagBackAsText) {
  // The float tag must be formatted with float digits: CD CC CC 3D is the float nearest 0.1, and
  // as a double it would read 0.100000001490116.
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {Bytes({4, 0xF4, 0x01, 0, 0}), "500"},
      {Bytes({7, 0x00, 0x00, 0x00, 0x3F}), "0.5"},
      {Bytes({7, 0xCD, 0xCC, 0xCC, 0x3D}), "0.1"},
      {Bytes({5, 0x00, 0xB0, 0x4C, 0xB0, 0x1F, 0xF7, 0x71, 0x42}), "1234567890123"},
      {Bytes({6, 0}), "false"},
      {Bytes({6, 2}), "true"},  // any non-zero byte
      {Bytes({3, 2, 'h', 'i'}), "hi"},
  };
  for (const auto& [bytes, want] : cases) {
    const auto n = JSONNode::FromBinary(bytes);
    ASSERT_TRUE(n.has_value()) << want;
    EXPECT_EQ(n->AsString(), want);
  }
}

TEST(JSONNode, BinaryRoundTripIgnoresTrailingBytes) {
  const JSONNode tree = JSONNode::Parse(
      R"({"player":{"coins":"500","name":"Мила 中文","scores":[1,2.5,"x",true],"when":"1234567890123"},
          "options":{"sound":"False"},"foo":{"deep":[[[]]]}})");
  ASSERT_TRUE(tree.IsObject());
  auto bytes = tree.ToBinary();
  const auto back = JSONNode::FromBinary(bytes);
  ASSERT_TRUE(back.has_value());
  // The trees are equal even where the forms differ: the quoted "500" is stored as an integer and
  // the 64-bit time as a double, but both come back as the same text.
  EXPECT_EQ(*back, tree);

  // An older, longer tree left behind the new one.
  bytes.insert(bytes.end(), {2, 0xFF, 0xFF, 0xFF, 0x7F, 9, 9, 9});
  std::string error;
  const auto withTail = JSONNode::FromBinary(bytes, &error);
  ASSERT_TRUE(withTail.has_value()) << error;
  EXPECT_EQ(*withTail, tree);

  // A repeated key replaces the earlier value in its place.
  const auto dup =
      JSONNode::FromBinary(Bytes({2, 3, 0, 0, 0, 1, 'a', 6, 1, 1, 'b', 6, 1, 1, 'a', 6, 0}));
  ASSERT_TRUE(dup.has_value());
  EXPECT_EQ(dup->Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dup->GetString("a"), "false");
}

TEST(JSONNode, DamagedBinaryFailsWithAReason) {
  // The array and object counts of 2000000000 must be refused by comparing them with the bytes
  // left, before any room is made for that many elements. Four FF bytes are the signed count -1.
  // Text lengths fail in three ways: a sixth length byte, five bytes with too large a value, and a
  // length of 5 with two bytes left.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {Bytes({}), "end of data"},
      {Bytes({9}), "Error deserializing JSON. Unknown tag: 9"},
      {Bytes({0}), "Unknown tag: 0"},
      {Bytes({2, 1, 0, 0, 0, 1, 'a', 200}), "Unknown tag: 200"},
      {Bytes({1, 0x00, 0x94, 0x35, 0x77, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3}),
       "exceeds the data left"},
      {Bytes({2, 0x00, 0x94, 0x35, 0x77, 0}), "exceeds the data left"},
      {Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF}), "Negative count"},
      {Bytes({3, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "longer than five bytes"},
      {Bytes({3, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "too large"},
      {Bytes({3, 5, 'a', 'b'}), "exceeds the data left"},
      {Bytes({4, 1, 0, 0}), "end of data"},
      {Bytes({5, 1, 0, 0, 0, 0, 0, 0}), "end of data"},
  };
  for (const auto& [bytes, part] : cases) {
    std::string error;
    EXPECT_FALSE(JSONNode::FromBinary(bytes, &error).has_value()) << part;
    EXPECT_NE(error.find(part), std::string::npos) << "got: " << error;
    // rfind with position 0 can match only at the start, so this demands the common prefix on each
    // message.
    EXPECT_EQ(error.rfind("Error deserializing JSON. ", 0), 0u) << error;
  }

  // Every proper prefix of a good file is refused.
  const auto good = JSONNode::Parse(R"({"a":[1,"two",{"b":0.5}],"c":"True"})").ToBinary();
  // Counts and lengths come before their contents, so a cut at any point leaves something
  // announced but absent. Length 0 is included.
  for (std::size_t len = 0; len < good.size(); ++len)
    EXPECT_FALSE(JSONNode::FromBinary(std::span(good.data(), len)).has_value()) << len;

  // Nesting: 64 containers read, 65 do not.
  auto nested = [](int depth) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < depth; ++i) b.insert(b.end(), {1, 1, 0, 0, 0});
    // Each level is five bytes, a tag and a count of 1. The low byte of the last count is four
    // from the end; left at 1, the input would fail for a missing element and not for its depth.
    b[b.size() - 4] = 0;  // the innermost array is empty
    return b;
  };
  EXPECT_TRUE(JSONNode::FromBinary(nested(64)).has_value());
  std::string error;
  EXPECT_FALSE(JSONNode::FromBinary(nested(65), &error).has_value());
  EXPECT_NE(error.find("64"), std::string::npos) << error;
}
