#include "platform/net/web_request.hpp"

#include "platform/core/state_registry.hpp"

#include "platform/net/curl_shim.hpp"  // libcurl, opened on the first request

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/core/log.hpp"

namespace eng {

// The curl side of one request; exists from Send() until the request finishes.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool inMulti = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// Response headers beyond this total are a hostile or broken server.
constexpr std::size_t kMaxHeaderBytes = std::size_t{256} << 10;

struct NetState {
  CURLM* multi = nullptr;
  bool offline = false;
  std::string caBundle;  // SetCaBundle; empty: the system's
  std::function<bool()> reachabilityProbe;
  bool reachable = true;      // the probe's last answer
  double reachableAsked = 0;  // steady seconds of that answer; 0: never asked
  std::string systemBundle;   // curl's built-in bundle file, when it has one
  bool systemBundleKnown = false;
  bool polling = false;
  unsigned generation = 0;  // bumped by Shutdown, so a Poll in progress stops firing callbacks
  // Sent and not finished; a request takes itself out when it finishes or dies.
  std::vector<WebRequest*> pending;
  // Requests Net keeps alive for callers that do not hold them.
  std::vector<std::shared_ptr<WebRequest>> kept;
};

// Never destroyed: requests held in statics may outlive any exit-time destructor.
NetState& S() {
  static NetState* state = new NetState;
  return *state;
}

CURLM* Multi() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return nullptr;
  auto& s = S();
  if (!s.multi) s.multi = curl_multi_init();
  return s.multi;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Query values may carry tokens or identifiers: the log gets the address without them.
// Addresses may come from outside (remote settings name picture addresses).
std::string ForLog(std::string_view url) {
  return Log::Escaped(url.substr(0, url.find_first_of("?#")));
}

// Reading and parsing a certificate bundle takes tens of milliseconds. curl
// keeps the store it built in the multi handle for later connections, but
// only when it comes from a bundle file alone: with a certificate folder
// beside it (Debian's default) it would read the bundle again inside
// curl_multi_perform for every connection, a stalled frame each time.
void UseOneCertificateStore(CURL* easy) {
  auto& s = S();
  if (!s.systemBundleKnown) {
    s.systemBundleKnown = true;
#if LIBCURL_VERSION_NUM >= 0x075400  // CURLINFO_CAINFO: 7.84.0
    char* path = nullptr;
    std::error_code ec;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path &&
        std::filesystem::is_regular_file(path, ec))
      s.systemBundle = path;
#endif
  }
  const std::string& bundle = s.caBundle.empty() ? s.systemBundle : s.caBundle;
  if (bundle.empty()) return;  // no bundle file: curl's own defaults
  curl_easy_setopt(easy, CURLOPT_CAINFO, bundle.c_str());
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
#if LIBCURL_VERSION_NUM >= 0x075700  // CURLOPT_CA_CACHE_TIMEOUT: 7.87.0
  curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 24L * 60 * 60);
#endif
}

std::string OverCapText(std::size_t maxBytes) {
  return "response larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

// ---------------------------------------------------------------------------
// WebRequest

WebRequest::WebRequest(std::string url, bool post, std::string body)
    : url_(std::move(url)), post_(post), postBody_(std::move(body)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), false, std::string()));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string_view contentType) {
  std::shared_ptr<WebRequest> req(new WebRequest(std::move(url), true, std::move(body)));
  if (!contentType.empty()) req->SetHeader("Content-Type", contentType);
  return req;
}

WebRequest::~WebRequest() { Release(); }

void WebRequest::SetHeader(std::string_view name, std::string_view value) {
  if (sent_) {
    Log::Warning("web request: header set after Send ignored");
    return;
  }
  // A line break would let the text smuggle further header lines into the request.
  if (name.empty() || name.find_first_of(":\r\n") != std::string_view::npos ||
      value.find_first_of("\r\n") != std::string_view::npos) {
    Log::Error("web request: malformed header \"" + std::string(name) + "\" refused");
    return;
  }
  for (auto& h : requestHeaders_) {
    if (EqualsNoCase(h.first, name)) {
      h.second = std::string(value);
      return;
    }
  }
  requestHeaders_.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SetTimeout(double seconds) {
  if (sent_ || !(seconds > 0)) {
    Log::Warning("web request: time-out " + std::to_string(seconds) + " ignored");
    return;
  }
  timeoutSeconds_ = seconds;
}

void WebRequest::SetMaxBytes(std::size_t bytes) {
  if (sent_) {
    Log::Warning("web request: size cap set after Send ignored");
    return;
  }
  maxBytes_ = bytes;
}

void WebRequest::OnComplete(Callback callback) { callback_ = std::move(callback); }

std::string_view WebRequest::ResponseHeader(std::string_view name) const {
  for (auto it = responseHeaders_.rbegin(); it != responseHeaders_.rend(); ++it)
    if (EqualsNoCase(it->first, name)) return it->second;
  return {};
}

bool WebRequest::HasResponseHeader(std::string_view name) const {
  return std::any_of(responseHeaders_.begin(), responseHeaders_.end(),
                     [&](const Header& h) { return EqualsNoCase(h.first, name); });
}

void WebRequest::Send() {
  if (sent_) {
    Log::Warning("web request: Send called twice for " + std::string(ForLog(url_)));
    return;
  }
  sent_ = true;
  if (state_ != State::Pending) return;  // cancelled before it was sent
  auto& s = S();
  s.pending.push_back(this);
  if (s.offline) {
    FailAtNextPoll("offline");
    return;
  }
  CURLM* multi = Multi();
  CURL* easy = multi ? curl_easy_init() : nullptr;
  if (!easy) {
    FailAtNextPoll("cannot start a transfer");
    return;
  }
  transfer_ = std::make_unique<Transfer>();
  transfer_->easy = easy;

  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer_->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "kelvo");
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                   static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  UseOneCertificateStore(easy);
  // The game inflates compressed answers itself: the bytes must arrive as sent.
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(kConnectTimeoutSeconds * 1000));
  // Clamped to a day so that an absurd value cannot overflow curl's long.
  const double timeoutMs = std::clamp(std::ceil(timeoutSeconds_ * 1000), 1.0, 86400000.0);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  // Fails early on a declared length over the cap; OnBody catches the others.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  if (post_) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody_.data());
  }

  bool expectSet = false;
  for (const auto& [name, value] : requestHeaders_) {
    expectSet = expectSet || EqualsNoCase(name, "Expect");
    // "Name;" is curl's way of sending a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer_->headers = curl_slist_append(transfer_->headers, line.c_str());
  }
  // Small bodies go at once, without a round trip for "100 Continue".
  if (post_ && !expectSet) transfer_->headers = curl_slist_append(transfer_->headers, "Expect:");
  if (transfer_->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer_->headers);

  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    FailAtNextPoll("cannot start a transfer");
    return;
  }
  transfer_->inMulti = true;
}

void WebRequest::Cancel() {
  callback_ = nullptr;
  if (state_ != State::Pending) return;
  Release();
  state_ = State::Failed;
  error_ = "cancelled";
}

void WebRequest::FailAtNextPoll(std::string error) {
  failAtPoll_ = true;
  error_ = std::move(error);
}

void WebRequest::Fail(std::string error) {
  state_ = State::Failed;
  error_ = std::move(error);
  responseCode_ = 0;
  responseHeaders_.clear();
  body_.clear();
}

void WebRequest::Finish(int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    responseCode_ = static_cast<int>(status);
    state_ = State::Done;
  } else {
    std::string why;
    if (!capError_.empty())
      why = capError_;
    else if (code == CURLE_FILESIZE_EXCEEDED)
      why = OverCapText(maxBytes_);
    else if (transfer_->errorBuffer[0])
      why = std::string(Trim(transfer_->errorBuffer));
    else
      why = curl_easy_strerror(code);
    Log::Warning("web request failed: " + ForLog(url_) + ": " + Log::Escaped(why));
    Fail(std::move(why));
  }
  Release();
}

void WebRequest::Release() {
  auto& s = S();
  s.pending.erase(std::remove(s.pending.begin(), s.pending.end(), this), s.pending.end());
  if (!transfer_) return;
  if (transfer_->easy) {
    if (transfer_->inMulti && s.multi) curl_multi_remove_handle(s.multi, transfer_->easy);
    curl_easy_cleanup(transfer_->easy);
  }
  curl_slist_free_all(transfer_->headers);
  transfer_.reset();
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* req = static_cast<WebRequest*>(self);
  const std::size_t n = size * count;
  // body_ never grows past maxBytes_, so the subtraction cannot wrap.
  if (n > req->maxBytes_ - req->body_.size()) {
    req->capError_ = OverCapText(req->maxBytes_);
    return 0;  // aborts the transfer
  }
  if (req->body_.empty()) {
    curl_off_t length = -1;
    curl_easy_getinfo(req->transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && static_cast<std::size_t>(length) <= req->maxBytes_)
      req->body_.reserve(static_cast<std::size_t>(length));
  }
  req->body_.insert(req->body_.end(), data, data + n);
  return n;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* req = static_cast<WebRequest*>(self);
  const std::size_t n = size * count;
  req->responseHeaderBytes_ += n;
  if (req->responseHeaderBytes_ > kMaxHeaderBytes) {
    req->capError_ = "response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    return 0;
  }
  std::string_view line(data, n);
  // Each status line starts a new answer (an interim 1xx or a followed
  // redirect): only the final answer's headers are kept.
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    req->responseHeaders_.clear();
    return n;
  }
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // An old-style folded continuation of the previous header.
    const auto more = Trim(line);
    if (!req->responseHeaders_.empty() && !more.empty()) {
      req->responseHeaders_.back().second += ' ';
      req->responseHeaders_.back().second += more;
    }
    return n;
  }
  line = Trim(line);
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  req->responseHeaders_.emplace_back(std::string(Trim(line.substr(0, colon))),
                                     std::string(Trim(line.substr(colon + 1))));
  return n;
}

// ---------------------------------------------------------------------------
// Net

void Net::Poll() {
  auto& s = S();
  if (s.polling) return;
  s.polling = true;
  struct Guard {
    NetState& s;
    ~Guard() { s.polling = false; }
  } guard{s};

  std::vector<std::shared_ptr<WebRequest>> finished;

  // Requests that failed at Send (offline, no transfer) report now, so that
  // their callbacks run at the same point of the frame as all the others.
  for (std::size_t i = 0; i < s.pending.size();) {
    WebRequest* req = s.pending[i];
    if (!req->failAtPoll_) {
      ++i;
      continue;
    }
    auto keep = req->weak_from_this().lock();
    if (req->error_ == "offline")
      Log::Info("web request skipped while offline: " + std::string(ForLog(req->url_)));
    else
      Log::Warning("web request failed: " + ForLog(req->url_) + ": " + Log::Escaped(req->error_));
    req->Fail(req->error_);
    req->Release();  // takes it out of `pending`
    if (keep) finished.push_back(std::move(keep));
  }

  if (s.multi) {
    int running = 0;
    // Never curl_multi_wait/poll here: the frame must not stop for the network.
    curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      const CURLcode result = msg->data.result;  // read before the message goes away
      char* priv = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
      auto* req = reinterpret_cast<WebRequest*>(priv);
      if (!req) continue;
      auto keep = req->weak_from_this().lock();
      req->Finish(static_cast<int>(result));
      if (keep) finished.push_back(std::move(keep));
    }
  }

  const unsigned generation = s.generation;
  for (auto& req : finished) {
    if (s.generation != generation) break;  // a callback shut the network down
    // Moved out first: the callback may set a new one, and what it captured is
    // released as soon as it has run.
    auto callback = std::move(req->callback_);
    req->callback_ = nullptr;
    if (callback) callback(*req);
  }
  std::erase_if(s.kept, [](const std::shared_ptr<WebRequest>& r) { return r->IsDone(); });
}

void Net::SetOffline(bool offline) { S().offline = offline; }
void Net::SetCaBundle(std::string path) { S().caBundle = std::move(path); }
bool Net::IsOffline() { return S().offline; }
bool Net::IsReachable() {
  auto& s = S();
  if (s.offline) return false;
  if (!s.reachabilityProbe) return true;
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (s.reachableAsked == 0 || now - s.reachableAsked >= kReachabilityRefreshSeconds) {
    s.reachable = s.reachabilityProbe();
    s.reachableAsked = now;
  }
  return s.reachable;
}

void Net::SetReachabilityProbe(std::function<bool()> probe) {
  auto& s = S();
  s.reachabilityProbe = std::move(probe);
  s.reachable = true;
  s.reachableAsked = 0;
}

void Net::SendDetached(std::shared_ptr<WebRequest> request) {
  if (!request) return;
  request->Send();
  if (!request->IsDone()) S().kept.push_back(std::move(request));
}

std::shared_ptr<WebRequest> Net::GetAsync(std::string url, WebRequest::Callback continuation) {
  auto req = WebRequest::Get(std::move(url));
  req->OnComplete(std::move(continuation));
  SendDetached(req);
  return req;
}

std::shared_ptr<WebRequest> Net::DownloadPicture(
    std::string url, std::function<void(std::span<const std::uint8_t> bytes, bool ok)> done) {
  auto req = WebRequest::Get(std::move(url));
  req->SetMaxBytes(kPictureMaxBytes);
  req->OnComplete([done = std::move(done)](WebRequest& r) {
    const bool ok = !r.IsNetworkError() && r.ResponseCode() >= 200 && r.ResponseCode() < 300;
    if (!ok && !r.IsNetworkError())
      Log::Warning("picture download: " + std::string(ForLog(r.Url())) + " answered " +
                   std::to_string(r.ResponseCode()));
    if (done)
      done(ok ? std::span<const std::uint8_t>(r.Bytes()) : std::span<const std::uint8_t>(), ok);
  });
  SendDetached(req);
  return req;
}

std::size_t Net::PendingCount() { return S().pending.size(); }

void Net::Shutdown() {
  auto& s = S();
  ++s.generation;
  const auto pending = s.pending;
  for (WebRequest* req : pending) {
    req->callback_ = nullptr;
    req->Release();
    req->Fail("cancelled");
  }
  s.pending.clear();
  // Released before the multi handle goes; their transfers are already gone.
  auto kept = std::move(s.kept);
  s.kept.clear();
  kept.clear();
  if (s.multi) {
    curl_multi_cleanup(s.multi);
    s.multi = nullptr;
  }
}

void Net::Reset() {
  Shutdown();
  S().offline = false;
  S().caBundle.clear();
  SetReachabilityProbe(nullptr);
}

const ResetEntry kNetReset{"engine.net", reset_layer::kEngine, &Net::Reset};

}  // namespace eng
