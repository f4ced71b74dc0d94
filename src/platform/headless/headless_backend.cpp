/*
 * Runs the engine at a fixed delta and supplies its input. The setters and the script only record
 * what is wanted in one static State; PollEvents, hooked into the world by Install, writes it to
 * Input in each frame. The script goes first, then the live values, then pause, and the touch last
 * because it is derived from the resulting pointer.
 */
#include "platform/headless/headless_backend.hpp"

#include <array>
#include <chrono>

#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace eng::headless {
namespace {

struct Live {
  // Held states the driver wants; applied after the script each frame so a
  // test can act on top of a recorded run.
  std::array<bool, kKeyCount> keys{};
  // Marks the keys the driver has set. Without it the false defaults in `keys` would overwrite
  // scripted keys in every frame. A mark stays until Install or Reset, so from then on the live
  // value wins over the script for that key.
  std::array<bool, kKeyCount> keysTouched{};
  bool pointerTouched = false;
  Vec2 pointer;
  bool pointerHeld = false;
  std::array<float, static_cast<std::size_t>(Axis::Count)> axes{};
  std::array<bool, static_cast<std::size_t>(Axis::Count)> axesTouched{};
  // A single slot: a second request before the next poll replaces the first.
  int pauseQueued = 0;  // +1 pause, -1 resume
};

struct State {
  double dt = 1.0 / 60;
  InputScript script;
  Live live;
  bool installed = false;
};

State& S() {
  static State s;
  return s;
}

void PollEvents() {
  auto& s = S();
  // Time::FrameCount is the number of the frame about to run.
  s.script.Apply(Time::FrameCount());
  auto& l = s.live;
  for (std::size_t i = 0; i < kKeyCount; ++i)
    if (l.keysTouched[i]) Input::SetKey(static_cast<Key>(i), l.keys[i]);
  if (l.pointerTouched) Input::SetPointer(l.pointer, l.pointerHeld);
  for (std::size_t i = 0; i < l.axes.size(); ++i)
    if (l.axesTouched[i]) Input::SetAxis(static_cast<Axis>(i), l.axes[i]);
  // Sent once and cleared, unlike the held states above, which are written again each frame.
  if (l.pauseQueued) {
    Input::NotifyPause(l.pauseQueued > 0);
    l.pauseQueued = 0;
  }
  // The primary pointer doubles as the first touch, as on a phone.
  if (Input::PointerHeld() || Input::PointerUp()) {
    Touch t;
    t.id = 0;
    t.position = Input::PointerPosition();
    // A press held for three frames and then let go reads Began, Moved, Moved, Ended; a pointer
    // held still also reports Moved.
    t.phase = Input::PointerDown() ? TouchPhase::Began
              : Input::PointerUp() ? TouchPhase::Ended
                                   : TouchPhase::Moved;
    Input::SetTouches(&t, 1);
  } else {
    Input::SetTouches(nullptr, 0);
  }
}

}  // namespace

void HeadlessBackend::Install(double fixedDelta) {
  auto& s = S();
  // A zero or negative delta falls back to 1/60.
  s.dt = fixedDelta > 0 ? fixedDelta : 1.0 / 60;
  s.live = Live{};
  s.script.Clear();
  s.installed = true;
  World::Hooks().pollEvents = PollEvents;
  World::Hooks().render = nullptr;
}

// Only unhooks the polling; script, live input and delta stay until Reset or the next Install.
void HeadlessBackend::Uninstall() {
  S().installed = false;
  World::Hooks().pollEvents = nullptr;
}

void HeadlessBackend::Reset() {
  Uninstall();
  S() = State{};
}

double HeadlessBackend::FixedDelta() { return S().dt; }
InputScript& HeadlessBackend::Script() { return S().script; }

void HeadlessBackend::SetKey(Key k, bool held) {
  auto i = static_cast<std::size_t>(k);
  S().live.keys[i] = held;
  S().live.keysTouched[i] = true;
}

void HeadlessBackend::SetPointer(Vec2 screen, bool held) {
  auto& l = S().live;
  l.pointer = screen;
  l.pointerHeld = held;
  l.pointerTouched = true;
}

void HeadlessBackend::SetAxis(Axis a, float v) {
  auto i = static_cast<std::size_t>(a);
  S().live.axes[i] = v;
  S().live.axesTouched[i] = true;
}

void HeadlessBackend::QueuePause(bool paused) { S().live.pauseQueued = paused ? 1 : -1; }

void HeadlessBackend::Step() { World::Step(S().dt); }

RunStats HeadlessBackend::Run(long long maxFrames, const std::function<bool()>& stop) {
  RunStats st;
  auto t0 = std::chrono::steady_clock::now();
  // A limit of 0 runs nothing. The frame that asks to quit or satisfies `stop` is still counted.
  while (maxFrames < 0 || st.frames < maxFrames) {
    Step();
    ++st.frames;
    if (Input::QuitRequested()) break;
    if (stop && stop()) break;
  }
  // Engine time, not elapsed time: 600 frames at 1/60 give 10 seconds however fast they ran.
  st.simulatedSeconds = static_cast<double>(st.frames) * S().dt;
  st.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return st;
}

const ResetEntry kHeadlessReset{"backend.headless", reset_layer::kBackend, &HeadlessBackend::Reset};

}  // namespace eng::headless
