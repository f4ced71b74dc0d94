#include "platform/core/remote_settings.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/json/json_node.hpp"

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"

namespace eng {
namespace {

struct Subscriber {
  int id;
  RemoteSettings::Listener listener;
  unsigned seen;  // the last set delivered to it
};

struct State {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<Subscriber> listeners;
  int nextId = 1;
  // Counts the sets published; 0 until the first. A listener is told of
  // every set newer than the one it saw, so one that subscribes after a set
  // was delivered still hears of it at the next delivery point.
  unsigned published = 0;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

std::string RemoteSettings::GetString(std::string_view key, std::string_view def) {
  auto& v = S().values;
  auto it = v.find(key);
  return it == v.end() ? std::string(def) : it->second;
}

bool RemoteSettings::HasKey(std::string_view key) {
  return S().values.find(key) != S().values.end();
}

int RemoteSettings::Subscribe(Listener l) {
  int id = S().nextId++;
  S().listeners.push_back(Subscriber{id, std::move(l), 0});
  return id;
}

void RemoteSettings::Unsubscribe(int id) {
  auto& ls = S().listeners;
  std::erase_if(ls, [id](const Subscriber& p) { return p.id == id; });
}

void RemoteSettings::Publish(std::map<std::string, std::string, std::less<>> values) {
  S().values = std::move(values);
  ++S().published;
}

bool RemoteSettings::PublishFromFile(const std::string& path, std::string* error) {
  std::map<std::string, std::string, std::less<>> values;
  std::string why;
  if (!path.empty()) {
    // Only a regular file: opening a pipe would wait for a writer forever.
    std::error_code ec;
    std::ifstream f;
    if (std::filesystem::is_regular_file(path, ec)) f.open(path, std::ios::binary);
    if (!f.is_open()) {
      why = "remote settings file not found: " + path;
    } else {
      std::stringstream ss;
      ss << f.rdbuf();
      std::string parseError;
      const JSONNode j = JSONNode::Parse(ss.str(), &parseError);
      if (!j.IsObject()) {
        why = "remote settings: " + path + " is not a JSON object" +
              (parseError.empty() ? std::string() : " (" + parseError + ")");
      } else {
        // A value is its text; an object or array is kept as JSON text.
        for (const auto& [k, v] : j.Members())
          values[k] = v.IsValue() ? v.AsString() : v.ToString();
      }
    }
  }
  Publish(std::move(values));
  if (why.empty()) return true;
  Log::Error(why + "; using defaults");
  if (error) *error = why;
  return false;
}

void RemoteSettings::Deliver() {
  auto& s = S();
  const unsigned current = s.published;
  if (current == 0) return;
  // Listeners may subscribe or unsubscribe others (or themselves) while they
  // run, so each turn looks for the next one not told yet; there are few.
  for (;;) {
    auto it = std::find_if(s.listeners.begin(), s.listeners.end(),
                           [current](const Subscriber& p) { return p.seen != current; });
    if (it == s.listeners.end()) return;
    it->seen = current;
    Listener l = it->listener;
    if (l) l();
  }
}

void RemoteSettings::Reset() { S() = State{}; }

const ResetEntry kRemoteSettingsReset{"engine.remote_settings", reset_layer::kEngine,
                                      &RemoteSettings::Reset};

}  // namespace eng
