#include "platform/headless/input_recorder.hpp"

#include <fstream>

#include "platform/ui/layout.hpp"

namespace eng::headless {

InputRecorder::InputRecorder() {
  // A long session fits without the list growing during play.
  events_.reserve(4096);
}

void InputRecorder::Add(long long frame, ScriptEvent e) {
  e.frame = frame;
  events_.push_back(e);
}

void InputRecorder::Capture(long long frame) {
  // Keys by their edges, so a press and release inside one frame is kept too.
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const auto k = static_cast<Key>(i);
    if (k == Key::None) continue;
    const bool down = Input::GetKeyDown(k), up = Input::GetKeyUp(k);
    if (!down && !up) continue;
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Key;
    e.key = k;
    // Held now: any release came first. Released now: the press came first.
    const bool held = Input::GetKey(k);
    e.held = !held;
    if (down && up) Add(frame, e);
    e.held = held;
    Add(frame, e);
  }

  const Vec2 at = UILayout::ScreenToCanvas(Input::PointerPosition());
  ScriptEvent p;
  p.kind = ScriptEvent::Kind::Pointer;
  p.pos = at;
  if (Input::PointerDown() || Input::PointerUp()) {
    const bool held = Input::PointerHeld();
    p.held = !held;
    if (Input::PointerDown() && Input::PointerUp()) Add(frame, p);
    p.held = held;
    Add(frame, p);
  } else if (Input::PointerHeld() && (at.x != pointer_.x || at.y != pointer_.y)) {
    // Moves only count while the button is held; a hover changes nothing.
    p.kind = ScriptEvent::Kind::PointerMove;
    Add(frame, p);
  }
  pointer_ = at;

  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const auto a = static_cast<Axis>(i);
    const float v = Input::GetAxis(a);
    if (v == axes_[i]) continue;
    axes_[i] = v;
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Axis;
    e.axis = a;
    e.value = v;
    Add(frame, e);
  }

  auto plain = [&](ScriptEvent::Kind kind) {
    ScriptEvent e;
    e.kind = kind;
    Add(frame, e);
  };
  if (Input::PausedThisFrame()) plain(ScriptEvent::Kind::Pause);
  if (Input::ResumedThisFrame()) plain(ScriptEvent::Kind::Resume);
  if (Input::QuitRequested() && !quit_) {
    quit_ = true;
    plain(ScriptEvent::Kind::Quit);
  }
}

std::string InputRecorder::Text() const {
  std::string out = "# recorded in the window; replay with --script\n";
  for (const ScriptEvent& e : events_) out += InputScript::Format(e) + "\n";
  return out;
}

bool InputRecorder::Save(const std::string& path, std::string* error) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << Text();
  f.flush();
  if (!f) {
    if (error) *error = "cannot write the input recording " + path;
    return false;
  }
  return true;
}

}  // namespace eng::headless
