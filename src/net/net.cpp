/*
 * Signs game-server requests, sends them over HTTP and runs queued commands one at a time. A
 * command enters through DoIt, is sent once it heads the queue, and gets its result through
 * callbacks that only set its flags; Update reads those flags each frame, removes the head and
 * sends the next. Request skips the queue but shares the same path: BuildAddress, then
 * RequestRoutine, then LoadComplete. The instance, device identifier, address, queue and inflate
 * buffer are static, and Init must have run before anything can be sent.
 */
#include "net/net.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/helper.hpp"
#include "app/screens.hpp"
#include "app/state_layers.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/net/device_id.hpp"
#include "platform/net/url_encode.hpp"
#include "platform/net/web_request.hpp"

namespace kelvo {

Net* Net::_instance = nullptr;
std::string Net::_deviceId;
std::string Net::_url;
// The front is the command being sent or waiting to retry; the rest have not been sent. Being
// static, the queue outlives a Net component, but it only advances while one has its Update
// called.
std::deque<std::shared_ptr<NetCommand>> Net::_commands;

namespace {

// The shared buffer behind UnzipBuffer. `length` is the size the game sees
// (it grows in 1,024-byte steps as answers need it); the vector's capacity
// grows geometrically underneath, so a long answer costs no quadratic copying.
struct Unzip {
  std::vector<std::uint8_t> bytes;
  std::size_t length = 0;
};
Unzip g_unzip;

// Keeps the missing-address warning to one line, however often Init runs with an empty address.
bool g_noServerLogged = false;

// Longest piece of a server's text kept in one log line.
constexpr std::size_t kLoggedAnswer = 2000;

// The first screen manager of the scene, if any.
ScreenManager* Manager() { return ScreenManager::CurManager(); }

}  // namespace

// ----------------------------------------------------------------------------- unzip

std::optional<std::string> UnzipBuffer::Inflate(const std::vector<std::uint8_t>& input) {
  // A length of 0 marks the buffer as not yet allocated, so the first gzip answer pays for it, as
  // does the first one after Reset.
  if (g_unzip.length == 0) {
    g_unzip.bytes.assign(kInitialSize, 0);
    g_unzip.length = kInitialSize;
  }
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer; a bare zlib or raw
  // deflate stream is rejected.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
    Helper::LogError("Unzip: cannot start the inflater");
    return std::nullopt;
  }
  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = static_cast<uInt>(input.size());
  std::size_t offset = 0;
  bool failed = false;
  // Reads of 1,024 bytes at a running offset while a read fills its whole
  // 1,024 bytes; the buffer grows by one read whenever the offset reaches it.
  for (;;) {
    // Makes room for a whole read before inflating, since zlib writes straight into the vector.
    // After 1,500 full reads the offset is 1,536,000, so the next read doubles the vector to
    // 3,072,000 while the length only moves to 1,537,024. The resize may move the bytes, which is
    // why next_out is set again on each pass.
    if (offset + kReadSize > g_unzip.bytes.size()) {
      g_unzip.bytes.resize(std::max(g_unzip.bytes.size() * 2, offset + kReadSize));
    }
    zs.next_out = g_unzip.bytes.data() + offset;
    zs.avail_out = static_cast<uInt>(kReadSize);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t got = kReadSize - zs.avail_out;
    offset += got;
    // Z_BUF_ERROR means no progress was possible; it is tolerated only when this read still
    // produced bytes. Empty input yields none and so counts as damaged.
    if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got > 0)) {
      Helper::LogError("Unzip: damaged gzip answer (" + std::string(zs.msg ? zs.msg : "no data") +
                       ")");
      failed = true;
      break;
    }
    // Tested after each read, so at most one read of 1,024 bytes lands past the cap before the
    // answer is refused. A text of exactly 8,388,608 bytes still passes.
    if (offset > kMaxInflated) {
      Helper::LogError("Unzip: the answer inflates past " + std::to_string(kMaxInflated) +
                       " bytes, refused");
      failed = true;
      break;
    }
    if (offset >= g_unzip.length) {
      g_unzip.length += kReadSize;
      Helper::LogError("Need resize initial unzip buffer to [" + std::to_string(g_unzip.length) +
                       "]");
    }
    if (got != kReadSize || rc == Z_STREAM_END) break;
  }
  // The failures above break instead of returning, so the inflater's memory is released on every
  // way out of the loop.
  inflateEnd(&zs);
  if (failed) {
    // A refused answer leaves no large buffer behind.
    g_unzip.bytes.assign(kInitialSize, 0);
    // The assign above shortens the vector but keeps its grown capacity; this call asks for that
    // memory back.
    g_unzip.bytes.shrink_to_fit();
    g_unzip.length = kInitialSize;
    return std::nullopt;
  }
  // Copies just the bytes of this answer: beyond the offset the buffer may still hold text from an
  // earlier, longer one.
  return std::string(reinterpret_cast<const char*>(g_unzip.bytes.data()), offset);
}

std::size_t UnzipBuffer::Length() { return g_unzip.length; }

void UnzipBuffer::Reset() { g_unzip = Unzip{}; }

// ----------------------------------------------------------------------------- commands

void NetCommand::DoIt() {
  // shared_from_this needs a command already owned by a shared_ptr, as make_shared gives; for one
  // on the stack it throws.
  Net::AddCommand(shared_from_this());
  if (NeedLock) {
    if (ScreenManager* m = Manager()) m->SwitchScreen("waiting");
  }
}

void NetCommand::SendRequest() {
  // The callbacks hold the command weakly, so an exchange does not keep it alive. Once the queue
  // and all other owners have dropped it, a late answer or error does nothing.
  std::weak_ptr<NetCommand> self = weak_from_this();
  Net::Request(
      GetUrl(),
      [self](const eng::JSONNode& answer) {
        if (auto c = self.lock()) c->OnCompleteCmd(answer);
      },
      GetParams(),
      [self] {
        if (auto c = self.lock()) c->OnErrorCmd();
      },
      GetPostData());
}

void NetCommand::OnComplete() {
  // This flag is what lets Update remove the command, so an override that skips the base would
  // block the queue.
  _complete = true;
  Unlock();
}

void NetCommand::OnCompleteCmd(const eng::JSONNode& answer) {
  // A command that already ended (an empty body reports an error first and
  // then an empty answer) takes nothing more.
  if (_complete || _failed) return;
  _answer = answer;
  const std::int64_t tm = answer.GetLong("tm", 0);
  // The range check keeps the cast to 32 bits exact. A missing "tm" reads as 0 and leaves the
  // clock alone.
  if (tm >= 1 && tm <= 0xffffffffLL) Helper::SetServerDelta(static_cast<std::uint32_t>(tm));
  // An answer without "data" still completes the command, with Success false and an empty Payload.
  // These fields are set before OnComplete so that overrides can read them.
  Success = answer.Has("data");
  Payload = Success ? answer.Get("data") : eng::JSONNode();
  OnComplete();
}

void NetCommand::OnErrorCmd() {
  if (_complete || _failed) return;
  if (!Repeat) {
    _failed = true;
    Unlock();
    return;
  }
  // The delay grows by one second per error and stops at seven: 1, 2, 3 and so on up to 7, then 7
  // each time. The number of attempts has no limit here.
  ++_repeatCount;
  _wait = static_cast<float>(std::min(7, _repeatCount));
}

void NetCommand::DoUpdate(float dt) {
  // A value of -1 means no retry is pending; the -0.5 threshold tells that apart from a running
  // countdown without comparing floats for equality.
  if (_wait > -0.5f) {
    _wait -= dt;
    if (_wait < 0) {
      // Must come before SendRequest: without a server that call reports its error at once, and
      // OnErrorCmd sets a new delay that a later reset would wipe out.
      _wait = -1;
      SendRequest();
    }
  }
}

void NetCommand::Break() {
  // Ends the command whatever Repeat says and without going through OnErrorCmd, so no retry timer
  // is started.
  _failed = true;
  Unlock();
}

void NetCommand::Unlock() {
  if (!NeedLock) return;
  ScreenManager* m = Manager();
  if (!m) return;
  GuiScreen* cur = m->CurScreen();
  // The name check keeps a command from closing some other screen that has opened since.
  if (cur && cur->GetGameObject() && cur->GetGameObject()->Name() == "waiting") m->MoveScreenBack();
}

// ----------------------------------------------------------------------------- Net

void Net::Init(std::string url) {
  _instance = this;
  _deviceId = eng::DeviceId::Get();
  _url = std::move(url);
  if (_url.empty() && !g_noServerLogged) {
    g_noServerLogged = true;
    eng::Log::Warning("game server: no address in the server settings, no server requests");
  }
}

void Net::Awake() { Init(NetSettings::Get().BaseUrl()); }

void Net::OnDestroy() {
  // A component that has already been replaced by a newer Init must not clear its successor's
  // registration.
  if (_instance == this) _instance = nullptr;
}

bool Net::HasServer() { return _instance && !_url.empty(); }

const std::string& Net::DeviceId() {
  // Checked on each call, so an identifier set after Init is translated too. The result is stored
  // and returned by reference.
  if (_deviceId == "n/a") _deviceId = "webgl";
  return _deviceId;
}

std::string Net::Md5Sum(std::string_view text) { return Helper::Md5Sum(text); }

std::string Net::BuildAddress(std::string_view base, std::string_view req,
                              std::string_view deviceId, std::uint32_t timeStamp,
                              std::string_view getParams, const NetSettings& settings) {
  const std::string ts = std::to_string(timeStamp);
  std::string signedText;
  // The order is part of the protocol and differs from the order in the address. With word "W",
  // time 5, device "d", query "&a=1", number 7 and request "top100", the signed text is
  // "W5d&a=17top100", while the address ends in "top100&did=d&ts=5&a=1&token=" and the digest.
  signedText.append(settings.tokenWord)
      .append(ts)
      .append(deviceId)
      .append(getParams)
      .append(std::to_string(settings.tokenNumber))
      .append(req);
  std::string url;
  url.append(base).append(req).append("&did=").append(deviceId).append("&ts=").append(ts);
  url.append(getParams).append("&token=").append(Md5Sum(signedText));
  return url;
}

void Net::Request(std::string_view req, AnswerCallback onComplete, std::string_view getParams,
                  ErrorCallback onError, std::optional<std::string> postParams) {
  if (!HasServer()) {
    // Without a server (none configured, or no Net yet) a request fails at
    // once, so queued commands end instead of waiting forever.
    if (onError) onError();
    return;
  }
  // The device identifier is percent-encoded once here, and signed as sent.
  const std::string did = eng::UrlEncode(DeviceId());
  // The address comes from Init but the signing words from the current settings, so changing the
  // settings later alters the token and not the server. The string views are used up here, before
  // the routine starts, so callers may pass temporaries.
  std::string url =
      BuildAddress(_url, req, did, Helper::TimeStamp(), getParams, NetSettings::Get());
  RequestToUrl(std::move(url), std::move(onComplete), std::move(onError), std::move(postParams));
}

void Net::RequestToUrl(std::string url, AnswerCallback onComplete, ErrorCallback onError,
                       std::optional<std::string> postParams) {
  if (!_instance) {
    if (onError) onError();
    return;
  }
  // The routine takes its arguments by value because it runs on over later frames, after the
  // caller's own variables are gone.
  _instance->StartRoutine(_instance->RequestRoutine(std::move(url), std::move(onComplete),
                                                    std::move(onError), std::move(postParams)));
}

eng::Routine Net::RequestRoutine(std::string url, AnswerCallback onComplete, ErrorCallback onError,
                                 std::optional<std::string> postParams) {
  std::shared_ptr<eng::WebRequest> web;
  // The presence of a body decides, not its length: an empty string still makes a POST, which is
  // what NetPostCommand sends by default.
  if (postParams) {
    web = eng::WebRequest::Post(url, *postParams, "application/json");
    Helper::Log("POST: " + url + " [" + *postParams + "]");
  } else {
    web = eng::WebRequest::Get(url);
    Helper::Log("GET: " + url);
  }
  web->SetHeader("Accept-Encoding", "gzip");
  // The game's own 60 s rule decides; the transport's time-out stays behind it.
  web->SetTimeout(kTimeoutSeconds + 5.0);
  web->SetMaxBytes(kMaxAnswerBytes);
  web->Send();
  float wait = 0;
  while (!web->IsDone()) {
    if (wait > kTimeoutSeconds) {
      Helper::LogError("Request: " + url + "\nno answer in " +
                       std::to_string(static_cast<int>(kTimeoutSeconds)) + " s");
      web->Cancel();
      if (onError) onError();
      co_return;
    }
    // Unscaled time keeps the limit running when game time is slowed or paused.
    wait += eng::Time::UnscaledDeltaTime();
    co_await eng::WaitForNextFrame();
  }
  if (web->IsNetworkError()) {
    Helper::LogError("Request: " + url +
                     "\nnetwork error: " + eng::Log::Escaped(web->Error(), kLoggedAnswer));
    if (onError) onError();
    co_return;
  }
  if (web->ResponseCode() >= 400) {
    // Still decoded below (a refusal carries the server's clock), but said.
    Helper::LogWarning("game server refused a request (HTTP " +
                       std::to_string(web->ResponseCode()) + "): " + eng::Log::Escaped(url));
  }
  const bool gzip = web->ResponseHeader("CONTENT-ENCODING") == "gzip";
  // Everything after the transfer happens within this call, so the callbacks run before the
  // routine ends.
  LoadComplete(url, gzip, web->Bytes(), onComplete, onError);
}

void Net::LoadComplete(const std::string& url, bool gzip, const std::vector<std::uint8_t>& bytes,
                       const AnswerCallback& onComplete, const ErrorCallback& onError) {
  std::string text;
  if (gzip) {
    std::optional<std::string> inflated = UnzipBuffer::Inflate(bytes);
    // An empty body marked as gzip ends here with the error alone, unlike an empty plain body,
    // which also gets an empty answer below.
    if (!inflated) {
      if (onError) onError();
      return;
    }
    text = std::move(*inflated);
    Helper::Log("compressed");
  } else {
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  if (text.size() < kBigResponse) {
    Helper::Log("Request: " + url + "\nResponse: " + eng::Log::Escaped(text, kBigResponse));
  } else {
    Helper::Log("Request: " + url + "\nBig Response");
  }
  std::string error;
  eng::JSONNode answer = eng::JSONNode::Parse(text, &error);
  if (answer.IsNone()) {
    Helper::LogError("Request: " + url + "\nBad Answer: " + eng::Log::Escaped(text, kLoggedAnswer));
    if (onError) onError();
    // The error goes first, which settles a command without Repeat as failed. One with Repeat
    // starts its retry delay and is then completed by this empty object, with Success false, so it
    // is not sent again.
    if (text.empty() && onComplete) onComplete(eng::JSONNode::MakeObject());
    return;
  }
  if (!onComplete) return;
  const eng::JSONNode& data = answer.Get("data");
  if (data.IsObject()) {
    const std::int64_t tm = data.GetLong("tm", 0);
    // Set before the handler runs, so code in the handler works with the updated clock. A "tm" at
    // the top level is read by OnCompleteCmd instead, so only for commands.
    if (tm >= 1 && tm <= 0xffffffffLL) Helper::SetServerDelta(static_cast<std::uint32_t>(tm));
  }
  onComplete(answer);
}

// ----------------------------------------------------------------------------- queue

void Net::AddCommand(std::shared_ptr<NetCommand> cmd) {
  if (!cmd) return;
  NetCommand* sent = cmd.get();
  _commands.push_back(std::move(cmd));
  // Only a command that finds the queue empty is sent here; the others are sent by Update when
  // they reach the front.
  if (_commands.size() == 1) sent->SendRequest();
}

int Net::GetQueuePosOfCmd(const NetCommand* cmd) {
  for (std::size_t i = 0; i < _commands.size(); ++i)
    if (_commands[i].get() == cmd) return static_cast<int>(i);
  return -1;
}

void Net::Clear() { _commands.clear(); }

std::size_t Net::QueueSize() { return _commands.size(); }

void Net::Update() {
  if (_commands.empty()) return;
  // A second owner keeps the head alive after pop_front, which may drop the last other reference.
  std::shared_ptr<NetCommand> head = _commands.front();
  head->DoUpdate(eng::Time::UnscaledDeltaTime());
  // A head that failed breaks everything behind it, even if it also got an
  // (empty) answer: each command leaves the queue once, none silently.
  if (head->IsFailed()) {
    _commands.pop_front();
    std::deque<std::shared_ptr<NetCommand>> rest;
    // The queue is emptied before the loop because Break can change screens. A command added
    // meanwhile goes into the fresh queue and is sent, not broken with the rest.
    rest.swap(_commands);
    for (auto& c : rest) c->Break();
    return;
  }
  if (head->IsComplete()) {
    _commands.pop_front();
    // The next command starts in the same frame in which its predecessor leaves.
    if (!_commands.empty()) _commands.front()->SendRequest();
  }
}

void Net::ResetForTests() {
  // Afterwards HasServer is false until Init runs again, and the settings are read anew on their
  // next use.
  _instance = nullptr;
  _deviceId.clear();
  _url.clear();
  _commands.clear();
  UnzipBuffer::Reset();
  g_noServerLogged = false;
  NetSettings::Reset();
}

const eng::ResetEntry kNetReset{"net.queue", reset_layer::kNet, &Net::ResetForTests};

}  // namespace kelvo
