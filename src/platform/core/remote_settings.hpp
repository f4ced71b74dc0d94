#pragma once
// Remote settings: texts by key pushed by a settings service, with a
// notification when a new set arrives. Off a phone there is no service: the
// backend publishes the values of an optional local file once at start-up
// (or none), so listeners still run once and fall back to their defaults.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class RemoteSettings {
 public:
  using Listener = std::function<void()>;
  /// The text under `key`, or `def` when the service sent none.
  static std::string GetString(std::string_view key, std::string_view def = {});
  static bool HasKey(std::string_view key);
  /// Adds a listener for "updated"; returns an id for Unsubscribe. A listener
  /// added after a set was published hears of that set at the next delivery.
  static int Subscribe(Listener l);
  static void Unsubscribe(int id);
  /// Replaces every value and notifies the listeners (delivered on the next
  /// frame's message point, never inside the caller's frame step).
  static void Publish(std::map<std::string, std::string, std::less<>> values);
  /// Publishes the JSON object of texts in the file at `path`; an empty path
  /// publishes an empty set. A missing or damaged file publishes an empty set
  /// too and gives false with the reason.
  static bool PublishFromFile(const std::string& path, std::string* error = nullptr);
  /// Tells every listener that has not heard of the latest set (called once
  /// per frame).
  static void Deliver();
  static void Reset();
};

}  // namespace eng
