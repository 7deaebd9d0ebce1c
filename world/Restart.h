#pragma once
// Plays a sound from its start, stopping it first when it is playing (a door or drawer used
// twice in a row starts its sound again). A missing source is skipped.
#include "platform/audio/AudioSource.h"

inline void Restart(const pc::Ref<pc::AudioSource>& sound) {
  pc::AudioSource* s = sound.Get();
  if (!s) return;
  if (s->IsPlaying()) s->Stop();
  s->Play();
}
