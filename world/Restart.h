#pragma once
// Plays a sound from its start (Play starts a sounding source over, so a door or drawer used
// twice in a row starts its sound again). A missing source is skipped.
#include "platform/audio/AudioSource.h"

inline void Restart(const pc::Ref<pc::AudioSource>& sound) {
  if (pc::AudioSource* s = sound.Get()) s->Play();
}
