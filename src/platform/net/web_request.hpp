#pragma once
// Web requests. A request is handed to libcurl's multi interface by Send() and
// moved forward by Net::Poll(), which the engine calls once per frame on the
// main thread: nothing here ever waits on the network, and every completion
// callback runs inside Poll(), on the main thread, at that one point of the
// frame.
//
// Typical use:
//   auto req = eng::WebRequest::Get("https://example.org/api?x=" + eng::UrlEncode(x));
//   req->SetHeader("Accept-Encoding", "gzip");
//   req->OnComplete([](eng::WebRequest& r) { ... r.ResponseCode(), r.Text() ... });
//   req->Send();   // keep `req` alive until it is done, or use Net::SendDetached
//
// The transport never decompresses (an "Accept-Encoding" header set by the
// caller is sent as is, and the answer's bytes arrive as the server sent them),
// verifies TLS peers and host names, speaks only http and https (redirects
// included, at most kMaxRedirects) and caps the body at SetMaxBytes().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Net;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  /// Pending: not finished yet (not sent, or in flight).
  /// Done: an HTTP answer arrived, whatever its status code.
  /// Failed: no usable answer (see IsNetworkError); also a cancelled request.
  enum class State { Pending, Done, Failed };
  using Callback = std::function<void(WebRequest&)>;
  using Header = std::pair<std::string, std::string>;

  static constexpr double kConnectTimeoutSeconds = 10.0;
  static constexpr double kDefaultTimeoutSeconds = 30.0;
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 20;
  static constexpr int kMaxRedirects = 5;

  /// A GET of `url` (http or https), not sent yet.
  static std::shared_ptr<WebRequest> Get(std::string url);
  /// A POST of `body` with the header "Content-Type: <contentType>", not sent yet.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string_view contentType);

  /// Dropping the last reference to a pending request cancels it: the
  /// transfer is aborted and its callback never runs.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Set-up, before Send() (later calls are ignored with a warning).

  /// Adds a request header, replacing one of the same name (compared without
  /// regard to case). A name or value holding a line break is refused.
  void SetHeader(std::string_view name, std::string_view value);
  /// Total time-out in seconds for the whole exchange (default 30 s); the
  /// connect time-out is always 10 s. Values not above 0 are ignored.
  void SetTimeout(double seconds);
  /// Largest body accepted, in bytes (default 1 MiB); a larger answer fails
  /// the request as a network error.
  void SetMaxBytes(std::size_t bytes);
  /// Run once from Net::Poll() when the request is done or has failed (not
  /// when it is cancelled).
  void OnComplete(Callback callback);

  /// Starts the exchange without waiting for anything. While Net is offline,
  /// or when the transfer cannot be set up, the request fails at the next
  /// Net::Poll() instead, without touching the network. A second Send() is
  /// ignored.
  void Send();
  /// Aborts a pending request; its callback never runs and it reads Failed.
  void Cancel();

  // Results, valid once IsDone().

  State GetState() const { return state_; }
  /// True once the request has finished, with an answer or with a failure.
  bool IsDone() const { return state_ != State::Pending; }
  /// True for any failure without an HTTP answer: connection refused, name
  /// not resolved, time-out, body over the cap, TLS failure, refused scheme,
  /// cancellation. An HTTP error status (404, 500) is not a network error.
  bool IsNetworkError() const { return state_ == State::Failed; }
  /// HTTP status code of the final answer; 0 without one.
  int ResponseCode() const { return responseCode_; }
  /// Value of a response header, looked up without regard to case; the last
  /// value when the header is repeated; empty when absent.
  std::string_view ResponseHeader(std::string_view name) const;
  bool HasResponseHeader(std::string_view name) const;
  /// All headers of the final answer, in the order received.
  const std::vector<Header>& ResponseHeaders() const { return responseHeaders_; }
  /// The body as received (never decompressed).
  const std::vector<std::uint8_t>& Bytes() const { return body_; }
  /// The same bytes read as text.
  std::string_view Text() const {
    return std::string_view(reinterpret_cast<const char*>(body_.data()), body_.size());
  }
  /// What went wrong, for the log; empty unless IsNetworkError().
  const std::string& Error() const { return error_; }

  const std::string& Url() const { return url_; }
  bool IsPost() const { return post_; }

 private:
  friend class Net;
  struct Transfer;

  WebRequest(std::string url, bool post, std::string body);
  void FailAtNextPoll(std::string error);
  void Finish(int curlCode);
  void Fail(std::string error);
  void Release();
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  bool post_ = false;
  std::string postBody_;
  std::vector<Header> requestHeaders_;
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
  std::size_t maxBytes_ = kDefaultMaxBytes;
  Callback callback_;

  bool sent_ = false;
  bool failAtPoll_ = false;  // decided at Send(): fail at the next Poll
  std::string capError_;     // set when the body or the headers went over a cap
  std::unique_ptr<Transfer> transfer_;

  State state_ = State::Pending;
  int responseCode_ = 0;
  std::vector<Header> responseHeaders_;
  std::size_t responseHeaderBytes_ = 0;
  std::vector<std::uint8_t> body_;
  std::string error_;
};

/// The web facade: polling, reachability and the convenience requests.
class Net {
 public:
  /// Largest picture accepted by DownloadPicture: 2 MiB.
  static constexpr std::size_t kPictureMaxBytes = std::size_t{2} << 20;

  /// Moves every transfer forward without waiting and runs the callbacks of
  /// the requests that finished, in the order they finished. The engine calls
  /// it once per frame; a call from inside a callback does nothing.
  static void Poll();

  /// Offline mode (the command line's --offline): not reachable, and every
  /// request sent fails at the next Poll without touching the network.
  static void SetOffline(bool offline);
  static bool IsOffline();
  /// The certificate bundle file https peers are checked against; empty (the
  /// default) uses the system's. Read once and kept for later connections.
  static void SetCaBundle(std::string path);
  /// Whether the network may be used: false while offline; otherwise what the
  /// reachability probe last said (asked again when its answer is older
  /// than kReachabilityRefreshSeconds); true without a probe.
  static bool IsReachable();
  /// Seconds a probe's answer is kept before IsReachable asks again.
  static constexpr double kReachabilityRefreshSeconds = 3.0;
  /// The question IsReachable puts to the system (the game installs
  /// Reachability::AskSystem); empty: the network counts as reachable, as
  /// tests against servers on 127.0.0.1 need.
  static void SetReachabilityProbe(std::function<bool()> probe);

  /// Sends `request` and keeps it alive until it is done, so the caller may
  /// drop its reference; Cancel() still stops it.
  static void SendDetached(std::shared_ptr<WebRequest> request);
  /// A GET whose continuation runs on the main thread from Poll, with the
  /// finished request (check IsNetworkError and ResponseCode). The request is
  /// kept alive by Net; the returned handle is only needed to cancel it.
  static std::shared_ptr<WebRequest> GetAsync(std::string url, WebRequest::Callback continuation);
  /// A GET of a picture capped at kPictureMaxBytes; `done` receives the bytes
  /// for the caller to decode, and ok = an answer with a 2xx status arrived
  /// (bytes are empty when not ok).
  static std::shared_ptr<WebRequest> DownloadPicture(
      std::string url, std::function<void(std::span<const std::uint8_t> bytes, bool ok)> done);

  /// Requests sent and not finished yet.
  static std::size_t PendingCount();

  /// Cancels every pending request (no callbacks run) and closes the transfer
  /// machinery; the next Send() opens it again.
  static void Shutdown();
  /// Shutdown() and back online: the fresh state tests start from.
  static void Reset();

 private:
  friend class WebRequest;
};

}  // namespace eng
