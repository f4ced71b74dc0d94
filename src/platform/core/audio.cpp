/*
 * Keeps each source's playback as a state plus times on the unscaled clock, and passes changes on
 * to the sound device when one is installed. Whether a clip still plays, and how far it is, is
 * worked out from startAt_ when asked, so nothing has to run per frame. The state therefore stays
 * Playing after a clip has run out, until Stop or Pause changes it.
 */
#include "platform/core/audio.hpp"

#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"

namespace eng {

namespace {
// Null means no device; the clock alone then drives playback.
AudioDevice* gDevice = nullptr;
bool gPaused = false;
float gVolume = 1;
}  // namespace

void AudioDevice::Install(AudioDevice* d) { gDevice = d; }
AudioDevice* AudioDevice::Current() { return gDevice; }

bool AudioListener::Paused() { return gPaused; }
void AudioListener::SetPaused(bool p) { gPaused = p; }
float AudioListener::Volume() { return gVolume; }
void AudioListener::SetVolume(float v) { gVolume = v < 0 ? 0 : (v > 1 ? 1 : v); }
void AudioListener::Reset() {
  gPaused = false;
  gVolume = 1;
}

AudioSource::~AudioSource() {
  if (gDevice) gDevice->Forget(*this);
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (state_ != State::Stopped) Stop();
}

void AudioSource::PlayDelayed(float seconds) {
  if (!clip) return;
  state_ = State::Playing;
  // Overwriting the start time makes a second Play restart the clip from its beginning.
  startAt_ = Time::UnscaledTime() + (seconds > 0 ? seconds : 0);
  if (gDevice) gDevice->Play(*this, seconds);
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  if (gDevice) gDevice->Stop(*this);
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  pausedAt_ = Time::UnscaledTime();
  if (gDevice) gDevice->Pause(*this);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  // Shifts the start by the pause: started at 10, paused at 12, resumed at 15 gives 13, so the
  // position is still 2.
  startAt_ += Time::UnscaledTime() - pausedAt_;
  state_ = State::Playing;
  if (gDevice) gDevice->Resume(*this);
}

bool AudioSource::IsPlaying() const {
  if (state_ != State::Playing || !clip) return false;
  if (loop) return true;
  // A pending delay counts as playing; the clip ends after its length.
  return Time::UnscaledTime() < startAt_ + clip->length;
}

float AudioSource::PlaybackTime() const {
  if (state_ == State::Stopped || !clip) return 0;
  double now = state_ == State::Paused ? pausedAt_ : Time::UnscaledTime();
  double t = now - startAt_;
  // Negative while a delay is pending.
  if (t < 0) return 0;
  // Keeps the part within the current pass: 7.5 s into a 3 s clip gives 7.5 - 3 * 2 = 1.5.
  if (loop && clip->length > 0) t = t - clip->length * static_cast<long long>(t / clip->length);
  return static_cast<float>(t);
}

void AudioSource::SetMute(bool m) {
  if (mute_ == m) return;
  mute_ = m;
  if (gDevice) gDevice->VolumeChanged(*this);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (gDevice) gDevice->VolumeChanged(*this);
}

const ResetEntry kAudioReset{"engine.audio", reset_layer::kEngine, &AudioListener::Reset};

}  // namespace eng
