#pragma once
// A fresh process state and data folder per test, the folder removed afterwards, with the log
// captured (and kept off the console) so tests can assert on errors.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/prefs.hpp"

// Makes every write past `limit` bytes fail with EFBIG, even for root (who
// ignores file permissions), for the lifetime of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_{};
};

class TempDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    eng::DataFolder::SetPath(dir);
    eng::StateRegistry::ResetAll();
    eng::Log::SetEcho(false);
    eng::Log::StartCapture();
  }
  void TearDown() override {
    eng::StateRegistry::ResetAll();
    eng::DataFolder::Reset();
    eng::Log::Reset();
    eng::Log::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void Spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
  }
  static int Errors(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }
  // Names in the folder other than `keep` (leftover temporary files).
  int StrayFiles(std::initializer_list<std::string> keep) const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      bool known = false;
      for (const auto& k : keep) known = known || e.path().filename() == k;
      if (!known) ++n;
    }
    return n;
  }

  std::filesystem::path dir;
};
