// TLS peers are verified: a server with a certificate nobody vouches for is refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/net/web_request.hpp"

namespace {

using eng::Net;
using eng::WebRequest;

// Accepts one connection on 127.0.0.1 and offers a freshly made self-signed
// certificate for "127.0.0.1"; answers 200 if the client completes the handshake.
class SelfSignedServer {
 public:
  /// Serves `connections` connections, one after another.
  bool Start(int connections = 1) {
    // Set before the thread starts, because the serving loop reads it without a lock.
    connections_ = connections;
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    // An early return leaves what was made so far in the members. The destructor can still release
    // it, since the OpenSSL free functions accept null.
    if (!key_ || !cert_) return false;
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from an hour ago to an hour from now, so the dates give the client no reason to refuse
    // it.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, together with signing by its own key below, is what makes the
    // certificate self-signed.
    X509_set_issuer_name(cert_, name);
    X509_set_pubkey(cert_, key_);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert_, cert_, nullptr, nullptr, 0);
    // A client connecting to an IP address looks for it among the subject alternative names. With
    // the entry present, trust is the one thing left to decide between the two tests.
    if (X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert_, san, -1);
      // X509_add_ext stores a copy, so this one is still ours to free.
      X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    if (X509_sign(cert_, key_, EVP_sha256()) <= 0) return false;
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_ || SSL_CTX_use_certificate(ctx_, cert_) != 1 ||
        SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
      return false;

    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets the kernel pick a free one, which getsockname reads back below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return false;
    port_ = ntohs(addr.sin_port);
    // The socket is already listening here, so a client may connect as soon as Start returns, even
    // before the thread runs.
    thread_ = std::thread([this] {
      for (int i = 0; i < connections_; ++i) ServeOne();
    });
    return true;
  }
  /// The certificate as a PEM bundle a client may trust.
  bool WriteCertificate(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert_) == 1;
    std::fclose(f);
    return ok;
  }
  ~SelfSignedServer() {
    // Joined first, since the thread uses the socket and the TLS context released below. The wait
    // ends even without clients, as ServeOne gives up on a missing one after five seconds.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  int Port() const { return port_; }
  bool HandshakeCompleted() const { return handshake_; }

 private:
  void ServeOne() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return;
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    // Keeps a client that connects and then stays silent from blocking the handshake or the read,
    // and with them the join in the destructor.
    timeval tv{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, client);
    // A client that rejects the certificate breaks off the handshake, and control then falls
    // through to the clean-up.
    if (SSL_accept(ssl) == 1) {
      handshake_ = true;
      // The request is read first: closing on an unread request resets the
      // connection before the client has the answer.
      std::string request;
      char buf[1024];
      // A blank line ends the headers, and a GET has no body after them. It may arrive split over
      // several reads, so the search covers the collected text.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      static const char kAnswer[] =
          "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      // The size less one leaves out the literal's closing NUL.
      SSL_write(ssl, kAnswer, sizeof(kAnswer) - 1);
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(client);
  }

  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  int connections_ = 1;
  // Atomic because the server thread writes it while the test's thread may read it.
  std::atomic<bool> handshake_{false};
  std::thread thread_;
};

TEST(NetTls, UntrustedCertificateIsRefused) {
  eng::Net::Reset();
  eng::Log::SetEcho(false);
  SelfSignedServer server;
  ASSERT_TRUE(server.Start());

  auto req = WebRequest::Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/");
  req->SetTimeout(5);
  req->Send();
  // One second longer than the request's own time-out, so a stalled request can still report its
  // failure before the loop gives up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (!req->IsDone() && std::chrono::steady_clock::now() < deadline) {
    Net::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(req->IsDone());
  EXPECT_TRUE(req->IsNetworkError());
  // The text must name the certificate; otherwise a refused connection or a time-out would pass as
  // well.
  EXPECT_NE(req->Error().find("certificate"), std::string::npos) << req->Error();
  EXPECT_NE(req->Text(), "ok");
  Net::Reset();
  eng::Log::SetEcho(true);
}

// Runs one GET to completion, polling as the frames would.
std::shared_ptr<WebRequest> Fetch(const std::string& url) {
  auto req = WebRequest::Get(url);
  req->SetTimeout(5);
  req->Send();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (!req->IsDone() && std::chrono::steady_clock::now() < deadline) {
    Net::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // May come back unfinished if the deadline passes, so callers check IsDone first.
  return req;
}

TEST(NetTls, TheCertificateBundleIsReadOnceForManyConnections) {
  eng::Net::Reset();
  eng::Log::SetEcho(false);
  constexpr int kRequests = 3;
  SelfSignedServer server;
  ASSERT_TRUE(server.Start(kRequests));
  // The process id keeps test runs going on at the same time from sharing the file.
  const std::string bundle =
      (std::filesystem::temp_directory_path() / ("kelvo-ca-" + std::to_string(::getpid()) + ".pem"))
          .string();
  ASSERT_TRUE(server.WriteCertificate(bundle));
  Net::SetCaBundle(bundle);
  // Non-blocking, so that reading an empty queue returns at once instead of hanging the test.
  const int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // Added after the file is written, so the opening done by WriteCertificate is not counted.
  ASSERT_GE(::inotify_add_watch(watch, bundle.c_str(), IN_OPEN), 0);

  int opens = 0;
  for (int i = 0; i < kRequests; ++i) {
    // The server closes each connection: every request makes a new TLS handshake.
    auto req = Fetch("https://127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(req->IsDone());
    EXPECT_FALSE(req->IsNetworkError()) << req->Error();
    EXPECT_EQ(req->Text(), "ok");
    // Read after each request: identical unread events are merged into one.
    alignas(inotify_event) char buf[4096];
    // One read may return several events of different lengths: each is the fixed header plus len
    // bytes of name. The outer loop stops when the queue is empty and read returns -1.
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + n;
           p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++opens;
  }
  ::close(watch);
  EXPECT_EQ(opens, 1) << "the bundle is read once, not per connection";
  std::filesystem::remove(bundle);
  Net::Reset();
  eng::Log::SetEcho(true);
}

}  // namespace
