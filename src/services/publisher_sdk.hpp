#pragma once
// The bridge to the publisher's service library and configuration server:
// the configuration fetched on start and on every return to the foreground
// (analytics keys and the pacing values OrvData reads), the start of the
// publisher's services, the store rating request and the device id.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_component.hpp"
#include "platform/bridge/bridge.hpp"
#include "platform/core/routine.hpp"
#include "services/ad_sdk.hpp"

namespace eng {
class WebRequest;
}

namespace kelvo {

/// Where the publisher's configuration comes from (resource "settings/publisher").
struct PublisherSettings {
  static constexpr const char* kResourcePath = "settings/publisher";
  /// "https://host[:port][/prefix]"; empty: no configuration is requested
  /// and the services start on their defaults.
  std::string configAddress;
  /// Total time for the configuration request, seconds.
  double timeoutSeconds = 15;
  /// Largest configuration answer read, bytes (at most 256 KiB).
  std::size_t maxAnswerBytes = 64 * 1024;

  static PublisherSettings Load(const std::string& path = kResourcePath);
  static PublisherSettings FromText(std::string_view text, std::string_view where);
};

/// Callbacks run in order; a callback may remove itself (or others) while the
/// list runs.
class CallbackList {
 public:
  using Token = int;
  Token Add(std::function<void()> fn);
  void Remove(Token token);
  void Run();
  std::size_t Size() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::pair<Token, std::function<void()>>> items_;
  Token next_ = 1;
};

class OrvSDK : public eng::ComponentT<OrvSDK, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "OrvSDK";
  static constexpr std::string_view kServiceClass = "com.plinth.sdkbridge.PLCommon";
  static constexpr const char* kRegisterPrefKey = "TTRegister";
  /// Entries a configuration map takes at most; further new keys are dropped.
  static constexpr std::size_t kMaxMapEntries = 4096;
  /// Nodes a configuration answer (and its "jsonGame") may hold: reading more
  /// would cost frames for keys the maps could not take anyway.
  static constexpr std::size_t kMaxAnswerNodes = 2 * kMaxMapEntries;

  using TextMap = std::map<std::string, std::string, std::less<>>;
  using Callback = std::function<void()>;

  // --- state (static: one service library per process) ---
  static eng::Ref<OrvSDK> instance;
  static eng::bridge::JavaObject plinthSDKCommonObject;
  static eng::bridge::JavaObject currentActivity;
  static TextMap orvJsonData;  ///< the configuration's "info" members
  static TextMap orvJsonGame;  ///< the members of "jsonGame"
  static PlinthBuildSetting buildSetting;
  static PublisherSettings publisherSettings;
  static CallbackList OnJsonComplete;
  static Callback shareCompleteCallback;
  static Callback appraiseCompleteCallback;

  /// The data map's value, or "0" when the key is absent.
  static std::string getConfigJsonData(std::string_view key);
  /// The game map's value, or `szDefault` when the key is absent.
  static std::string getConfigJsonGane(std::string_view key, std::string_view szDefault);
  /// The data map as a JSON object text.
  static std::string getConfigJson();

  /// The publisher's device id (the Umeng id); empty without the service.
  static std::string GetUnicode();
  static std::string GetUmengId();

  /// Asks the service to take the player to the store page to rate the game;
  /// `complete` runs when the service reports it did.
  static void appraise(Callback complete);
  static void share(Callback complete, std::string_view imgPath);
  static void sendTavEvent(std::string_view eventStr);
  static void TTeventRegister(std::string_view value);
  static void TTeventUpdateLevel(int level);
  static void TTevent(std::string_view strEvent, std::string_view param, std::string_view value);
  static void ShowAndroidToast(std::string_view msg, bool isLong);

  /// Fetches the publisher configuration (asynchronous; the answer is
  /// handled on the main thread) and then runs OnJsonComplete.
  static void RequestTavJson();
  /// Handles one configuration answer text: fills the maps when "errno" is
  /// 100. False (logged) when the text could not be used completely.
  static bool ApplyConfigAnswer(std::string_view text);
  /// "jsonGame" as written by the server: drops every backslash-n pair and
  /// turns "&quot;" into quotation marks.
  static std::string UnescapeJsonGame(std::string_view text);
  /// The local time in the sortable form 2021-03-05T14:07:09.
  static std::string SortableLocalTime();

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnMessage(std::string_view method, std::string_view arg) override;

  static void ResetForTests();

 private:
  static void Orv_Init();
  static void DelayRegister();
  static void SendRegistration();
  eng::Routine RegisterAtEndOfFrame();
  static std::string ObjectName();
  bool duplicate_ = false;
};

}  // namespace kelvo
