#pragma once
// Plays one sound clip from an entity. Playback follows real (unscaled) time, as a mixer does:
// the game's pause sets the time scale to 0 and pauses its music explicitly. Deactivating or
// destroying the entity stops the sound. `loop` and `pitch` are taken when playing starts.
// A `spatial` source is heard from its entity's place by the scene's AudioListener (full volume
// within `minDistance`, silent from `maxDistance`); a `duckable` one (music) dips while an
// AudioDuck is active.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/LimitedFloat.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Reflection.h"

namespace pc {

class AudioSystem;

class AudioSource : public Component {
 public:
  static void Describe(TypeBuilder<AudioSource>& t);
  ~AudioSource() override;

  void Play();  // from the start
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const { return isPlaying_; }  // false while paused
  bool IsPaused() const { return paused_; }
  float Time() const { return time_; }  // seconds into the clip
  void SetTime(float seconds);
  float EffectiveVolume() const;  // volume × the listener volume; 0 while the app is in the background
  // What the mixer gives the sounding voice now: the effective volume, ducked and attenuated
  // by distance, and its pan (-1 left .. 1 right). 0 and 0 while silent.
  float HeardGain() const;
  float HeardPan() const;

  std::shared_ptr<const SoundClip> clip;
  UnitFloat volume = 1.0f;
  bool loop = false;
  bool playOnAwake = true;  // plays at every activation
  LimitedFloat<0.1f, 3.0f> pitch = 1.0f;
  bool spatial = false;
  LimitedFloat<0.01f> minDistance = 1.0f;
  LimitedFloat<0.01f> maxDistance = 20.0f;
  bool duckable = false;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* Mixer() const;

  std::shared_ptr<const SoundClip> playingClip_;  // `clip` may change while this one sounds
  AudioBackend::VoiceId voice_ = 0;
  bool isPlaying_ = false;
  bool paused_ = false;
  bool listed_ = false;  // in the audio system's list of sounding sources
  float time_ = 0;
  float appliedGain_ = -1;  // last gain given to the backend
  float appliedPan_ = 0;
  bool playingLoop_ = false;
  float playingPitch_ = 1;
};

}  // namespace pc
