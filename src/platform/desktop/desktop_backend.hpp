#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, the
// renderer, SDL2_mixer sound and mouse, touch, keyboard and controller
// input, driving eng::World in real time.
#include <memory>
#include <string>

namespace eng::desktop {

struct DesktopConfig {
  int width = 1280, height = 720;
  bool fullscreen = false;
  int frames = -1;         ///< frames to run; -1: until quit
  std::string screenshot;  ///< write a PNG of the last frame when `frames` ends
  std::string title = "Kelvo";
};

struct DesktopStats {
  long frames;
  double seconds;
  double avgFps;
  double drawCallsPerFrame;
};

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
  /// Runs frames with real deltas, honouring Time::TargetFrameRate, until the
  /// game or the window asks to quit or `frames` have run (in this call).
  void Run();
  /// Draws the current state and writes it as a PNG; false (logged) on failure.
  bool SaveScreenshot(const std::string& pngPath);
  /// Unplugs from the frame and closes the window and devices.
  void Shutdown();
  /// Totals over every Run since Init.
  DesktopStats Stats() const;

  /// Whether sound is playing through a device (false: silent fallback).
  bool HasAudio() const;
  /// Whether texts use a CJK font (false: the bundled Latin font).
  bool HasCjkFont() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::desktop
