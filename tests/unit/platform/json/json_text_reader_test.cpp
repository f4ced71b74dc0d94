// The tree's text reader against nlohmann-json's event reader: a tree built
// here from nlohmann's events, by the tree's rules (number literals kept,
// true/false as texts, null as an empty text, a repeated key replacing the
// earlier value in place), must equal what JSONNode::Parse gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/json/json_node.hpp"

namespace {
using eng::JSONNode;

// Builds the expected tree from the events nlohmann's sax_parse sends, and compares it with the
// tree JSONNode::Parse makes of the same text. A start event pushes an open container on the
// stack, a scalar goes through Put into the container on top, and End closes a container by
// putting it into the one below. ExpectSameTree runs both readers and compares first whether they
// accept the text, then what they built. The tests feed it hand-picked texts and the .json files
// found under the resource directory.
struct Reference {
  std::vector<JSONNode> stack{JSONNode()};  // the root's holder first
  // Runs parallel to the stack: keys.back() is the member name waiting for its value in the
  // container on top. The entries for the root holder and for arrays stay unused.
  std::vector<std::string> keys{""};

  void Put(JSONNode v) {
    JSONNode& top = stack.back();
    // With just the holder on the stack the value is the whole document, so it takes the holder's
    // place.
    if (stack.size() == 1)
      top = std::move(v);
    else if (top.IsArray())
      top.Add(std::move(v));
    else
      top.Set(keys.back(), std::move(v));
  }
  bool null() {
    Put(JSONNode::MakeValue(""));
    return true;
  }
  bool boolean(bool b) {
    Put(JSONNode::MakeValue(b ? "true" : "false"));
    return true;
  }
  bool number_integer(std::int64_t v) {
    Put(JSONNode::MakeValue(JSONNode::FormatInteger(v)));
    return true;
  }
  bool number_unsigned(std::uint64_t v) {
    Put(JSONNode::MakeValue(JSONNode::FormatInteger(v)));
    return true;
  }
  // The converted double is ignored and the source text s kept, so 0.10 stays "0.10". Integers too
  // big for 64 bits also arrive here.
  bool number_float(double, const std::string& s) {
    Put(JSONNode::MakeValue(s));
    return true;
  }
  bool string(std::string& s) {
    Put(JSONNode::MakeValue(s));
    return true;
  }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) {
    stack.push_back(JSONNode::MakeObject());
    keys.emplace_back();
    return true;
  }
  bool start_array(std::size_t) {
    stack.push_back(JSONNode::MakeArray());
    keys.emplace_back();
    return true;
  }
  bool key(std::string& k) {
    keys.back() = k;
    return true;
  }
  bool End() {
    // Moved out before the pop, because Put then works on the new top. For {"a":[1]} the array
    // leaves the stack and is set under "a", the key still waiting for the object.
    JSONNode done = std::move(stack.back());
    stack.pop_back();
    keys.pop_back();
    Put(std::move(done));
    return true;
  }
  bool end_object() { return End(); }
  bool end_array() { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
    return false;
  }
};

void ExpectSameTree(const std::string& text) {
  SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "..." : text);
  Reference ref;
  const bool accepted = nlohmann::json::sax_parse(text, &ref);
  std::string error;
  const JSONNode node = JSONNode::Parse(text, &error);
  // Fatal, since the branches below assume that both readers agree. A JSON null is a value with an
  // empty text here and so must not be None.
  ASSERT_EQ(!node.IsNone(), accepted) << error;
  if (accepted) {
    EXPECT_TRUE(node == ref.stack.front());
    EXPECT_TRUE(error.empty());
  } else {
    // Refused texts keep the general reader's message.
    EXPECT_NE(error.find("[json.exception."), std::string::npos) << error;
  }
}

TEST(JSONTextReader, TreesAreThoseOfTheGeneralReader) {
  const char* texts[] = {"null", "true", "-0", "0.10", "1E5", "-2.50e-3", "9223372036854775808",
                         "-9223372036854775809", "123456789012345678901234567890", "1e-400", "\"\"",
                         R"("esc \" \\ \/ \b\f\n\r\t \u00e9 \ud83d\ude00")", "\xEF\xBB\xBF[1]",
                         R"({"b":1,"a":[true,false,null,{"x":"y"}],"b":[2]})",
                         R"([[],{},[[]],{"":""}])", " \n\t{ \"k\" : 1.0 } \r\n", "[1]\0tail",
                         // refused
                         "", "[1,]", "{\"a\":}", "01", "1e400", "\"\\ud800\"", "\"\xc0\xaf\"",
                         "[1] 2", "nul"};
  for (const char* t : texts) ExpectSameTree(t);
  // The explicit length of 8 carries the NUL and "tail" into the string; the same literal in the
  // array above ends at its NUL and reads as "[1]".
  ExpectSameTree(std::string("[1]\0tail", 8));
}

TEST(JSONTextReader, EveryJsonResourceOfTheGameReadsAsTheGeneralReaderReadsIt) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(KELVO_RESOURCE_DIR)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    SCOPED_TRACE(e.path().string());
    ExpectSameTree(ss.str());
    ++files;
  }
  // Without this, a directory holding no .json files would pass with nothing compared.
  EXPECT_GT(files, 0);
}

}  // namespace
