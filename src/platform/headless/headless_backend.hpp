#pragma once
// The headless backend: runs frames with a fixed delta as fast as the machine
// allows (it never sleeps), feeds scripted and driven input into the engine's
// input state, and draws nothing. Audio needs no device: sources follow their
// clip lengths on the engine clock.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/math.hpp"

namespace eng::headless {

/// One change of input, applied at the top of the frame it names.
struct ScriptEvent {
  enum class Kind { Key, Pointer, PointerMove, Axis, Click, Pause, Resume, Quit };
  long long frame = 0;
  Kind kind = Kind::Key;
  Key key = Key::None;
  bool held = false;  ///< key or pointer held after the event
  Vec2 pos;           ///< pointer position, window pixels, origin lower-left
  Axis axis = Axis::Horizontal;
  float value = 0;
  std::string target;  ///< a click's button name
};

/// Finds where a click on the button `name` lands: its centre in canvas
/// units, or false with a message that says what is on screen instead. The
/// game supplies it; the engine knows no screens.
using ClickTargetFinder =
    std::function<bool(std::string_view name, Vec2& canvas, std::string& why)>;

/// Input recorded as frame-stamped events; replaying it gives the same run.
///
/// Text form, one event per line ('#' starts a comment):
///   120 key Left down        (keys: Left Right Up Down LeftControl Space Escape Return P
///   180 key Left up           PadA PadB PadX PadY PadStart PadBack)
///   200 pointer 640 360 down  (then "move" and "up")
///   210 axis h -0.5           (h or v, -1..1)
///   240 click btn_play        (press at the centre of the named button, release next frame)
///   300 pause / 330 resume / 900 quit
class InputScript {
 public:
  void Add(const ScriptEvent& e);
  /// Adds the events of `text`; false with a message naming the line on a bad line
  /// (the events before it are kept).
  bool Parse(std::string_view text, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);
  /// One event as a line of the text form (no newline); Parse reads it back
  /// to the same event.
  static std::string Format(const ScriptEvent& e);
  /// Applies every event stamped with `frame` or earlier that was not applied yet.
  void Apply(long long frame);
  void Clear();
  std::size_t Size() const { return events_.size(); }
  bool Finished() const { return next_ >= events_.size(); }
  /// Clicks that found no button to press (each logged as an error).
  int FailedClicks() const { return failedClicks_; }

  /// Where clicks land; without one every click fails.
  static void SetClickTargetFinder(ClickTargetFinder finder);

 private:
  void ApplyClick(const ScriptEvent& e, long long frame);
  std::vector<ScriptEvent> events_;  // kept sorted by frame, stable
  std::size_t next_ = 0;
  int failedClicks_ = 0;
};

/// Counters of a headless run.
struct RunStats {
  long long frames = 0;
  double simulatedSeconds = 0;
  double wallSeconds = 0;
};

class HeadlessBackend {
 public:
  /// Plugs the backend into the frame (input polling; no drawing) with a fixed
  /// delta in seconds (1/60 by default).
  static void Install(double fixedDelta = 1.0 / 60);
  static void Uninstall();
  /// Uninstalls and forgets the script, the live input and the delta.
  static void Reset();
  static double FixedDelta();

  static InputScript& Script();

  /// Live input for the next frames (the scenario driver and the autopilot use it).
  static void SetKey(Key k, bool held);
  static void SetPointer(Vec2 screen, bool held);
  static void SetAxis(Axis a, float v);
  static void QueuePause(bool paused);

  /// One frame.
  static void Step();
  /// Runs frames until `maxFrames` have run (negative: no limit), the game asks
  /// to quit, or `stop` returns true after a frame.
  static RunStats Run(long long maxFrames, const std::function<bool()>& stop = {});
};

}  // namespace eng::headless
