#pragma once
// Sound through SDL2_mixer. The engine's AudioSource keeps the playing state
// on its own clock; this device mirrors every call to a mixer channel, starts
// delayed plays when their time comes and follows mute, volume and the
// listener's pause. Fixed tables: no allocation while playing.
#include <array>
#include <string>

#include "platform/core/audio.hpp"

namespace eng::desktop {

class MixerAudio : public AudioDevice {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kPending = 64;

  /// Opens the sound device; false with a message when there is none.
  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return open_; }
  /// Once per frame: delayed starts, listener pause and volume.
  void Tick();

  void Play(AudioSource& s, float delay) override;
  void Stop(AudioSource& s) override;
  void Pause(AudioSource& s) override;
  void Resume(AudioSource& s) override;
  void VolumeChanged(AudioSource& s) override;
  void Forget(AudioSource& s) override;

  /// Channels playing right now (for tests and the frame counters).
  int PlayingChannels() const;
  /// Mixer volume (0..128) of the channel playing `s`, -1 when none does.
  int ChannelVolume(const AudioSource& s) const;

 private:
  struct PendingPlay {
    AudioSource* source = nullptr;
    double startAt = 0;
    double pausedAt = -1;
  };
  void StartNow(AudioSource& s);
  int ChannelOf(const AudioSource& s) const;
  int Volume(const AudioSource& s) const;

  bool open_ = false;
  std::array<AudioSource*, kChannels> owner_{};
  std::array<PendingPlay, kPending> pending_{};
  bool listenerPaused_ = false;
  float listenerVolume_ = 1;
  bool warnedFull_ = false;
};

}  // namespace eng::desktop
