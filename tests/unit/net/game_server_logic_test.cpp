// The reference server's request checks without sockets: malformed queries
// are refused with 400, every answer carries "tm", request text never
// becomes SQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "server/game_server.hpp"

namespace {

using kelvo::server::GameServer;
using kelvo::server::ServerConfig;

// The digest the game signs with.
std::string Md5(const std::string& s) {
  // For MD5, EVP_Digest fills 16 bytes and sets `n` to 16, so the result is 32 lowercase hex
  // digits.
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), d, &n, EVP_md5(), nullptr);
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    // Two hex digits and the closing null. The zero padding keeps each byte two digits wide: 10
    // becomes "0a", and a digest with a small byte keeps its full length.
    char b[3];
    std::snprintf(b, sizeof b, "%02x", d[i]);
    out += b;
  }
  return out;
}

// Each test gets its own server over an empty database. The words and numbers set in SetUp appear
// again as literals in Signed and in the tests' own digests ("kv2", "48611", "wing", "road"), so a
// change to one needs the same change in the others, or correctly built queries stop matching.
class ServerLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::filesystem::temp_directory_path() /
          ("kelvo-logic-" + std::to_string(::getpid()) + ".db");
    // The path depends only on the process id, so a file left by an earlier run with the same id
    // could bring old rows in. Removing a file that does not exist is not an error.
    std::filesystem::remove(db_);
    ServerConfig c;
    c.tokenWord = "kv2";
    c.tokenNumber = 48611;
    c.scoreWord1 = "wing";
    c.scoreWord2 = "road";
    c.databasePath = db_.string();
    server_ = std::make_unique<GameServer>(c);
    std::string err;
    ASSERT_TRUE(server_->Open(&err)) << err;
  }
  void TearDown() override {
    // The server goes before its database file, so the file is not deleted under a live server.
    server_.reset();
    std::filesystem::remove(db_);
  }
  // A correctly signed query for `req` with `params`.
  std::string Signed(const std::string& req, const std::string& params) {
    // The stamp comes from the server's own clock, which keeps a signed query inside the accepted
    // time span.
    const std::string ts = std::to_string(server_->Now());
    // The digest covers word, stamp, device, parameters with their leading "&", number and request
    // name, in that order. Signed("top100", "") at 1700000000 hashes
    // "kv21700000000dev48611top100".
    const std::string token = Md5("kv2" + ts + "dev" + params + "48611" + req);
    return "w=" + req + "&did=dev&ts=" + ts + params + "&token=" + token;
  }
  std::filesystem::path db_;
  std::unique_ptr<GameServer> server_;
};

}  // namespace

// The first six queries have no valid token, yet must give 400 and not 403, so the form is judged
// before the signature. The "save" queries are signed correctly, which leaves their fields as the
// only reason to refuse them.
TEST_F(ServerLogicTest, MalformedQueriesAreRefusedWith400AndCarryTheClock) {
  const std::string cases[] = {
      "",
      "w=",
      "w=top100",
      "w=top100&did=d&ts=abc&token=x",
      "w=top100&did=d&ts=99999999999&token=x",
      "did=d&w=top100&ts=1&token=x",
      Signed("save", "&vid=p&s=1"),                              // fields missing
      Signed("save", "&vid=p&s=-1&l=0&c=0&b=0&skey=k&n=a"),      // negative score
      Signed("save", "&vid=p&s=1e9&l=0&c=0&b=0&skey=k&n=a"),     // not a plain number
      Signed("save", "&vid=%ZZ&s=1&l=0&c=0&b=0&skey=k&n=a"),     // broken escape
      Signed("save", "&vid=p&s=1&l=0&c=0&b=0&skey=k&n=%ff%fe"),  // not UTF-8
  };
  for (const std::string& q : cases) {
    auto a = server_->Handle(q);
    EXPECT_EQ(a.status, 400) << q;
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is
    // not an object, so the next check fails with the query shown.
    auto j = nlohmann::json::parse(a.body, nullptr, false);
    ASSERT_TRUE(j.is_object()) << q;
    EXPECT_TRUE(j["tm"].is_number_integer()) << q;
  }
}

TEST_F(ServerLogicTest, RequestTextIsStoredAsDataNeverRunAsSql) {
  const std::string name = "x'); DROP TABLE scores;--";
  const std::string enc = "x%27%29%3B%20DROP%20TABLE%20scores%3B--";
  // The score key hashes the score between the two score words, then the three zero counts joined
  // by dots. It must agree with s=10 and l, c, b = 0 in the query below.
  const std::string skey = Md5("wing10road0.0.0");
  // The name goes in percent-escaped, so the token covers the escaped text as sent, while the
  // listing must give back the decoded `name`.
  auto a = server_->Handle(Signed("save", "&vid=v1&s=10&l=0&c=0&b=0&skey=" + skey + "&n=" + enc));
  ASSERT_EQ(a.status, 200) << a.body;
  auto top = nlohmann::json::parse(server_->Handle(Signed("top100", "")).body);
  ASSERT_EQ(top["data"]["top100"].size(), 1u);
  EXPECT_EQ(top["data"]["top100"][0]["n"], name);
  EXPECT_EQ(top["data"]["top100"][0]["vid"], "v1");
}

TEST_F(ServerLogicTest, SignatureAndTimeAreChecked) {
  std::string q = Signed("top100", "");
  EXPECT_EQ(server_->Handle(q).status, 200);
  std::string tampered = q;
  // The replacement always differs from the old digit: 'a' turns into 'b', anything else into 'a'.
  tampered.back() = tampered.back() == 'a' ? 'b' : 'a';
  EXPECT_EQ(server_->Handle(tampered).status, 403);
  // Signed for another request name.
  std::string renamed = "w=save" + q.substr(8);
  // "w=top100" is 8 characters long, so the rest of the query, token included, is kept. The "save"
  // fields are missing too, yet the answer is 403: the signature is checked before them.
  EXPECT_EQ(server_->Handle(renamed).status, 403);
  // Eleven minutes off.
  const std::string ts = std::to_string(server_->Now() - 660);
  // The token is made over the old stamp and is therefore correct, so only the 660 seconds can
  // cause the refusal. The text in the body tells this 403 from one for a wrong signature.
  const std::string old =
      "w=top100&did=dev&ts=" + ts + "&token=" + Md5("kv2" + ts + "dev48611top100");
  auto a = server_->Handle(old);
  EXPECT_EQ(a.status, 403);
  EXPECT_NE(a.body.find("bad time"), std::string::npos);
}
