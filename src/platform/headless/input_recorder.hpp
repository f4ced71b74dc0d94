#pragma once
// Records what a player does in the window as an input script: the same text
// the headless backend replays, so a window run can be played again headless
// (or in the window) and end the same way.
#include <array>
#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/math.hpp"
#include "platform/headless/headless_backend.hpp"

namespace eng::headless {

class InputRecorder {
 public:
  InputRecorder();

  /// Compares the input state with the last call's and keeps the changes,
  /// stamped with `frame`. Call once per frame once the frame's input is
  /// complete (FrameHooks::recordInput; the frame number is the one about to
  /// run, as the script's). Pointer positions are written in canvas units, which are the
  /// pixels of the 1280×720 headless screen, so a replay lands on the same
  /// interface points whatever the window's size.
  void Capture(long long frame);

  const std::vector<ScriptEvent>& Events() const { return events_; }
  /// The recording in the input script's text form, one event per line.
  std::string Text() const;
  /// Writes Text() to `path`; false with a message when it cannot.
  bool Save(const std::string& path, std::string* error) const;

 private:
  void Add(long long frame, ScriptEvent e);

  std::vector<ScriptEvent> events_;
  std::array<float, static_cast<std::size_t>(Axis::Count)> axes_{};
  Vec2 pointer_;
  bool quit_ = false;
};

}  // namespace eng::headless
