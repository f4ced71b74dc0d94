/*
 * Turns a text script of timed input into events and feeds them to Input frame by frame. Parse
 * cuts the text into lines and hands each event to Add, which keeps the pending part of the list
 * sorted by frame; Apply then walks that list with the cursor next_ and sets the input state. A
 * click is resolved at the moment it is applied, through a finder that has to be installed first,
 * and puts its own release back into the list. Format goes the other way and writes one event in
 * the syntax Parse reads.
 */
#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/ui/layout.hpp"

namespace eng::headless {
namespace {

// One finder serves every InputScript in the process. The function-local static is built on first
// use, so it is ready even when a finder is installed during static initialisation.
ClickTargetFinder& Finder() {
  static ClickTargetFinder f;
  return f;
}

// Read in both directions: Parse finds the key by name, Format the name by key. Names match
// exactly, case included, so "space" is refused.
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"LeftControl", Key::LeftControl},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Return", Key::Return},
    {"F11", Key::F11},
    {"P", Key::P},
    {"PadA", Key::PadA},
    {"PadB", Key::PadB},
    {"PadX", Key::PadX},
    {"PadY", Key::PadY},
    {"PadStart", Key::PadStart},
    {"PadBack", Key::PadBack},
};

std::string_view NameOfKey(Key k) {
  for (auto& [name, key] : kKeyNames)
    if (key == k) return name;
  return {};
}

// Shortest text that reads back as the same float.
std::string FloatText(float v) {
  char buf[32];
  // Without a precision to_chars picks the shortest form: 0.1f gives "0.1", not "0.100000001".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool KeyFromName(std::string_view n, Key& out) {
  for (auto& [name, k] : kKeyNames)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

// The whole word has to be the number: for "12px" from_chars stops at the 'p', r.ptr falls short
// of the end and the word is refused.
bool ToNumber(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool ToFrame(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // "-1" is a valid long long, so the sign needs its own check.
  return r.ec == std::errc{} && r.ptr == s.data() + s.size() && out >= 0;
}

}  // namespace

// The search starts at next_, so events already applied stay where they are and an event for a
// past frame still lands among the pending ones. With 3, 5 and 8 pending, a new 5 goes just before
// the 8.
void InputScript::Add(const ScriptEvent& e) {
  // Keep the order of events that share a frame: they apply as written.
  auto at =
      std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), e.frame,
                       [](long long f, const ScriptEvent& x) { return f < x.frame; });
  events_.insert(at, e);
}

bool InputScript::Parse(std::string_view text, std::string* error) {
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    // Splitting on white space also drops the '\r' that a Windows line ending leaves behind
    // getline.
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    ScriptEvent e;
    if (!ToFrame(w[0], e.frame)) return fail("expected a frame number, got \"" + w[0] + "\"");
    if (w.size() < 2) return fail("missing event kind");
    const std::string& kind = w[1];
    if (kind == "key") {
      if (w.size() != 4 || !KeyFromName(w[2], e.key) || (w[3] != "down" && w[3] != "up"))
        return fail("expected \"key NAME down|up\"");
      e.kind = ScriptEvent::Kind::Key;
      e.held = w[3] == "down";
    } else if (kind == "pointer") {
      if (w.size() != 5 || !ToNumber(w[2], e.pos.x) || !ToNumber(w[3], e.pos.y) ||
          (w[4] != "down" && w[4] != "move" && w[4] != "up"))
        return fail("expected \"pointer X Y down|move|up\"");
      e.kind = w[4] == "move" ? ScriptEvent::Kind::PointerMove : ScriptEvent::Kind::Pointer;
      e.held = w[4] == "down";
    } else if (kind == "axis") {
      if (w.size() != 4 || (w[2] != "h" && w[2] != "v") || !ToNumber(w[3], e.value))
        return fail("expected \"axis h|v VALUE\"");
      e.kind = ScriptEvent::Kind::Axis;
      e.axis = w[2] == "h" ? Axis::Horizontal : Axis::Vertical;
      // A value out of range is pulled in, not refused: "axis h 1.7" counts as 1.
      e.value = std::clamp(e.value, -1.0f, 1.0f);
    } else if (kind == "click") {
      if (w.size() != 3) return fail("expected \"click NAME\"");
      e.kind = ScriptEvent::Kind::Click;
      e.target = w[2];
    } else if (kind == "pause" || kind == "resume" || kind == "quit") {
      if (w.size() != 2) return fail("unexpected words after \"" + kind + "\"");
      e.kind = kind == "pause"    ? ScriptEvent::Kind::Pause
               : kind == "resume" ? ScriptEvent::Kind::Resume
                                  : ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown event \"" + kind + "\"");
    }
    Add(e);
  }
  return true;
}

bool InputScript::LoadFile(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read input script " + path;
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), error);
}

std::string InputScript::Format(const ScriptEvent& e) {
  std::string line = std::to_string(e.frame) + " ";
  switch (e.kind) {
    case ScriptEvent::Kind::Key:
      line += "key " + std::string(NameOfKey(e.key)) + (e.held ? " down" : " up");
      break;
    case ScriptEvent::Kind::Pointer:
    case ScriptEvent::Kind::PointerMove:
      line += "pointer " + FloatText(e.pos.x) + " " + FloatText(e.pos.y) +
              (e.kind == ScriptEvent::Kind::PointerMove ? " move"
               : e.held                                 ? " down"
                                                        : " up");
      break;
    case ScriptEvent::Kind::Axis:
      line +=
          std::string("axis ") + (e.axis == Axis::Horizontal ? "h " : "v ") + FloatText(e.value);
      break;
    case ScriptEvent::Kind::Click:
      line += "click " + e.target;
      break;
    case ScriptEvent::Kind::Pause:
      line += "pause";
      break;
    case ScriptEvent::Kind::Resume:
      line += "resume";
      break;
    case ScriptEvent::Kind::Quit:
      line += "quit";
      break;
  }
  return line;
}

void InputScript::SetClickTargetFinder(ClickTargetFinder finder) { Finder() = std::move(finder); }

void InputScript::ApplyClick(const ScriptEvent& e, long long frame) {
  Vec2 canvas;
  std::string why = "no click target finder is installed";
  if (!Finder() || !Finder()(e.target, canvas, why)) {
    // A click that finds no target is counted and logged, and the script goes on. Without a finder
    // the second test is skipped, so `why` still holds its first text.
    ++failedClicks_;
    Log::Error("input script frame " + std::to_string(frame) + ": click " + e.target + ": " + why);
    return;
  }
  const Vec2 at = UILayout::CanvasToScreen(canvas);
  Input::SetPointer(at, true);
  // The release comes in the next frame, on the same spot.
  ScriptEvent up;
  // Counted from the frame being run, not from e.frame: a click meant for frame 10 but applied in
  // 12 is released in 13. That lies beyond the current frame, so the loop in Apply leaves it for
  // the next call.
  up.frame = frame + 1;
  up.kind = ScriptEvent::Kind::Pointer;
  up.pos = at;
  up.held = false;
  Add(up);
}

void InputScript::Apply(long long frame) {
  // Events of skipped frames are applied late, not lost: Apply(5) after Apply(2) also takes those
  // of 3 and 4. The cursor does not go back, so frames have to be passed in rising order.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    // A copy: a click adds its release to the list.
    const ScriptEvent e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Key:
        Input::SetKey(e.key, e.held);
        break;
      case ScriptEvent::Kind::Pointer:
        Input::SetPointer(e.pos, e.held);
        break;
      // A move keeps the button as the last event left it.
      case ScriptEvent::Kind::PointerMove:
        Input::SetPointer(e.pos, Input::PointerHeld());
        break;
      case ScriptEvent::Kind::Axis:
        Input::SetAxis(e.axis, e.value);
        break;
      case ScriptEvent::Kind::Click:
        ApplyClick(e, frame);
        break;
      case ScriptEvent::Kind::Pause:
        Input::NotifyPause(true);
        break;
      case ScriptEvent::Kind::Resume:
        Input::NotifyPause(false);
        break;
      case ScriptEvent::Kind::Quit:
        Input::RequestQuit();
        break;
    }
  }
}

// The click target finder stays installed; it does not belong to one script.
void InputScript::Clear() {
  events_.clear();
  next_ = 0;
  failedClicks_ = 0;
}

}  // namespace eng::headless
