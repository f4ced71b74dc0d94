#include "platform/res/resources.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/core/game_object.hpp"
#include "platform/core/json_doc.hpp"
#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/prefab.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {
struct Caches {
  fs::path root = "resources";
  // A null entry caches a miss so a missing path is looked up once.
  std::map<std::string, std::shared_ptr<Prefab>, std::less<>> prefabs;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};
Caches& C() {
  static Caches c;
  return c;
}

std::optional<std::string> ReadFileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<fs::path> Existing(const std::string& path, const char* ext) {
  if (!Resources::IsSafePath(path)) return std::nullopt;
  fs::path p = C().root / (path + ext);
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p;
  return std::nullopt;
}

std::uint32_t ReadU32LE(const unsigned char* b) {
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint32_t ReadU32BE(const unsigned char* b) {
  return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

/// Length of a RIFF/WAVE file in seconds, 0 when unreadable.
float WavLength(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char hdr[12];
  if (!in.read(reinterpret_cast<char*>(hdr), 12) || std::memcmp(hdr, "RIFF", 4) != 0 ||
      std::memcmp(hdr + 8, "WAVE", 4) != 0)
    return 0;
  std::uint32_t byteRate = 0;
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char ch[8];
    if (!in.read(reinterpret_cast<char*>(ch), 8)) return 0;
    std::uint32_t size = ReadU32LE(ch + 4);
    if (!std::memcmp(ch, "fmt ", 4)) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byteRate = ReadU32LE(fmt + 8);
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(ch, "data", 4)) {
      return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

/// Ogg Vorbis length from the last page's granule position and the sample rate.
float OggLength(const fs::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return 0;
  auto size = static_cast<std::streamoff>(in.tellg());
  std::vector<unsigned char> buf(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(buf.data()), size)) return 0;
  std::uint32_t rate = 0;
  for (std::size_t i = 0; i + 16 < buf.size(); ++i)
    if (buf[i] == 1 && !std::memcmp(&buf[i + 1], "vorbis", 6)) {
      rate = ReadU32LE(&buf[i + 12]);
      break;
    }
  if (!rate) return 0;
  for (std::size_t i = buf.size() >= 27 ? buf.size() - 27 : 0; i-- > 0;)
    if (!std::memcmp(&buf[i], "OggS", 4) && i + 14 <= buf.size()) {
      std::uint64_t g = 0;
      for (int k = 7; k >= 0; --k) g = (g << 8) | buf[i + 6 + static_cast<std::size_t>(k)];
      return static_cast<float>(static_cast<double>(g) / rate);
    }
  return 0;
}

bool PngSize(const fs::path& p, int& w, int& h) {
  std::ifstream in(p, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  w = static_cast<int>(ReadU32BE(b + 16));
  h = static_cast<int>(ReadU32BE(b + 20));
  return w > 0 && h > 0 && w < 65536 && h < 65536;
}

// Template files read and parsed on worker threads ahead of their first use.
// The workers only read files and build JSON documents (plain data, no scene
// objects, no log); everything else stays on the main thread, which takes a
// finished document, waits for one being parsed, or reads the file itself
// when no worker has started on it yet.
class ReadAheadQueue {
 public:
  /// What a worker made of one file: a template's document, or a text and
  /// its JSON tree (null when it is no JSON).
  struct Result {
    std::unique_ptr<JsonDoc> doc;
    std::optional<std::string> text;
    std::unique_ptr<JSONNode> node;
  };

  ~ReadAheadQueue() { Stop(); }

  void Add(const std::vector<std::string>& files, bool asText) {
    std::lock_guard lock(m_);
    for (const std::string& f : files) {
      if (entries_.count(f)) continue;
      entries_.emplace(f, Entry{State::Queued, asText, {}});
      queue_.push_back(f);
    }
    if (workers_.empty())
      for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
    cv_.notify_all();
  }

  /// What a worker made of `file`; nothing when it was not queued or no
  /// worker reached it yet (it is then dropped from the queue). Waits for a
  /// file being read.
  std::optional<Result> Take(const std::string& file) {
    std::unique_lock lock(m_);
    auto it = entries_.find(file);
    if (it == entries_.end()) return std::nullopt;
    if (it->second.state == State::Queued) {
      entries_.erase(it);  // a worker that pops it finds no entry and skips it
      return std::nullopt;
    }
    cv_.wait(lock, [&] { return entries_.at(file).state == State::Done; });
    it = entries_.find(file);
    Result r = std::move(it->second.result);
    entries_.erase(it);
    return r;
  }

  /// Waits until the workers have read everything queued.
  void Finish() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return queue_.empty() && working_ == 0; });
  }

  /// Stops and joins the workers and forgets everything queued or read.
  void Stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& w : workers_) w.join();
    workers_.clear();
    std::lock_guard lock(m_);
    queue_.clear();
    entries_.clear();
    stop_ = false;
  }

 private:
  static constexpr int kWorkers = 2;
  enum class State { Queued, Working, Done };
  struct Entry {
    State state = State::Queued;
    bool asText = false;
    Result result;
  };

  void Work() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      const std::string file = std::move(queue_.front());
      queue_.pop_front();
      auto it = entries_.find(file);
      if (it == entries_.end() || it->second.state != State::Queued) continue;
      it->second.state = State::Working;
      const bool asText = it->second.asText;
      ++working_;
      lock.unlock();
      Result r;
      if (asText) {
        r.text = ReadFileText(file);
        if (r.text) {
          JSONNode node = JSONNode::Parse(*r.text);
          if (!node.IsNone()) r.node = std::make_unique<JSONNode>(std::move(node));
        }
      } else if (auto text = ReadFileText(file)) {
        r.doc = JsonDoc::Parse(*text);
      }
      lock.lock();
      // A working entry is neither taken nor dropped until it is done.
      it = entries_.find(file);
      it->second.result = std::move(r);
      it->second.state = State::Done;
      --working_;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> queue_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::thread> workers_;
  int working_ = 0;
  bool stop_ = false;
};

// Texts handed out by LoadText whose JSON tree a worker already built, for
// the caller's parse of that very text (main thread only). Matched by
// content, so the tree is the one a parse of the text gives.
struct ParsedText {
  std::string text;
  std::unique_ptr<JSONNode> node;
};
std::deque<ParsedText>& ParsedTexts() {
  static std::deque<ParsedText> d;
  return d;
}
// Texts read but never parsed do not pile up.
constexpr std::size_t kParsedTextsKept = 64;

ReadAheadQueue& Ahead() {
  static ReadAheadQueue q;
  return q;
}

template <class M>
std::size_t DropUnused(M& m) {
  std::size_t n = 0;
  for (auto it = m.begin(); it != m.end();) {
    if (it->second && it->second.use_count() == 1) {
      it = m.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}
}  // namespace

Prefab::Prefab() = default;
Prefab::~Prefab() = default;

std::shared_ptr<Sprite> Sprite::LoadByPath(const std::string& path) {
  return Resources::LoadSprite(path);
}
std::shared_ptr<AudioClip> AudioClip::LoadByPath(const std::string& path) {
  return Resources::LoadClip(path);
}
std::shared_ptr<Prefab> Prefab::LoadByPath(const std::string& path) {
  return Resources::LoadPrefab(path);
}

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view seg(path.data() + start, end - start);
    if (seg == "..") return false;
    start = end + 1;
  }
  return true;
}

void Resources::SetRoot(fs::path root) { C().root = std::move(root); }
const fs::path& Resources::Root() { return C().root; }

std::optional<fs::path> Resources::FindFile(const std::string& path, const char* ext) {
  return Existing(path, ext);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto file = Existing(path, ".json");
  if (!file) file = Existing(path, ".txt");
  if (!file) return std::nullopt;
  if (auto ahead = Ahead().Take(file->string()); ahead && ahead->text) {
    if (ahead->node) {
      auto& kept = ParsedTexts();
      if (kept.size() >= kParsedTextsKept) kept.pop_front();
      kept.push_back({*ahead->text, std::move(ahead->node)});
    }
    return std::move(ahead->text);
  }
  return ReadFileText(*file);
}

void Resources::FinishReadAhead() { Ahead().Finish(); }

std::unique_ptr<JSONNode> Resources::TakeParsedText(std::string_view text) {
  auto& kept = ParsedTexts();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->text == text) {
      std::unique_ptr<JSONNode> node = std::move(it->node);
      kept.erase(it);
      return node;
    }
  return nullptr;
}

std::shared_ptr<Prefab> Resources::LoadPrefab(const std::string& path) {
  auto& m = C().prefabs;
  if (auto it = m.find(path); it != m.end()) return it->second;
  std::shared_ptr<Prefab> result;
  if (auto file = Existing(path, ".prefab")) {
    std::unique_ptr<GameObject> root;
    auto ahead = Ahead().Take(file->string());
    if (ahead && ahead->doc)
      root = Prefabs::Build(*ahead->doc, file->string());
    else if (auto text = ReadFileText(*file))
      root = Prefabs::Parse(*text, file->string());
    if (root) {
      result = std::make_shared<Prefab>();
      result->path = path;
      result->root = std::move(root);
    }
  }
  m.emplace(path, result);
  return result;
}

void Resources::ReadAhead(const std::vector<std::string>& prefabPaths) {
  std::vector<std::string> files;
  files.reserve(prefabPaths.size());
  for (const std::string& path : prefabPaths) {
    // Already loaded (or known missing): nothing to read.
    if (C().prefabs.count(path)) continue;
    if (auto file = Existing(path, ".prefab")) files.push_back(file->string());
  }
  if (!files.empty()) Ahead().Add(files, false);
}

void Resources::ReadAheadTexts(const std::vector<std::string>& textPaths) {
  std::vector<std::string> files;
  files.reserve(textPaths.size());
  for (const std::string& path : textPaths) {
    auto file = Existing(path, ".json");
    if (!file) file = Existing(path, ".txt");
    if (file) files.push_back(file->string());
  }
  if (!files.empty()) Ahead().Add(files, true);
}

std::vector<std::string> Resources::PathsIn(const std::string& folder, std::string_view ext) {
  std::vector<std::string> out;
  if (!IsSafePath(folder)) return out;
  std::error_code ec;
  for (fs::directory_iterator it(C().root / folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == ext && it->is_regular_file(ec))
      out.push_back(folder + "/" + p.stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  auto& m = C().sprites;
  if (auto it = m.find(path); it != m.end()) return it->second;
  std::shared_ptr<Sprite> result;
  if (auto file = Existing(path, ".png")) {
    auto s = std::make_shared<Sprite>();
    s->path = path;
    s->file = *file;
    if (!PngSize(*file, s->width, s->height)) {
      Log::Error("not a PNG picture: " + file->string());
    } else {
      // Optional nine-slice borders beside the picture: {"border":[l,b,r,t]}.
      if (auto meta = ReadFileText(fs::path(file->string() + ".json"))) {
        float v[4];
        if (std::sscanf(meta->c_str(), " { \"border\" : [ %f , %f , %f , %f", &v[0], &v[1], &v[2],
                        &v[3]) == 4)
          std::memcpy(s->border, v, sizeof(v));
      }
      result = std::move(s);
    }
  }
  m.emplace(path, result);
  return result;
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& path) {
  auto& m = C().clips;
  if (auto it = m.find(path); it != m.end()) return it->second;
  std::shared_ptr<AudioClip> result;
  auto wav = Existing(path, ".wav");
  auto ogg = wav ? std::nullopt : Existing(path, ".ogg");
  if (wav || ogg) {
    auto c = std::make_shared<AudioClip>();
    c->path = path;
    c->file = wav ? *wav : *ogg;
    c->name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    c->length = wav ? WavLength(*wav) : OggLength(*ogg);
    if (c->length <= 0) Log::Warning("sound has no readable length: " + c->file.string());
    result = std::move(c);
  }
  m.emplace(path, result);
  return result;
}

std::size_t Resources::UnloadUnused() {
  auto& c = C();
  // Misses are dropped too: a file added since may now load.
  std::size_t n = 0;
  for (auto* m : {&c.prefabs}) n += DropUnused(*m);
  n += DropUnused(c.sprites);
  n += DropUnused(c.clips);
  std::erase_if(c.prefabs, [](auto& kv) { return !kv.second; });
  std::erase_if(c.sprites, [](auto& kv) { return !kv.second; });
  std::erase_if(c.clips, [](auto& kv) { return !kv.second; });
  return n;
}

std::size_t Resources::CachedCount() {
  return C().prefabs.size() + C().sprites.size() + C().clips.size();
}

void Resources::Reset() {
  Ahead().Stop();
  ParsedTexts().clear();
  auto& c = C();
  c.prefabs.clear();
  c.sprites.clear();
  c.clips.clear();
}

const ResetEntry kResourcesReset{"engine.resources", reset_layer::kEngine, &Resources::Reset};

}  // namespace eng
