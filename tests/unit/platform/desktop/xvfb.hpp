#pragma once
// A private X server for window tests: starts Xvfb on a free display (it
// picks the number itself and reports it on a pipe), points DISPLAY at it
// and stops it again. Tests skip when Xvfb is not installed.
//
//   kelvo_test::XvfbSession x;
//   if (!x.Start(&why)) GTEST_SKIP() << why;
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kelvo_test {

class XvfbSession {
 public:
  XvfbSession() = default;
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;
  ~XvfbSession() { Stop(); }

  /// Starts the server with one screen of `geometry` (WxHxDepth); false with
  /// the reason when Xvfb is missing or does not come up within 10 s.
  bool Start(std::string* why, const char* geometry = "1280x720x24") {
    std::string exe = Find("Xvfb");
    if (exe.empty()) return Fail(why, "Xvfb is not installed");
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "pipe failed");
    const pid_t parent = getpid();
    const long maxFd = std::min(sysconf(_SC_OPEN_MAX), 65536L);
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return Fail(why, "fork failed");
    }
    if (pid_ == 0) {
      // The server goes with the test process, however that ends, and keeps
      // none of its files: a server left behind holding a lock or a pipe of
      // whatever ran the tests would stall that for good.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      for (int f = 3; f < maxFd; ++f)
        if (f != fds[1]) close(f);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      std::string fd = std::to_string(fds[1]);
      execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry, "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return Fail(why, "Xvfb did not report a display");
    }
    display_ = ":" + number;
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old, hadDisplay_ = true;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
      if (hadDisplay_)
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
      else
        unsetenv("DISPLAY");
    }
  }

  const std::string& Display() const { return display_; }

 private:
  static bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
  }
  static std::string Find(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string cand = dirs.substr(start, end - start) + "/" + name;
      if (access(cand.c_str(), X_OK) == 0) return cand;
      start = end + 1;
    }
    return {};
  }

  pid_t pid_ = -1;
  std::string display_, oldDisplay_;
  bool hadDisplay_ = false;
};

}  // namespace kelvo_test
