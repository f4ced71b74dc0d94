/*
 * Backends' reports become held states plus one-frame down and up edges in one shared state, so
 * BeginFrame must run before a frame's Set calls, or it wipes their edges.
 */
#include "platform/core/input.hpp"

#include "platform/core/state_registry.hpp"

namespace eng {

InputState Input::s_;

void Input::BeginFrame() {
  s_.down.fill(false);
  s_.up.fill(false);
  s_.pointerDown = s_.pointerUp = false;
  s_.pausedEvent = s_.resumedEvent = false;
}

void Input::SetKey(Key k, bool held) {
  auto i = Idx(k);
  // Only a change against the stored state makes an edge, so repeated reports add none, while a
  // press and release within one frame leave both down and up set.
  if (held && !s_.held[i]) s_.down[i] = true;
  if (!held && s_.held[i]) s_.up[i] = true;
  s_.held[i] = held;
}

void Input::SetPointer(Vec2 pos, bool held) {
  s_.pointer = pos;
  if (held && !s_.pointerHeld) s_.pointerDown = true;
  if (!held && s_.pointerHeld) s_.pointerUp = true;
  s_.pointerHeld = held;
}

void Input::SetTouches(const Touch* touches, int count) {
  if (count > kMaxTouches) count = kMaxTouches;
  if (count < 0) count = 0;
  for (int i = 0; i < count; ++i) s_.touches[static_cast<std::size_t>(i)] = touches[i];
  s_.touchCount = count;
}

void Input::NotifyPause(bool paused) {
  if (paused)
    s_.pausedEvent = true;
  else
    s_.resumedEvent = true;
}

void Input::Reset() { s_ = InputState{}; }

const ResetEntry kInputReset{"engine.input", reset_layer::kEngine, &Input::Reset};

}  // namespace eng
