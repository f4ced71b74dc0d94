/*
 * Records platform calls in one list, in call order, and answers them from a map of scripted
 * values. The counting and listing methods scan that list, and Answer reads a recorded call's
 * arguments to learn which object and handler to message, then goes through Send to the bridge's
 * message queue. The activity and new instances draw their ids from one shared counter.
 */
#include "platform/bridge/recording_bridge.hpp"

#include <utility>

namespace eng::bridge {

std::string RecordingBridge::CallRecord::Text() const {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += Describe(args[i]);
  }
  return out + ")";
}

RecordingBridge& RecordingBridge::InstallNew() {
  auto owned = std::make_unique<RecordingBridge>();
  // Taken before ownership moves away; the reference is good only while this bridge stays
  // installed.
  RecordingBridge& ref = *owned;
  Install(std::move(owned));
  return ref;
}

RecordingBridge* RecordingBridge::Installed() { return dynamic_cast<RecordingBridge*>(&Current()); }

JavaObject RecordingBridge::CurrentActivity() {
  if (!classesAvailable_) return {};
  // The id is drawn on first use and then kept: after one NewObject (id 1) the activity becomes 2.
  // Asking for it is not recorded.
  if (!activity_) activity_ = JavaObject{nextObject_++};
  return activity_;
}

JavaObject RecordingBridge::NewObject(std::string_view className, std::span<const Value> args) {
  calls_.push_back(
      {CallRecord::Type::New, std::string(className), {}, "<init>", {args.begin(), args.end()}});
  // Checked after recording, so a refused creation still shows up in the list.
  if (!classesAvailable_) return {};
  return JavaObject{nextObject_++};
}

Value RecordingBridge::CallStatic(std::string_view className, std::string_view method,
                                  std::span<const Value> args) {
  calls_.push_back({CallRecord::Type::Static,
                    std::string(className),
                    {},
                    std::string(method),
                    {args.begin(), args.end()}});
  // The key is the method name alone, so equal names in different classes, static or instance,
  // share one answer.
  auto it = answers_.find(method);
  return it == answers_.end() ? Value{} : it->second;
}

Value RecordingBridge::Call(JavaObject target, std::string_view method,
                            std::span<const Value> args) {
  calls_.push_back(
      {CallRecord::Type::Instance, {}, target, std::string(method), {args.begin(), args.end()}});
  auto it = answers_.find(method);
  return it == answers_.end() ? Value{} : it->second;
}

void RecordingBridge::RunOnUiThread(std::function<void()> fn) {
  // Recorded before `fn` runs, so that calls made inside it follow "<ui>" in the list.
  calls_.push_back({CallRecord::Type::UiThread, {}, {}, "<ui>", {}});
  if (fn) fn();
}

void RecordingBridge::SetAnswer(std::string_view method, Value answer) {
  answers_.insert_or_assign(std::string(method), std::move(answer));
}

void RecordingBridge::ClearAnswer(std::string_view method) {
  if (auto it = answers_.find(method); it != answers_.end()) answers_.erase(it);
}

int RecordingBridge::CountOf(std::string_view method) const {
  int n = 0;
  for (const auto& c : calls_) n += c.method == method ? 1 : 0;
  return n;
}

// The pointer leads into calls_; the next recorded call or ClearCalls can invalidate it.
const RecordingBridge::CallRecord* RecordingBridge::Last(std::string_view method) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->method == method) return &*it;
  return nullptr;
}

std::vector<std::string> RecordingBridge::TextsOf(std::string_view method) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c.Text());
  return out;
}

std::vector<std::string> RecordingBridge::Methods() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

void RecordingBridge::Send(std::string objectName, std::string handler, std::string arg) {
  SendMessage(std::move(objectName), std::move(handler), std::move(arg));
}

bool RecordingBridge::Answer(std::string_view method, std::size_t objectArg, std::size_t handlerArg,
                             std::string arg) {
  const CallRecord* c = Last(method);
  // Positions count from 0, so 4 and 5 need a call with at least six arguments.
  if (!c || objectArg >= c->args.size() || handlerArg >= c->args.size()) return false;
  const auto* object = std::get_if<std::string>(&c->args[objectArg]);
  const auto* handler = std::get_if<std::string>(&c->args[handlerArg]);
  if (!object || !handler) return false;
  Send(*object, *handler, std::move(arg));
  return true;
}

}  // namespace eng::bridge
