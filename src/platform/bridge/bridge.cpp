/*
 * Holds the one active platform bridge and chooses it by name, and reads the variant values that
 * bridges exchange. The game adds its own kinds with AddKind before asking Install for one by
 * name; Current then returns the bridge in place. There is always a bridge, because an unknown
 * name, a null pointer and Reset all lead to NoBridge.
 */
#include "platform/bridge/bridge.hpp"

#include <map>
#include <utility>

#include "platform/bridge/recording_bridge.hpp"
#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/world.hpp"

namespace eng::bridge {
namespace {

std::unique_ptr<Bridge>& Slot() {
  // Built on first use, so code that runs during static initialization in another source file
  // already finds a bridge.
  static std::unique_ptr<Bridge> bridge = std::make_unique<NoBridge>();
  return bridge;
}

// Kinds added by the game; like component types they outlive every reset.
std::map<std::string, BridgeFactory, std::less<>>& Kinds() {
  // The transparent comparison lets Install look up a string_view without building a string.
  static std::map<std::string, BridgeFactory, std::less<>> kinds;
  return kinds;
}

}  // namespace

std::string AsText(const Value& v, std::string_view def) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::string(def);
}

int AsInt(const Value& v, int def) {
  // Types must match exactly and nothing is converted: AsInt of `true` or of the text "5" gives
  // the default. The other readers work the same way.
  if (const auto* i = std::get_if<int>(&v)) return *i;
  return def;
}

bool AsBool(const Value& v, bool def) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  return def;
}

JavaObject AsObject(const Value& v) {
  if (const auto* o = std::get_if<JavaObject>(&v)) return *o;
  return {};
}

// Quotes set text apart from numbers, so the int 7 gives 7 and the text 7 gives "7" in quotes. An
// empty value gives a dash and an empty object reference gives null.
std::string Describe(const Value& v) {
  struct Visit {
    std::string operator()(std::monostate) const { return "-"; }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(JavaObject o) const {
      return o ? "obj#" + std::to_string(o.id) : "null";
    }
  };
  return std::visit(Visit{}, v);
}

// The reference is good only until the next Install or Reset, which destroys the bridge behind it.
Bridge& Current() { return *Slot(); }

void Install(std::unique_ptr<Bridge> bridge) {
  Slot() = bridge ? std::move(bridge) : std::make_unique<NoBridge>();
}

void AddKind(std::string_view kind, BridgeFactory make) {
  // Adding a name again replaces its factory.
  Kinds().insert_or_assign(std::string(kind), make);
}

bool Install(std::string_view kind) {
  if (kind.empty()) kind = kDefaultKind;
  auto added = Kinds().find(kind);
  // The built-in names are tested before the added kinds, so a kind added as "none" or "fake" is
  // never made.
  if (kind == "none") {
    Install(std::make_unique<NoBridge>());
  } else if (kind == "fake") {
    Install(std::make_unique<RecordingBridge>());
  } else if (added != Kinds().end() && added->second) {
    Install(added->second());
  } else {
    // The previous bridge does not survive an unknown name: it is replaced by NoBridge, and false
    // tells the caller that the request was not met.
    std::string known = "none, fake";
    for (const auto& [name, make] : Kinds()) known += ", " + name;
    Log::Error("unknown platform bridge '" + std::string(kind) + "' (" + known + "): using none");
    Install(std::make_unique<NoBridge>());
    return false;
  }
  Log::Info("platform bridge: " + std::string(kind));
  return true;
}

void SendMessage(std::string objectName, std::string method, std::string arg) {
  World::SendMessage(std::move(objectName), std::move(method), std::move(arg));
}

// Only the active bridge is replaced; the added kinds stay, so Install can find them again by
// name.
void Reset() { Install(std::make_unique<NoBridge>()); }

const ResetEntry kBridgeReset{"engine.bridge", reset_layer::kEngine, &Reset};

}  // namespace eng::bridge
