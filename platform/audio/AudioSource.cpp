/*
 * Keeps the play state of one source and leaves the sounding to the world's AudioSystem. Play
 * copies the clip, loop and pitch, then has the system start a voice; from there the system moves
 * time_ on and clears voice_ and isPlaying_ when the clip ends. isPlaying_ and paused_ are never
 * both true, and a paused source keeps its voice and its time.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pc {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("pitch", &AudioSource::pitch)
      .Field("spatial", &AudioSource::spatial)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("duckable", &AudioSource::duckable)
      .Private("isPlaying", &AudioSource::isPlaying_)
      .Private("isPaused", &AudioSource::paused_)
      .Private("time", &AudioSource::time_)
      .Private("heardGain", &AudioSource::HeardGain)
      .Private("heardPan", &AudioSource::HeardPan)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() {
  // A world being torn down destroys entities without OnDestroy; the voice must not outlive us.
  if (voice_)
    if (AudioSystem* mixer = Mixer()) mixer->StopVoice(*this);
}

// ---------------------------------------------------------------- run points

void AudioSource::OnActivate() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// ---------------------------------------------------------------- operations

void AudioSource::Play() {
  // Comes before the checks, so a Play that is refused still ends the sound that was on.
  Stop();
  if (!clip || clip->Empty()) {
    log::Warning("{}: the AudioSource has no clip to play", GetEntity().Path());
    return;
  }
  // A sound started while inactive would have no deactivation ahead to stop it.
  if (!IsActiveAndEnabled()) {
    log::Warning("{}: an inactive AudioSource cannot play", GetEntity().Path());
    return;
  }
  isPlaying_ = true;
  // SetTime starts the voice anew from these copies, so it goes on with the values Play took even
  // if the public fields have changed since.
  playingClip_ = clip;
  playingLoop_ = loop;
  playingPitch_ = pitch;
  if (AudioSystem* mixer = Mixer()) mixer->StartVoice(*this);
}

void AudioSource::Stop() {
  if (voice_)
    if (AudioSystem* mixer = Mixer()) mixer->StopVoice(*this);
  // AudioSystem::Advance reads playingClip_ without a check, so the voice has to be gone by now.
  playingClip_.reset();
  isPlaying_ = paused_ = false;
  time_ = 0;
}

void AudioSource::Pause() {
  // Pausing a stopped source leaves paused_ false, so a later UnPause cannot make it play.
  if (!isPlaying_) return;
  isPlaying_ = false;
  paused_ = true;
  if (AudioSystem* mixer = Mixer(); mixer && voice_) mixer->PauseVoice(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  isPlaying_ = true;
  if (AudioSystem* mixer = Mixer(); mixer && voice_) mixer->PauseVoice(*this, false);
}

void AudioSource::SetTime(float seconds) {
  const auto& sound = voice_ ? playingClip_ : clip;
  if (!sound || sound->Empty()) return;
  // In a 3 s clip, 5 becomes 3 and -1 becomes 0. A playing voice put at 3 ends, or loops, at the
  // next frame.
  time_ = std::clamp(seconds, 0.0f, sound->Length());
  AudioSystem* mixer = voice_ ? Mixer() : nullptr;
  if (!mixer) return;
  // The voice starts over at the new place, keeping its pause.
  mixer->StopVoice(*this);
  mixer->StartVoice(*this);
  if (paused_) mixer->PauseVoice(*this, true);
}

float AudioSource::HeardGain() const {
  if (!voice_) return 0.0f;
  // A backend that renders nothing gets no mix each frame, so without this the gain would still be
  // the one from the start or the last reading.
  if (AudioSystem* mixer = Mixer()) mixer->BringMixesUpToDate();
  return appliedGain_;
}

float AudioSource::HeardPan() const {
  if (!voice_) return 0.0f;
  if (AudioSystem* mixer = Mixer()) mixer->BringMixesUpToDate();
  return appliedPan_;
}

float AudioSource::EffectiveVolume() const {
  // The game is silent while it is in the background (its window lost focus or is minimised).
  if (GetWorld().AppPaused()) return 0.0f;
  return volume * AudioSystem::ListenerVolume();
}

// ---------------------------------------------------------------- helpers

AudioSystem* AudioSource::Mixer() const { return GetWorld().GetSystem<AudioSystem>(); }

}  // namespace pc
