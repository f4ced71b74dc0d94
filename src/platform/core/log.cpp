#include "platform/core/log.hpp"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
  bool info = true;
  bool echo = true;
  bool capture = false;
  std::vector<Log::Entry> captured;
};
LogState& S() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = S();
  if (level == LogLevel::Info && !s.info) return;
  if (s.capture) s.captured.push_back({level, std::string(text)});
  if (s.echo) {
    static const char* kTags[] = {"[info] ", "[warn] ", "[error] "};
    std::fprintf(stderr, "%s%.*s\n", kTags[static_cast<int>(level)], static_cast<int>(text.size()),
                 text.data());
  }
}

bool Log::InfoEnabled() { return S().info; }
void Log::SetInfoEnabled(bool on) { S().info = on; }
void Log::SetEcho(bool on) { S().echo = on; }
void Log::StartCapture() { S().capture = true; }
void Log::StopCapture() { S().capture = false; }
const std::vector<Log::Entry>& Log::Captured() { return S().captured; }
void Log::ClearCaptured() { S().captured.clear(); }

int Log::CountContaining(LogLevel level, std::string_view part) {
  int n = 0;
  for (const auto& e : S().captured)
    if (e.level == level && e.text.find(part) != std::string::npos) ++n;
  return n;
}

void Log::Reset() {
  auto& s = S();
  s.info = true;
  s.capture = false;
  s.captured.clear();
}

}  // namespace eng
