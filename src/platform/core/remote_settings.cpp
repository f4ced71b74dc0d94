#include "platform/core/remote_settings.hpp"

#include "platform/core/state_registry.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

namespace eng {
namespace {

struct State {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::pair<int, RemoteSettings::Listener>> listeners;
  int nextId = 1;
  bool pending = false;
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
  S().listeners.emplace_back(id, std::move(l));
  return id;
}

void RemoteSettings::Unsubscribe(int id) {
  auto& ls = S().listeners;
  std::erase_if(ls, [id](const auto& p) { return p.first == id; });
}

void RemoteSettings::Publish(std::map<std::string, std::string, std::less<>> values) {
  S().values = std::move(values);
  S().pending = true;
}

void RemoteSettings::PublishFromFile(const std::string& path) {
  std::map<std::string, std::string, std::less<>> values;
  std::ifstream f(path, std::ios::binary);
  if (f) {
    std::stringstream ss;
    ss << f.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      Log::Error("remote settings: " + path + " is not a JSON object; using defaults");
    } else {
      for (auto& [k, v] : j.items()) {
        if (v.is_string())
          values[k] = v.get<std::string>();
        else
          values[k] = v.dump();
      }
    }
  }
  Publish(std::move(values));
}

void RemoteSettings::Deliver() {
  auto& s = S();
  if (!s.pending) return;
  s.pending = false;
  // A listener may subscribe or unsubscribe others while we walk.
  auto copy = s.listeners;
  for (auto& [id, l] : copy)
    if (l) l();
}

void RemoteSettings::Reset() { S() = State{}; }

const ResetEntry kRemoteSettingsReset{"engine.remote_settings", reset_layer::kEngine,
                                      &RemoteSettings::Reset};

}  // namespace eng
