#pragma once
// Input state for the current frame: keys, the primary pointer, touches,
// controller axes, and application pause/resume. Backends write it once at
// the top of each frame; game code reads it. Fixed arrays, no allocation.
#include <array>
#include <cstdint>

#include "platform/core/math.hpp"

namespace eng {

enum class Key : std::uint8_t {
  None,
  Left,
  Right,
  Up,
  Down,
  LeftControl,
  Space,
  Escape,
  Return,
  F11,
  P,
  // Controller buttons reported as keys.
  PadA,
  PadB,
  PadX,
  PadY,
  PadStart,
  PadBack,
  Count
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position;  ///< screen pixels, origin lower-left
  TouchPhase phase = TouchPhase::Began;
};

enum class Axis : std::uint8_t { Horizontal, Vertical, Count };

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

struct InputState {
  std::array<bool, kKeyCount> held{}, down{}, up{};
  Vec2 pointer;
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  std::array<Touch, 10> touches{};
  int touchCount = 0;
  std::array<float, static_cast<std::size_t>(Axis::Count)> axes{};
  bool pausedEvent = false, resumedEvent = false, quit = false;
  Vec2 screen{1280, 720};
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;

  static bool GetKey(Key k) { return s_.held[Idx(k)]; }
  static bool GetKeyDown(Key k) { return s_.down[Idx(k)]; }
  static bool GetKeyUp(Key k) { return s_.up[Idx(k)]; }
  /// The back key (Escape on the desktop).
  static bool BackHeld() { return GetKey(Key::Escape); }

  /// Primary pointer (mouse or first touch), screen pixels, origin lower-left.
  static Vec2 PointerPosition() { return s_.pointer; }
  static bool PointerHeld() { return s_.pointerHeld; }
  static bool PointerDown() { return s_.pointerDown; }
  static bool PointerUp() { return s_.pointerUp; }

  static int TouchCount() { return s_.touchCount; }
  static const Touch& GetTouch(int i) { return s_.touches[static_cast<std::size_t>(i)]; }

  /// Controller stick, -1..1 (0 without a controller).
  static float GetAxis(Axis a) { return s_.axes[static_cast<std::size_t>(a)]; }

  /// Application focus changes seen this frame.
  static bool PausedThisFrame() { return s_.pausedEvent; }
  static bool ResumedThisFrame() { return s_.resumedEvent; }
  static bool QuitRequested() { return s_.quit; }
  static void RequestQuit() { s_.quit = true; }

  static Vec2 ScreenSize() { return s_.screen; }

  // --- written by backends -------------------------------------------
  /// Clears the per-frame edges; held states stay.
  static void BeginFrame();
  static void SetKey(Key k, bool held);
  static void SetPointer(Vec2 pos, bool held);
  static void SetTouches(const Touch* touches, int count);
  static void SetAxis(Axis a, float v) { s_.axes[static_cast<std::size_t>(a)] = v; }
  static void NotifyPause(bool paused);
  static void SetScreenSize(Vec2 size) { s_.screen = size; }
  static void Reset();

 private:
  static constexpr std::size_t Idx(Key k) { return static_cast<std::size_t>(k); }
  static InputState s_;
};

}  // namespace eng
