#pragma once
// The bridge to the phone's platform classes: instances of named classes,
// static and instance calls with text, integer and boolean arguments, the
// current activity, code run on the platform's interface thread, and messages
// from the platform to named scene objects.
//
// One implementation is installed at a time:
//   "none"    no platform classes: every call is skipped and answers nothing
//   "desktop" an in-process emulation of the publisher's two service classes
//             (advertisement placeholders drawn on the canvas, the system
//             browser for the store page)
//   "fake"    a RecordingBridge for tests: records calls, answers what the
//             test scripted, and sends the service's messages on request
//
// Messages from the platform always reach the game through
// World::SendMessage, so they are delivered on the main thread at the start of
// the next frame, whatever thread the platform answered on.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace eng::bridge {

/// A platform object (an activity, a class instance); id 0 is the null object.
struct JavaObject {
  int id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaObject&) const = default;
};

/// An argument or a result of a platform call. An empty result (monostate)
/// means the call was skipped or returns nothing.
using Value = std::variant<std::monostate, std::string, int, bool, JavaObject>;

inline Value ToValue(std::string_view s) { return Value(std::in_place_type<std::string>, s); }
inline Value ToValue(const char* s) { return ToValue(std::string_view(s)); }
inline Value ToValue(const std::string& s) { return ToValue(std::string_view(s)); }
inline Value ToValue(int i) { return Value(i); }
inline Value ToValue(bool b) { return Value(b); }
inline Value ToValue(JavaObject o) { return Value(o); }

/// Readings of a result: the text, integer or flag it holds, else the default.
std::string AsText(const Value& v, std::string_view def = {});
int AsInt(const Value& v, int def = 0);
bool AsBool(const Value& v, bool def = false);
JavaObject AsObject(const Value& v);
/// Short printable form for logs and recordings: "text", 12, true, obj#3, -.
std::string Describe(const Value& v);

class Bridge {
 public:
  virtual ~Bridge() = default;

  /// "none", "desktop" or "fake".
  virtual std::string_view Kind() const = 0;
  /// Whether platform classes can be reached at all. Game code makes its
  /// platform calls only when this is true (on a phone, or under an emulation).
  virtual bool ClassesAvailable() const = 0;

  /// The engine's current activity; the null object without one.
  virtual JavaObject CurrentActivity() = 0;
  /// A new instance of a named class ("com.example.Foo"); the null object
  /// when the class is unknown.
  virtual JavaObject NewObject(std::string_view className, std::span<const Value> args) = 0;
  /// A static method of a named class.
  virtual Value CallStatic(std::string_view className, std::string_view method,
                           std::span<const Value> args) = 0;
  /// A method of an instance.
  virtual Value Call(JavaObject target, std::string_view method, std::span<const Value> args) = 0;
  /// Runs `fn` on the platform's interface thread. Where the interface runs
  /// on the main thread (desktop, tests) it runs at once.
  virtual void RunOnUiThread(std::function<void()> fn) = 0;

  // Variadic forms: CallStatic("com.example.Foo", "bar", "text", 3, true).
  template <class... A>
  Value CallStaticWith(std::string_view className, std::string_view method, const A&... a) {
    const Value args[sizeof...(A) + 1] = {ToValue(a)..., Value{}};
    return CallStatic(className, method, std::span<const Value>(args, sizeof...(A)));
  }
  template <class... A>
  Value CallWith(JavaObject target, std::string_view method, const A&... a) {
    const Value args[sizeof...(A) + 1] = {ToValue(a)..., Value{}};
    return Call(target, method, std::span<const Value>(args, sizeof...(A)));
  }
};

/// The installed bridge (a NoBridge until something else is installed).
Bridge& Current();

/// Installs the implementation named `kind` ("none", "fake", or a kind the
/// game added, such as its "desktop" emulation; an empty kind means
/// kDefaultKind). An unknown kind is logged and installs "none"; returns false then.
bool Install(std::string_view kind);
/// Makes `kind` installable by name; `make` builds a fresh implementation.
using BridgeFactory = std::unique_ptr<Bridge> (*)();
void AddKind(std::string_view kind, BridgeFactory make);
/// Installs a given implementation (tests with their own fake).
void Install(std::unique_ptr<Bridge> bridge);
/// The implementation the game uses when the command line names none: the
/// desktop emulation, so the advertisement flows really run off the phone.
inline constexpr std::string_view kDefaultKind = "desktop";

/// Queues a message from the platform for the scene object `objectName`:
/// its components' OnMessage(method, arg) run at the start of the next frame.
void SendMessage(std::string objectName, std::string method, std::string arg);

/// Back to a fresh NoBridge (tests).
void Reset();

/// No platform classes: calls are skipped and answer nothing.
class NoBridge final : public Bridge {
 public:
  std::string_view Kind() const override { return "none"; }
  bool ClassesAvailable() const override { return false; }
  JavaObject CurrentActivity() override { return {}; }
  JavaObject NewObject(std::string_view, std::span<const Value>) override { return {}; }
  Value CallStatic(std::string_view, std::string_view, std::span<const Value>) override {
    return {};
  }
  Value Call(JavaObject, std::string_view, std::span<const Value>) override { return {}; }
  void RunOnUiThread(std::function<void()> fn) override {
    if (fn) fn();
  }
};

}  // namespace eng::bridge
