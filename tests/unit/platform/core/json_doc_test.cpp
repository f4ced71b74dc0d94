// The template-file reader against nlohmann-json, the general reader the rest
// of the engine uses: the same texts are accepted and read to the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/json_doc.hpp"
#include "platform/core/json_doc_convert.hpp"
#include "platform/json/json_scan.hpp"

namespace {
using eng::JsonDoc;
using eng::JsonValue;
using nlohmann::json;

/// Same acceptance, and for accepted text the same tree with the same number kinds.
void ExpectLikeNlohmann(const std::string& text) {
  SCOPED_TRACE(text);
  const json ref = json::parse(text, nullptr, false);
  std::string error;
  auto doc = JsonDoc::Parse(text, &error);
  ASSERT_EQ(doc != nullptr, !ref.is_discarded()) << error;
  if (!doc) {
    EXPECT_FALSE(error.empty());
    return;
  }
  const json mine = eng::ToGeneralJson(doc->Root());
  EXPECT_EQ(mine, ref);
  // Equality compares numbers by value; the kinds must match too.
  EXPECT_EQ(mine.dump(), ref.dump());
}

TEST(JsonDoc, ReadsWhatTheGeneralReaderReads) {
  const char* texts[] = {
      // values and nesting
      "null", "true", "false", "0", "-0", "17", "-42", "1.5", "-0.25", "1e3", "2E-3", "1.25e+2",
      "\"\"", "\"plain\"", "[]", "{}", "[1,[2,[3,{}]]]", " \t\r\n{ \"a\" : [ true , null ] } \n",
      R"({"name":"root","children":[{"name":"a","transform":{"pos":[1,2,3]}}]})",
      // integers at and past the edges of int64 and uint64
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "18446744073709551615", "18446744073709551616",
      // numbers out of the double range
      "1e400", "-1e400", "1e-400", "0.1", "3.4028235e38", "123456789012345678901234567890",
      // escapes and UTF-8
      R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0041\u00e9\u4e2d")", R"("\ud83d\ude00")",
      "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"", "\xEF\xBB\xBF{\"bom\":1}",
      // a key given twice: the last one counts
      R"({"k":1,"k":2})",
      // malformed
      "", " ", "{", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":1,}", "{a:1}", "01", "1.", ".5", "-",
      "+1", "1e", "1e+", "tru", "nul", "True", "\"open", "\"bad \\x escape\"", R"("\u12G4")",
      R"("\udc00")", R"("\ud800")", R"("\ud800\u0041")", "\"tab\there\"", "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"", "\"\x80\"", "[1] x", "{} {}",
      "\xEF\xBB{}", "// note\n{}", "[1,2", "\"a\\"};
  for (const char* t : texts) ExpectLikeNlohmann(t);
  // Long strings and indentation: special bytes at every place in a word.
  for (std::size_t at = 0; at < 17; ++at)
    for (const char* special : {"\\n", "\\u00e9", "\xc3\xa9", "\"", "\t", "\x7f", "\xff"}) {
      std::string body(20, 'a');
      body.insert(at, special);
      ExpectLikeNlohmann("{" + std::string(at, ' ') + "\"" + body + "\":\n" +
                         std::string(at + 3, ' ') + "\"" + body + "\"}");
    }
  ExpectLikeNlohmann(std::string("[\"nul\0byte\"]", 12));
  ExpectLikeNlohmann(std::string("[1]\0", 4));
}

TEST(JsonDoc, LookupsAndNestingLimit) {
  auto doc = JsonDoc::Parse(R"({"a":[10,20],"b":"x","a":[30]})");
  ASSERT_TRUE(doc);
  const JsonValue& root = doc->Root();
  EXPECT_EQ(root.Size(), 2u);  // distinct keys
  ASSERT_TRUE(root.Find("a"));
  EXPECT_EQ(root.Find("a")->Size(), 1u);
  EXPECT_EQ(root.Find("a")->At(0)->Integer(), 30);
  EXPECT_EQ(root.Find("a")->At(1), nullptr);
  EXPECT_EQ(root.Find("missing"), nullptr);
  EXPECT_EQ(root.Find("b")->Find("a"), nullptr);

  // Deep nesting is refused, not a stack overflow.
  std::string deep(eng::kJsonScanMaxNesting + 1, '[');
  deep += std::string(eng::kJsonScanMaxNesting + 1, ']');
  std::string error;
  EXPECT_EQ(JsonDoc::Parse(deep, &error), nullptr);
  EXPECT_NE(error.find("deep"), std::string::npos);
  std::string fits(eng::kJsonScanMaxNesting, '[');
  fits += std::string(eng::kJsonScanMaxNesting, ']');
  EXPECT_NE(JsonDoc::Parse(fits), nullptr);
}

TEST(JsonDoc, EveryTemplateAndSceneOfTheGameReadsAsTheGeneralReaderReadsIt) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(KELVO_RESOURCE_DIR)) {
    const auto ext = e.path().extension();
    if (ext != ".prefab" && ext != ".scene") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    SCOPED_TRACE(e.path().string());
    const json ref = json::parse(ss.str(), nullptr, false);
    auto doc = JsonDoc::Parse(ss.str());
    ASSERT_EQ(doc != nullptr, !ref.is_discarded());
    if (doc) {
      EXPECT_EQ(eng::ToGeneralJson(doc->Root()).dump(), ref.dump());
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
