#pragma once
// Audio sources. Playback state runs on the engine's clock (unscaled time),
// so IsPlaying follows clip lengths with and without a sound device; a
// backend that has a device mirrors the same calls to real voices.
#include <memory>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"

namespace eng {

class AudioSource;

/// Implemented by a backend with a sound device.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(AudioSource& s, float delay) = 0;
  virtual void Stop(AudioSource& s) = 0;
  virtual void Pause(AudioSource& s) = 0;
  virtual void Resume(AudioSource& s) = 0;
  virtual void VolumeChanged(AudioSource& s) = 0;
  virtual void Forget(AudioSource& s) = 0;  ///< the source is going away
  static void Install(AudioDevice* d);
  static AudioDevice* Current();
};

class AudioSource : public ComponentT<AudioSource> {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  static auto Fields() {
    return std::tuple{Field("clip", &AudioSource::clip), Field("loop", &AudioSource::loop),
                      Field("playOnAwake", &AudioSource::playOnAwake),
                      Field("volume", &AudioSource::volume), Field("mute", &AudioSource::mute_)};
  }
  ~AudioSource() override;

  void Play() { PlayDelayed(0); }
  void PlayDelayed(float seconds);
  void Stop();
  void Pause();
  void UnPause();
  /// True from Play (including a pending delay) until a non-looping clip ends.
  bool IsPlaying() const;
  bool IsPaused() const { return state_ == State::Paused; }
  bool Mute() const { return mute_; }
  void SetMute(bool m);
  void SetVolume(float v);
  /// Seconds into the clip.
  float PlaybackTime() const;

  void Awake() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  State state_ = State::Stopped;
  double startAt_ = 0;  // unscaled time the clip (re)started, after any delay
  double pausedAt_ = 0;
  bool mute_ = false;
};

/// Global listener state: pausing or silencing every source at once.
class AudioListener {
 public:
  static bool Paused();
  static void SetPaused(bool p);
  static float Volume();
  static void SetVolume(float v);
  static void Reset();
};

}  // namespace eng
