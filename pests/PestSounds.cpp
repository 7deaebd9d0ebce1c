#include "pests/PestSounds.h"

#include "pests/PestHealth.h"
#include "platform/audio/AudioSource.h"

void PestSounds::Describe(pc::TypeBuilder<PestSounds>& t) {
  t.Field("aliveSound", &PestSounds::aliveSound).Field("killSound", &PestSounds::killSound);
}

void PestSounds::OnStart() { health = GetEntity().GetComponent<PestHealth>(); }

void PestSounds::OnFrame() {
  if (heardDead) return;
  const PestHealth* pest = health.Get();
  if (!pest || !pest->isDead) return;
  heardDead = true;
  if (pc::AudioSource* alive = aliveSound.Get()) alive->Stop();
  if (pc::AudioSource* kill = killSound.Get()) kill->Play();
}
