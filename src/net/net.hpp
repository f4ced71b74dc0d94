#pragma once
// The game-server client: signed requests to one base address, a queue of
// commands run one at a time, and the transport that inflates gzip answers
// and follows the server's clock.
//
// Every request is a GET (or a POST with a JSON body) of
//   <address>/qlv2?w=<name>&did=<device>&ts=<time stamp><query>&token=<md5>
// where the token signs the time stamp, the device, the query exactly as sent
// and the request name with the two shared words of the server settings.
// Every callback runs on the main thread, from the routine that polls its
// exchange once per frame; nothing here waits on the network.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_component.hpp"
#include "net/net_settings.hpp"
#include "platform/core/routine.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

class Net;

/// A queued request. Subclasses give the request name (GetUrl), the query
/// text (GetParams) and read the answer in OnComplete.
class NetCommand : public std::enable_shared_from_this<NetCommand> {
 public:
  explicit NetCommand(bool post) : _postRequest(post) {}
  virtual ~NetCommand() = default;

  /// Queues the command; with NeedLock the screen "waiting" covers the
  /// current screen until the command ends.
  virtual void DoIt();
  /// Sends one attempt (a new address, time stamp and token each time).
  virtual void SendRequest();
  /// The request name ("top100").
  virtual std::string GetUrl() { return {}; }
  /// The query text: "" or "&key=value" pairs, values already percent-encoded.
  virtual std::string GetParams() { return {}; }
  /// Called once when an answer arrived; overrides call the base first.
  virtual void OnComplete();
  /// The POST body; none for a GET.
  virtual std::optional<std::string> GetPostData() {
    return _postRequest ? std::optional<std::string>(std::string()) : std::nullopt;
  }

  /// The transport's callbacks.
  void OnCompleteCmd(const eng::JSONNode& answer);
  void OnErrorCmd();
  /// The retry timer; run by the queue on its head only.
  void DoUpdate(float dt);
  /// Stops the command because an earlier one failed.
  void Break();
  void Unlock();

  bool IsComplete() const { return _complete; }
  bool IsFailed() const { return _failed; }
  int RepeatCount() const { return _repeatCount; }
  float WaitLeft() const { return _wait; }
  const eng::JSONNode& Answer() const { return _answer; }

  bool NeedLock = false;
  bool Repeat = false;
  bool Success = false;
  eng::JSONNode Payload;

 protected:
  int _repeatCount = 0;
  float _wait = -1;
  bool _complete = false;
  bool _failed = false;
  eng::JSONNode _answer;
  bool _postRequest = false;
};

class NetGetCommand : public NetCommand {
 public:
  NetGetCommand() : NetCommand(false) {}
};

class NetPostCommand : public NetCommand {
 public:
  NetPostCommand() : NetCommand(true) {}
};

/// The shared decompression buffer of gzip answers: 1,536,000 bytes at
/// first, growing in 1,024-byte steps when an answer needs more (each step
/// logged), never past kMaxInflated; an answer over the cap fails and the
/// buffer returns to its first size.
class UnzipBuffer {
 public:
  static constexpr std::size_t kInitialSize = 1'536'000;
  static constexpr std::size_t kReadSize = 1024;
  static constexpr std::size_t kMaxInflated = std::size_t{8} << 20;

  /// Inflates a gzip stream; the text, or nullopt (logged) for a damaged
  /// stream or one over the cap.
  static std::optional<std::string> Inflate(const std::vector<std::uint8_t>& bytes);
  /// The buffer's current length in bytes (0 before the first answer).
  static std::size_t Length();
  static void Reset();
};

/// The request queue and transport; one component on the start-up loader's
/// persistent object, reached through its static functions.
class Net : public eng::ComponentT<Net, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "Net";
  using AnswerCallback = std::function<void(const eng::JSONNode&)>;
  using ErrorCallback = std::function<void()>;

  /// Answers of this size or more are logged as "Big Response".
  static constexpr std::size_t kBigResponse = 20'000;
  /// An exchange open longer than this reports an error.
  static constexpr float kTimeoutSeconds = 60.0f;
  /// Largest compressed answer accepted.
  static constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;

  static Net* Instance() { return _instance; }

  /// Stores the instance, the device identifier and the base address
  /// ("<server>/qlv2?w="; empty: no server requests, logged once).
  void Init(std::string url);

  /// A signed request that bypasses the queue. `getParams` is the query text
  /// as it will be sent ("" or "&k=v" pairs, values percent-encoded).
  static void Request(std::string_view req, AnswerCallback onComplete, std::string_view getParams,
                      ErrorCallback onError, std::optional<std::string> postParams = std::nullopt);
  /// One HTTP exchange of a finished address.
  static void RequestToUrl(std::string url, AnswerCallback onComplete, ErrorCallback onError,
                           std::optional<std::string> postParams = std::nullopt);
  static std::string Md5Sum(std::string_view text);

  static void AddCommand(std::shared_ptr<NetCommand> cmd);
  /// 0 for the running command, -1 when not queued.
  static int GetQueuePosOfCmd(const NetCommand* cmd);
  /// Empties the queue without touching the commands.
  static void Clear();
  static std::size_t QueueSize();

  /// The signed address of a request (exposed for tests and the server's checks).
  static std::string BuildAddress(std::string_view base, std::string_view req,
                                  std::string_view deviceId, std::uint32_t timeStamp,
                                  std::string_view getParams, const NetSettings& settings);
  /// The device identifier as sent ("n/a" becomes "webgl").
  static const std::string& DeviceId();
  static bool HasServer();
  /// Replaces the device identifier read by Init (tests; a platform without one gives "n/a").
  static void SetDeviceIdForTests(std::string id) { _deviceId = std::move(id); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Decodes one answer: inflates a gzip body, logs it, parses it, applies a
  /// "tm" inside "data" and hands the answer on.
  static void LoadComplete(const std::string& url, bool gzip,
                           const std::vector<std::uint8_t>& bytes, const AnswerCallback& onComplete,
                           const ErrorCallback& onError);

  static void ResetForTests();

 private:
  eng::Routine RequestRoutine(std::string url, AnswerCallback onComplete, ErrorCallback onError,
                              std::optional<std::string> postParams);

  static Net* _instance;
  static std::string _deviceId;
  static std::string _url;
  static std::deque<std::shared_ptr<NetCommand>> _commands;
};

}  // namespace kelvo
