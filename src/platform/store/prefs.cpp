#include "platform/store/prefs.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/disk_writer.hpp"
#include "platform/store/files.hpp"

namespace eng {
namespace {

using Entry = std::variant<int, std::string>;
using Table = std::map<std::string, Entry, std::less<>>;

constexpr int kMaxDepth = 64;
constexpr double kWriteInterval = 1.0;  // seconds between timed writes
constexpr double kMaxRetryInterval = 60.0;

struct PrefsState {
  Table table;
  bool loaded = false;
  bool dirty = false;
  bool everWritten = false;
  double lastWrite = 0.0;
  double retryInterval = kWriteInterval;
  std::uint64_t failedSubmission = 0;  // the writer's count of the last failed write seen
  // The file's path, built again only when the data folder changes: the
  // writer is asked about it every frame.
  std::filesystem::path file;
  std::uint64_t fileGeneration = 0;
  // The writer's status counter at the last check, and what the check said.
  std::uint64_t checkedChanges = ~std::uint64_t{0};
  bool checkedWritten = true;
};

PrefsState& PrefsData() {
  static PrefsState s;
  return s;
}

// Reads the file's top-level members straight into the table; anything
// that is not an int32 or a text is counted and named for one log line.
struct Loader {
  Table& table;
  int depth = 0;
  std::string member;
  std::vector<std::string> dropped;
  std::string error;

  bool Drop() {
    if (depth == 1) dropped.push_back(member);
    return true;
  }
  bool NotObject() {
    error = "the top level is not an object";
    return false;
  }
  bool Open() {
    if (depth == 0) {
      depth = 1;
      return true;
    }
    Drop();
    if (++depth > kMaxDepth) {
      error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    return true;
  }

  bool null() { return depth == 0 ? NotObject() : Drop(); }
  bool boolean(bool) { return depth == 0 ? NotObject() : Drop(); }
  bool number_integer(std::int64_t v) {
    if (depth == 0) return NotObject();
    if (depth != 1) return true;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return Drop();
    table.insert_or_assign(member, Entry(static_cast<int>(v)));
    return true;
  }
  bool number_unsigned(std::uint64_t v) {
    if (depth == 0) return NotObject();
    if (depth != 1) return true;
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return Drop();
    table.insert_or_assign(member, Entry(static_cast<int>(v)));
    return true;
  }
  bool number_float(double, const std::string&) { return depth == 0 ? NotObject() : Drop(); }
  bool string(std::string& v) {
    if (depth == 0) return NotObject();
    if (depth == 1) table.insert_or_assign(member, Entry(std::move(v)));
    return true;
  }
  bool binary(nlohmann::json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(); }
  bool start_array(std::size_t) { return depth == 0 ? NotObject() : Open(); }
  bool end_object() {
    --depth;
    return true;
  }
  bool end_array() {
    --depth;
    return true;
  }
  bool key(std::string& k) {
    if (depth == 1) member = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& ex) {
    error = ex.what();
    return false;
  }
};

// Fills `table` from the file's text; false (with the reason) when the text is
// not a JSON object. Entries of other kinds are dropped with one logged line.
bool ParseText(std::string_view text, Table& table, std::string& error, const std::string& where) {
  Table read;
  Loader sax{read, 0, {}, {}, {}};
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception& ex) {
    sax.error = ex.what();
  }
  if (!ok) {
    error = sax.error.empty() ? std::string("unreadable") : sax.error;
    return false;
  }
  table = std::move(read);
  if (!sax.dropped.empty()) {
    std::string names;
    for (std::size_t i = 0; i < sax.dropped.size() && i < 10; ++i)
      names += (i ? ", " : "") + sax.dropped[i];
    if (sax.dropped.size() > 10) names += ", ...";
    Log::Error("Stored preferences " + where + ": dropped " + std::to_string(sax.dropped.size()) +
               " entries that are neither integers nor texts: " + names);
  }
  return true;
}

std::string ToText(const Table& table) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [k, v] : table) {
    if (const int* i = std::get_if<int>(&v))
      doc[k] = *i;
    else
      doc[k] = std::get<std::string>(v);
  }
  // Texts that are not valid UTF-8 are written with replacement characters
  // rather than making the whole file unreadable.
  return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void PutAside(const std::filesystem::path& path, const std::string& why) {
  std::filesystem::path bad = path;
  bad += ".bad";
  std::error_code ec;
  std::filesystem::rename(path, bad, ec);
  if (ec)
    Log::Error("Stored preferences " + path.string() + " are damaged (" + why +
               "); starting empty. Could not keep the file aside: " + ec.message());
  else
    Log::Error("Stored preferences " + path.string() + " are damaged (" + why +
               "); starting empty, the file is kept as " + bad.string());
}

void LoadFromDisk(PrefsState& s) {
  s.table.clear();
  s.dirty = false;
  s.loaded = true;
  const std::filesystem::path path = Prefs::FilePath();
  // Reading what the writer thread is about to replace waits for it.
  if (DiskWriter::Status(path).pending) DiskWriter::Flush();
  // Left by a write that was killed half-way.
  Files::RemoveStaleTemporaries(path);
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (Files::Read(path, bytes, Prefs::kMaxFileBytes, &why)) {
    case ReadStatus::Missing:
      return;
    case ReadStatus::TooLarge:
      PutAside(path, why);
      return;
    case ReadStatus::Failed:
      Log::Error("Cannot read stored preferences " + path.string() + ": " + why +
                 "; starting empty");
      return;
    case ReadStatus::Ok:
      break;
  }

  std::string error;
  if (!ParseText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 s.table, error, path.string()))
    PutAside(path, error);
}

PrefsState& Loaded() {
  auto& s = PrefsData();
  if (!s.loaded) LoadFromDisk(s);
  return s;
}

const std::filesystem::path& FileOf(PrefsState& s) {
  if (s.fileGeneration != DataFolder::Generation()) {
    s.file = DataFolder::Path() / "prefs.json";
    // Read after Path(): choosing the default folder there counts as no move.
    s.fileGeneration = DataFolder::Generation();
  }
  return s.file;
}

}  // namespace

std::filesystem::path Prefs::FilePath() { return FileOf(PrefsData()); }

int Prefs::GetInt(std::string_view key, int def) {
  auto& t = Loaded().table;
  auto it = t.find(key);
  if (it == t.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

void Prefs::SetInt(std::string_view key, int value) {
  auto& s = Loaded();
  auto it = s.table.find(key);
  if (it == s.table.end()) {
    s.table.emplace(std::string(key), Entry(value));
  } else {
    if (const int* v = std::get_if<int>(&it->second); v && *v == value) return;
    it->second = value;
  }
  s.dirty = true;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  auto& t = Loaded().table;
  auto it = t.find(key);
  if (it != t.end())
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  auto& s = Loaded();
  auto it = s.table.find(key);
  if (it == s.table.end()) {
    s.table.emplace(std::string(key), Entry(std::string(value)));
  } else {
    if (const std::string* v = std::get_if<std::string>(&it->second); v && *v == value) return;
    it->second = std::string(value);
  }
  s.dirty = true;
}

bool Prefs::HasKey(std::string_view key) {
  auto& t = Loaded().table;
  return t.find(key) != t.end();
}

void Prefs::DeleteKey(std::string_view key) {
  auto& s = Loaded();
  auto it = s.table.find(key);
  if (it == s.table.end()) return;
  s.table.erase(it);
  s.dirty = true;
}

void Prefs::DeleteAll() {
  auto& s = Loaded();
  if (s.table.empty()) return;
  s.table.clear();
  s.dirty = true;
}

std::vector<std::string> Prefs::Keys() {
  std::vector<std::string> keys;
  for (const auto& [k, v] : Loaded().table) keys.push_back(k);
  return keys;
}

namespace {

// Hands the contents to the writer thread; never waits for the disk.
void Submit(PrefsState& s) {
  const std::string text = ToText(s.table);
  DiskWriter::Submit(FileOf(s), std::vector<std::uint8_t>(text.begin(), text.end()));
  s.dirty = false;
}

// A write that did not reach the disk leaves its changes pending, so they
// are handed over again later; false when that is the case.
bool CheckWritten(PrefsState& s) {
  // Asked every frame: with no status changed since the last answer and the
  // same file, the answer stands (and its one-off effects already happened).
  const std::uint64_t changes = DiskWriter::StatusChanges();
  if (changes == s.checkedChanges && s.fileGeneration == DataFolder::Generation())
    return s.checkedWritten;
  const DiskWriter::FileStatus st = DiskWriter::Status(FileOf(s));
  s.checkedChanges = changes;
  s.checkedWritten = !st.LatestFailed();
  if (s.checkedWritten) return true;
  if (st.submitted != s.failedSubmission) {
    // A failing disk is retried less and less often, so it does not fill the log.
    s.failedSubmission = st.submitted;
    s.retryInterval = std::min(s.retryInterval * 2, kMaxRetryInterval);
    s.dirty = true;
  }
  return false;
}

}  // namespace

bool Prefs::Save() {
  auto& s = Loaded();
  if (s.dirty) Submit(s);
  DiskWriter::Flush();
  return CheckWritten(s);
}

void Prefs::Tick(double nowSeconds) {
  DiskWriter::Poll();
  auto& s = Loaded();
  if (CheckWritten(s) && !s.dirty) s.retryInterval = kWriteInterval;
  if (!s.dirty) return;
  if (s.everWritten && nowSeconds - s.lastWrite < s.retryInterval) return;
  s.everWritten = true;
  s.lastWrite = nowSeconds;
  Submit(s);
}

void Prefs::Flush() { Save(); }

void Prefs::Reload() {
  auto& s = PrefsData();
  s.loaded = false;
  LoadFromDisk(s);
}

bool Prefs::LoadText(std::string_view text, std::string* error) {
  auto& s = PrefsData();
  std::string why;
  Table table;
  if (!ParseText(text, table, why, "text")) {
    if (error) *error = why;
    return false;
  }
  s.table = std::move(table);
  s.loaded = true;
  s.dirty = false;
  return true;
}

std::string Prefs::Text() { return ToText(Loaded().table); }

void Prefs::Reset() { PrefsData() = PrefsState{}; }

bool Prefs::IsDirty() { return PrefsData().dirty; }

const ResetEntry kPrefsReset{"engine.prefs", reset_layer::kEngine, &Prefs::Reset};

}  // namespace eng
