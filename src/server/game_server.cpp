/*
 * Answers signed query strings from an SQLite score table and a news file. Handle checks the
 * query's shape, its token and its time stamp in that order, then passes it to Top100, Save or
 * News. Each answer holds a status, a JSON body with the server's time, and a line for the log;
 * refusals are built in one place. LoadSettings supplies the words and the number that go into the
 * hashes, and Open must have succeeded before scores are read or saved.
 */
#include "server/game_server.hpp"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvo::server {
namespace {

using json = nlohmann::json;

// Gives 32 lower-case hex digits, the high half of each byte first: byte 0x3f becomes "3f". The
// callers compare the text exactly, so a hash sent in capitals does not match.
std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// The raw (still encoded) value of `key` among "&"-separated pairs; the
// first occurrence only, so a repeated key cannot override a checked one.
bool RawValue(std::string_view query, std::string_view key, std::string_view* out) {
  std::size_t pos = 0;
  // `<=` lets an empty query or a trailing "&" be looked at as one last empty pair, which has no
  // "=" and is passed over. After the last pair `pos` is beyond the size and the loop ends.
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string_view::npos) end = query.size();
    std::string_view pair = query.substr(pos, end - pos);
    const std::size_t eq = pair.find('=');
    // The whole key must match, so "xts=5" is not taken for "ts". The result is a view into the
    // query and lives no longer than it.
    if (eq != std::string_view::npos && pair.substr(0, eq) == key) {
      *out = pair.substr(eq + 1);
      return true;
    }
    pos = end + 1;
  }
  return false;
}

bool ParseInt(std::string_view text, long long min, long long max, long long* out) {
  // At most 12 characters, so the sum below cannot overflow a long long. An empty text, a lone
  // "-", a "+" or a space is refused, and `out` is written just on success.
  if (text.empty() || text.size() > 12) return false;
  long long v = 0;
  std::size_t i = 0;
  bool neg = false;
  if (text[0] == '-') {
    neg = true;
    i = 1;
    if (text.size() == 1) return false;
  }
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (neg) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

// A value written into the log: printable ASCII only, cut short.
std::string Printable(std::string_view text) {
  std::string out;
  // A line break in a request becomes "?", so one request cannot spread over several log lines.
  for (char c : text.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

// Reads the length of each sequence from the top bits of its first byte, then wants 10 as the top
// bits of each byte that follows. Byte 0xC3 shifted by 5 is 6, so one more byte must come.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80)
      n = 0;
    else if ((c >> 5) == 6)
      n = 1;
    else if ((c >> 4) == 14)
      n = 2;
    else if ((c >> 3) == 30)
      n = 3;
    else
      return false;
    // Refuses a sequence cut off by the end of the text before the loop below would read past it.
    if (i + n >= s.size() && n > 0) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

bool PercentDecode(std::string_view in, std::string* out) {
  auto hexv = [](char h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      *out += ' ';
    } else if (c == '%') {
      // Two digits must follow the sign: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the
      // letter A. On failure `out` may hold the part decoded so far.
      if (i + 2 >= in.size()) return false;
      const int hi = hexv(in[i + 1]), lo = hexv(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      *out += static_cast<char>(hi * 16 + lo);
      // Steps over the two digits; the loop's own increment then leaves the "%" behind.
      i += 2;
    } else {
      *out += c;
    }
  }
  return true;
}

bool ServerConfig::LoadSettings(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read settings " + path;
    return false;
  }
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // ends in the error below.
  json j = json::parse(in, nullptr, false);
  if (!j.is_object()) {
    *error = "settings " + path + " are not a JSON object";
    return false;
  }
  // A missing key and one that is not a string both read as empty, which the check below reports
  // as lacking.
  auto text = [&](const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
  };
  tokenWord = text("tokenWord");
  scoreWord1 = text("scoreWord1");
  scoreWord2 = text("scoreWord2");
  if (j.contains("tokenNumber") && j["tokenNumber"].is_number_unsigned())
    tokenNumber = j["tokenNumber"].get<std::uint32_t>();
  // A zero number counts as missing, just as an empty word does.
  if (tokenWord.empty() || tokenNumber == 0 || scoreWord1.empty() || scoreWord2.empty()) {
    *error = "settings " + path + " lack tokenWord, tokenNumber, scoreWord1 or scoreWord2";
    return false;
  }
  return true;
}

GameServer::GameServer(ServerConfig config) : config_(std::move(config)) {}

GameServer::~GameServer() {
  // SQLite usually hands out a handle even when opening fails, so it is closed here in that case
  // too. Open also needs it for the error text.
  if (db_) sqlite3_close(db_);
}

bool GameServer::Open(std::string* error) {
  if (sqlite3_open(config_.databasePath.c_str(), &db_) != SQLITE_OK) {
    *error = "cannot open database " + config_.databasePath + ": " + sqlite3_errmsg(db_);
    return false;
  }
  // An existing table is kept as it is, so a column added here would not appear in an older
  // database. The primary key on vid is what Save's ON CONFLICT rests on.
  const char* schema =
      "CREATE TABLE IF NOT EXISTS scores ("
      " vid TEXT PRIMARY KEY, name TEXT NOT NULL, scores INTEGER NOT NULL,"
      " loose INTEGER NOT NULL, coins INTEGER NOT NULL, blocks INTEGER NOT NULL,"
      " updated INTEGER NOT NULL);";
  char* msg = nullptr;
  if (sqlite3_exec(db_, schema, nullptr, nullptr, &msg) != SQLITE_OK) {
    *error = std::string("cannot create the scores table: ") + (msg ? msg : "");
    // The message is allocated by SQLite and must go back to it; freeing null is harmless.
    sqlite3_free(msg);
    return false;
  }
  // A statement that meets another connection's lock waits up to two seconds before it fails.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

long long GameServer::Now() const {
  using namespace std::chrono;
  // Seconds since the epoch, moved by the configured offset. The time check, the answers and the
  // stored `updated` all use this one clock.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() +
         config_.clockOffset;
}

Answer GameServer::Refuse(int status, std::string_view why, std::string_view req) {
  json body = {{"tm", Now()}, {"error", std::string(why)}};
  // The request name is the client's text, so it goes through Printable before it reaches the log.
  return {status, body.dump(), "w=" + Printable(req) + " refused: " + std::string(why)};
}

Answer GameServer::Handle(std::string_view q) {
  std::string_view w, did, ts, token;
  if (!RawValue(q, "w", &w) || w.empty()) return Refuse(400, "no request name", "");
  if (!RawValue(q, "did", &did) || !RawValue(q, "ts", &ts) || !RawValue(q, "token", &token))
    return Refuse(400, "missing did, ts or token", w);
  long long stamp = 0;
  // The upper bound is the largest unsigned 32-bit number.
  if (!ParseInt(ts, 0, 0xffffffffLL, &stamp)) return Refuse(400, "bad ts", w);
  // The signed query is the text between the time stamp and the token, exactly as sent.
  const std::string_view tsKey = "&ts=";
  const std::size_t tsPos = q.find(tsKey);
  const std::size_t tokenPos = q.rfind("&token=");
  if (tsPos == std::string_view::npos || tokenPos == std::string_view::npos || tokenPos < tsPos)
    return Refuse(400, "malformed query", w);
  // In "w=news&did=7&ts=100&token=..." the key starts at 12, so the parameters start at 12 + 4 + 3
  // = 19, which is also where "&token=" begins: they are empty, and that is allowed.
  const std::size_t paramsStart = tsPos + tsKey.size() + ts.size();
  if (paramsStart > tokenPos) return Refuse(400, "malformed query", w);
  const std::string_view params = q.substr(paramsStart, tokenPos - paramsStart);
  // The name must come first and did right after it: for "news" the "&did=" has to stand at 2 + 4
  // = 6.
  if (q.substr(0, 2) != "w=" || q.find("&did=") != 2 + w.size())
    return Refuse(400, "malformed query", w);

  // The client must join the same parts in the same order, still percent-encoded. The example
  // above signs the word, "100", "7", nothing, the number and "news".
  std::string signedText = config_.tokenWord;
  signedText += ts;
  signedText += did;
  signedText += params;
  signedText += std::to_string(config_.tokenNumber);
  signedText += w;
  if (Md5Hex(signedText) != token) return Refuse(403, "bad token", w);
  // Checked in both directions: with a limit of 300, a stamp of 1000 is refused when the server's
  // clock shows 1400.
  const long long skew = stamp - Now();
  if (skew > config_.maxSkew || skew < -config_.maxSkew) return Refuse(403, "bad time", w);

  if (w == "top100") return Top100();
  // Save gets the signed stretch and not the whole query, so a value outside it is never stored.
  if (w == "save") return Save(params, w);
  if (w == "news") return News();
  return Refuse(404, "unknown request", w);
}

Answer GameServer::Top100() {
  json rows = json::array();
  sqlite3_stmt* st = nullptr;
  // Among equal scores the one reached earlier ranks higher, because Save moves `updated` just for
  // a better score.
  const char* sql =
      "SELECT vid, name, scores FROM scores ORDER BY scores DESC, updated ASC LIMIT ?";
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(st, 1, config_.topCount);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto col = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // A null column becomes an empty text, as a std::string must not be built from a null
        // pointer.
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      rows.push_back({{"vid", col(0)}, {"n", col(1)}, {"s", sqlite3_column_int(st, 2)}});
    }
  }
  sqlite3_finalize(st);
  const long long now = Now();
  json body = {{"tm", now}, {"data", {{"top100", rows}, {"tm", now}}}};
  return {200, body.dump(), "w=top100 rows=" + std::to_string(rows.size())};
}

Answer GameServer::Save(std::string_view params, std::string_view req) {
  std::string_view rv, rs, rl, rc, rb, rk, rn;
  if (!RawValue(params, "vid", &rv) || !RawValue(params, "s", &rs) || !RawValue(params, "l", &rl) ||
      !RawValue(params, "c", &rc) || !RawValue(params, "b", &rb) ||
      !RawValue(params, "skey", &rk) || !RawValue(params, "n", &rn))
    return Refuse(400, "save needs vid, s, l, c, b, skey and n", req);
  long long s = 0, l = 0, c = 0, b = 0;
  // Below 2147483647, so a score saved here still fits the 32-bit read in Top100.
  const long long big = 2'000'000'000LL;
  if (!ParseInt(rs, 0, big, &s) || !ParseInt(rl, 0, big, &l) || !ParseInt(rc, 0, big, &c) ||
      !ParseInt(rb, 0, big, &b))
    return Refuse(400, "bad number", req);
  std::string vid, name;
  // The size limits count decoded bytes, not characters. The texts must be UTF-8 because the JSON
  // library throws when it dumps broken sequences.
  if (!PercentDecode(rv, &vid) || !PercentDecode(rn, &name) || vid.empty() || vid.size() > 128 ||
      name.size() > 256 || !ValidUtf8(vid) || !ValidUtf8(name))
    return Refuse(400, "bad vid or name", req);
  // Built from the parsed numbers, so "007" counts as 7. For s=120, l=3, c=45, b=6 the text is the
  // first word, "120", the second word and "3.45.6".
  std::string keyText = config_.scoreWord1 + std::to_string(s) + config_.scoreWord2 +
                        std::to_string(l) + "." + std::to_string(c) + "." + std::to_string(b);
  if (Md5Hex(keyText) != rk) return Refuse(403, "bad score key", req);

  // One row per player: the best score stays; the name follows the latest upload.
  const char* sql =
      "INSERT INTO scores (vid, name, scores, loose, coins, blocks, updated)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
      " ON CONFLICT(vid) DO UPDATE SET name = excluded.name,"
      "  loose = CASE WHEN excluded.scores > scores THEN excluded.loose ELSE loose END,"
      "  coins = CASE WHEN excluded.scores > scores THEN excluded.coins ELSE coins END,"
      "  blocks = CASE WHEN excluded.scores > scores THEN excluded.blocks ELSE blocks END,"
      "  updated = CASE WHEN excluded.scores > scores THEN excluded.updated ELSE updated END,"
      "  scores = MAX(scores, excluded.scores)";
  // With 100 stored, an upload of 80 or 100 changes the name alone, and 120 replaces the other
  // values too. The conditions see the row's old score wherever the assignment of `scores` stands,
  // as SQLite evaluates them before it assigns.
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    // The binding numbers follow ?1 to ?7 above. SQLITE_TRANSIENT makes SQLite take its own copy
    // of the text.
    sqlite3_bind_text(st, 1, vid.data(), static_cast<int>(vid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 3, s);
    sqlite3_bind_int64(st, 4, l);
    sqlite3_bind_int64(st, 5, c);
    sqlite3_bind_int64(st, 6, b);
    sqlite3_bind_int64(st, 7, Now());
    // An insert returns no rows, so success is SQLITE_DONE and not SQLITE_ROW.
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  // Runs on success and on failure; finalizing a null statement does nothing.
  sqlite3_finalize(st);
  if (!ok) return Refuse(500, "storage error", req);
  json body = {{"tm", Now()}, {"data", {{"saved", 1}}}};
  return {200, body.dump(), "w=save vid=" + Printable(vid) + " s=" + std::to_string(s)};
}

Answer GameServer::News() {
  json entries = json::array();
  if (!config_.newsPath.empty()) {
    // Read again for each request, so an edited file shows up without a restart.
    std::ifstream in(config_.newsPath);
    // An unreadable file, bad JSON or anything but an array leaves the list empty, and the client
    // still gets a normal answer.
    json j = in ? json::parse(in, nullptr, false) : json();
    if (j.is_array()) entries = j;
  }
  json body = {{"tm", Now()}, {"data", {{"news", entries}}}};
  return {200, body.dump(), "w=news entries=" + std::to_string(entries.size())};
}

}  // namespace kelvo::server
