#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the
// renderer, SDL2_mixer sound and mouse, touch, keyboard and controller
// input, driving eng::World in fixed 1/60 s steps from the real clock.
#include <functional>
#include <memory>
#include <string>

namespace eng::desktop {

struct DesktopConfig {
  /// Window size in points; 0 (either): 1280×720, shrunk with its shape kept
  /// when the display it opens on has less room (see DefaultWindowSize).
  int width = 0, height = 0;
  bool fullscreen = false;
  int frames = -1;         ///< simulation steps to run in one Run; -1: until quit
  std::string screenshot;  ///< write a PNG of the last frame when `frames` ends
  std::string title = "Kelvo";
  /// Multisampling per pixel where the driver offers it (0: off).
  int samples = 4;
  /// Seconds on a steady clock (any origin); empty: the performance counter.
  /// Tests pass their own to drive the fixed steps faster than real time.
  std::function<double()> clock;
  /// Called in every step right after the window's events were read, with the
  /// number of the frame about to run: input scripts replay here.
  std::function<void(long long frame)> afterInput;
};

struct DesktopStats {
  long frames;      ///< frames shown
  long long steps;  ///< simulation steps (each kStepSeconds)
  long stalls;      ///< shown frames that hit kMaxStepsPerFrame and dropped the rest
  double seconds;
  double avgFps;
  double drawCallsPerFrame;
};

/// The window size used when none is asked for: 1280×720, or the largest size
/// of that shape within `usableW`×`usableH` (the display's room without its
/// panels) when that is smaller; 1280×720 when the room is unknown (0).
void DefaultWindowSize(int usableW, int usableH, int* w, int* h);

/// Every backend simulates in steps of this many seconds, so a seed and an
/// input script give the same run in the window and headless.
inline constexpr double kStepSeconds = 1.0 / 60;
/// Steps run before one shown frame at most; after a longer stall the rest of
/// the backlog is dropped (the game slows down instead of racing to catch up).
inline constexpr int kMaxStepsPerFrame = 5;

class DesktopBackend {
 public:
  DesktopBackend();
  ~DesktopBackend();
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  /// Opens the window and its devices and plugs into the frame (pollEvents,
  /// render, the audio device and the text measurer). False with a clear
  /// message in *error naming what is missing (display, GL 3.3, font); a
  /// missing audio device is only a warning (the game runs silent).
  bool Init(const DesktopConfig& cfg, std::string* error);
  /// Steps the simulation in fixed kStepSeconds steps as the clock advances and
  /// draws once per shown frame (honouring Time::TargetFrameRate), until the
  /// game or the window asks to quit, `frames` steps have run (in this call),
  /// or `stop` returns true after a step. The first frame of a call steps at once.
  void Run(const std::function<bool()>& stop = {});
  /// Draws the current state and writes it as a PNG; false (logged) on failure.
  bool SaveScreenshot(const std::string& pngPath);
  /// Unplugs from the frame and closes the window and devices.
  void Shutdown();
  /// Totals over every Run since Init.
  DesktopStats Stats() const;

  /// Whether sound is playing through a device (false: silent fallback).
  bool HasAudio() const;
  /// Samples per pixel of the window (0: no multisampling).
  int Samples() const;
  /// Whether texts use a CJK font (false: the bundled Latin font).
  bool HasCjkFont() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::desktop
