/*
 * Plays AudioSource clips on SDL2_mixer channels and keeps two tables: which source last got each
 * channel, and which sources wait for a delayed start. Play first clears the source from both
 * tables, so a source holds at most one place across them. Tick starts the delayed sounds and
 * carries the listener's volume and pause to the channels, so it has to run every frame. Until
 * Open succeeds, and again after Close, the playback calls do nothing.
 */
#include "platform/desktop/audio_mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"

namespace eng::desktop {

namespace {

// A decoded clip lives in the clip's backend slot; a clip that fails to
// decode keeps an empty slot marker so it is reported once.
struct ClipData {
  Mix_Chunk* chunk = nullptr;
  ~ClipData() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// Decodes on first use and caches the result in the clip, so the first play of a sound pays for
// the file read. Null means there is nothing to play.
Mix_Chunk* ChunkOf(const AudioClip& clip) {
  if (!clip.backendData) {
    auto data = std::make_shared<ClipData>();
    data->chunk = Mix_LoadWAV(clip.file.string().c_str());
    if (!data->chunk)
      Log::Error("sound \"" + clip.path + "\" cannot be decoded (" + Mix_GetError() +
                 "); it stays silent");
    clip.backendData = std::move(data);
  }
  return static_cast<ClipData*>(clip.backendData.get())->chunk;
}

}  // namespace

bool MixerAudio::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio device (") + SDL_GetError() + ")";
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("no audio device (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  owner_.fill(nullptr);
  pending_.fill(PendingPlay{});
  open_ = true;
  return true;
}

void MixerAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  owner_.fill(nullptr);
  pending_.fill(PendingPlay{});
  // Decoded clips still held by resources free their chunks later, which the
  // mixer allows after closing.
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

int MixerAudio::ChannelOf(const AudioSource& s) const {
  for (int c = 0; c < kChannels; ++c)
    if (owner_[static_cast<std::size_t>(c)] == &s) return c;
  return -1;
}

// Scales to the mixer's 0 to 128: a source at 0.5 under a listener at 0.5 gives 32. Only the
// source's own volume is clamped here.
int MixerAudio::Volume(const AudioSource& s) const {
  if (s.Mute()) return 0;
  float v = s.volume < 0 ? 0 : (s.volume > 1 ? 1 : s.volume);
  return static_cast<int>(std::lround(v * listenerVolume_ * MIX_MAX_VOLUME));
}

void MixerAudio::StartNow(AudioSource& s) {
  if (!s.clip) return;
  Mix_Chunk* chunk = ChunkOf(*s.clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) {
    if (!warnedFull_) Log::Warning("all sound channels busy; a sound was dropped");
    warnedFull_ = true;
    return;
  }
  // A finished channel may still list an earlier source as its owner.
  owner_[static_cast<std::size_t>(ch)] = &s;
  Mix_Volume(ch, Volume(s));
  // A sound started under a paused listener takes its channel but stays silent until Tick sees the
  // pause end.
  if (listenerPaused_) Mix_Pause(ch);
}

void MixerAudio::Play(AudioSource& s, float delay) {
  if (!open_) return;
  Stop(s);
  if (delay > 0) {
    for (auto& p : pending_)
      if (!p.source) {
        p = {&s, Time::UnscaledTime() + delay, -1};
        return;
      }
    Log::Warning("too many delayed sounds; one plays at once");
  }
  StartNow(s);
}

void MixerAudio::Stop(AudioSource& s) {
  if (!open_) return;
  for (auto& p : pending_)
    if (p.source == &s) p = PendingPlay{};
  int ch = ChannelOf(s);
  if (ch >= 0) {
    Mix_HaltChannel(ch);
    owner_[static_cast<std::size_t>(ch)] = nullptr;
  }
}

void MixerAudio::Pause(AudioSource& s) {
  if (!open_) return;
  for (auto& p : pending_)
    if (p.source == &s && p.pausedAt < 0) p.pausedAt = Time::UnscaledTime();
  if (int ch = ChannelOf(s); ch >= 0) Mix_Pause(ch);
}

void MixerAudio::Resume(AudioSource& s) {
  if (!open_) return;
  for (auto& p : pending_)
    if (p.source == &s && p.pausedAt >= 0) {
      // Shift the start by the time spent paused: due at 10, paused at 8, resumed at 13 gives 15,
      // still 2 seconds ahead.
      p.startAt += Time::UnscaledTime() - p.pausedAt;
      p.pausedAt = -1;
    }
  if (int ch = ChannelOf(s); ch >= 0 && !listenerPaused_) Mix_Resume(ch);
}

void MixerAudio::VolumeChanged(AudioSource& s) {
  if (!open_) return;
  if (int ch = ChannelOf(s); ch >= 0) Mix_Volume(ch, Volume(s));
}

// Stop removes the source's pointer from both tables, so Tick cannot reach it afterwards.
void MixerAudio::Forget(AudioSource& s) {
  if (!open_) return;
  Stop(s);
}

void MixerAudio::Tick() {
  if (!open_) return;
  bool paused = AudioListener::Paused();
  float volume = AudioListener::Volume();
  if (volume != listenerVolume_) {
    // Volume() reads listenerVolume_, so store it before recomputing the channels.
    listenerVolume_ = volume;
    for (int c = 0; c < kChannels; ++c)
      if (AudioSource* s = owner_[static_cast<std::size_t>(c)]) Mix_Volume(c, Volume(*s));
  }
  if (paused != listenerPaused_) {
    listenerPaused_ = paused;
    for (int c = 0; c < kChannels; ++c) {
      AudioSource* s = owner_[static_cast<std::size_t>(c)];
      if (!s) continue;
      if (paused)
        Mix_Pause(c);
      else if (!s->IsPaused())
        Mix_Resume(c);
    }
  }
  // Delayed sounds hold while the listener is paused. Their start times do not move, so those due
  // meanwhile start in the first tick after it.
  if (listenerPaused_) return;
  double now = Time::UnscaledTime();
  for (auto& p : pending_)
    if (p.source && p.pausedAt < 0 && now >= p.startAt) {
      AudioSource* s = p.source;
      p = PendingPlay{};
      StartNow(*s);
    }
}

int MixerAudio::ChannelVolume(const AudioSource& s) const {
  int ch = open_ ? ChannelOf(s) : -1;
  // A volume of -1 only queries the mixer; the Mix_Playing test rules out a finished channel that
  // still lists the source.
  return ch >= 0 && Mix_Playing(ch) ? Mix_Volume(ch, -1) : -1;
}

int MixerAudio::PlayingChannels() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace eng::desktop
