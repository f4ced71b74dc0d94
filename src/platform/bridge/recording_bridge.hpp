#pragma once
// A bridge for tests: every call is recorded with its arguments, results come
// from answers the test scripted per method, and the test sends the service's
// messages back through the same path the platform uses.
//
//   auto& fake = eng::bridge::RecordingBridge::InstallNew();
//   fake.SetAnswer("isVideoAvailable", true);
//   ... game code runs ...
//   EXPECT_EQ(fake.CountOf("showVideo"), 1);
//   fake.Answer("initAd", 4, 5, R"({"callback":"onVideoComplete"})");
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/bridge.hpp"

namespace eng::bridge {

class RecordingBridge final : public Bridge {
 public:
  struct CallRecord {
    enum class Type { Static, Instance, New, UiThread };
    Type type = Type::Static;
    std::string className;  ///< class of a static call or a new object; "" for instance calls
    JavaObject target;      ///< instance calls
    std::string method;     ///< "<init>" for a new object, "<ui>" for RunOnUiThread
    std::vector<Value> args;
    /// "method(arg, arg, ...)" with Describe() of each argument.
    std::string Text() const;
  };

  /// Installs a fresh RecordingBridge and returns it (owned by the bridge slot).
  static RecordingBridge& InstallNew();
  /// The installed bridge when it is a RecordingBridge, else null.
  static RecordingBridge* Installed();

  std::string_view Kind() const override { return "fake"; }
  bool ClassesAvailable() const override { return classesAvailable_; }
  /// Tests of the "no platform classes" paths switch this off.
  void SetClassesAvailable(bool on) { classesAvailable_ = on; }

  JavaObject CurrentActivity() override;
  JavaObject NewObject(std::string_view className, std::span<const Value> args) override;
  Value CallStatic(std::string_view className, std::string_view method,
                   std::span<const Value> args) override;
  Value Call(JavaObject target, std::string_view method, std::span<const Value> args) override;
  void RunOnUiThread(std::function<void()> fn) override;

  /// What calls of `method` (static or instance) answer from now on; calls
  /// without a scripted answer return nothing.
  void SetAnswer(std::string_view method, Value answer);
  void ClearAnswer(std::string_view method);

  const std::vector<CallRecord>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  int CountOf(std::string_view method) const;
  /// The last call of `method`, or null.
  const CallRecord* Last(std::string_view method) const;
  /// Text() of every call of `method`, in order.
  std::vector<std::string> TextsOf(std::string_view method) const;
  /// The methods called, in order (new objects as "<init>").
  std::vector<std::string> Methods() const;

  /// Sends a message the way the platform would (World::SendMessage).
  void Send(std::string objectName, std::string handler, std::string arg);
  /// Answers the last call of `method` the way a service does: the message
  /// goes to the object named by that call's text argument `objectArg`, to the
  /// handler named by its text argument `handlerArg`. False when there was no
  /// such call or those arguments are not texts.
  bool Answer(std::string_view method, std::size_t objectArg, std::size_t handlerArg,
              std::string arg);

 private:
  std::vector<CallRecord> calls_;
  std::map<std::string, Value, std::less<>> answers_;
  bool classesAvailable_ = true;
  int nextObject_ = 1;
  JavaObject activity_;
};

}  // namespace eng::bridge
