#pragma once
// Frame time. Set by the world once per frame; read anywhere.
namespace eng {

class Time {
 public:
  /// Scaled seconds of the current frame (TimeScale × unscaled delta).
  static float DeltaTime() { return delta_; }
  static float UnscaledDeltaTime() { return unscaledDelta_; }
  /// Scaled seconds since start-up.
  static double TimeSinceStart() { return time_; }
  static double UnscaledTime() { return unscaledTime_; }
  static long long FrameCount() { return frame_; }
  /// 1 is normal speed, 0 freezes scaled time (routines waiting for seconds wait).
  static float TimeScale() { return scale_; }
  static void SetTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  /// Frames per second the backend aims for; 0 or less means as fast as possible.
  static int TargetFrameRate() { return targetFps_; }
  static void SetTargetFrameRate(int fps) { targetFps_ = fps; }

  static void Reset();
  /// Called by the world at the start of each frame.
  static void Advance(double unscaledDelta);

 private:
  static inline float delta_ = 0;
  static inline float unscaledDelta_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline long long frame_ = 0;
  static inline float scale_ = 1;
  static inline int targetFps_ = -1;
};

}  // namespace eng
