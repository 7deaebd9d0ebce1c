/*
 * Turns a pest's death into sound, either through a listener on its health component or at once
 * when the pest is already dead at start.
 */
#include "pests/PestSounds.h"

#include "pests/PestHealth.h"
#include "platform/audio/AudioSource.h"

void PestSounds::Describe(pc::TypeBuilder<PestSounds>& t) {
  t.Field("aliveSound", &PestSounds::aliveSound).Field("killSound", &PestSounds::killSound);
}

void PestSounds::OnStart() {
  PestHealth* pest = GetEntity().GetComponent<PestHealth>();
  if (!pest) return;
  if (pest->isDead) {
    HearDeath();
    return;
  }
  pest->onDeath.AddListener([self = pc::Ref<PestSounds>(this)] {
    if (PestSounds* sounds = self.Get()) sounds->HearDeath();
  });
}

void PestSounds::HearDeath() {
  // A repeated death report ends here, so the kill sound is not started again.
  if (heardDead) return;
  heardDead = true;
  if (pc::AudioSource* alive = aliveSound.Get()) alive->Stop();
  if (pc::AudioSource* kill = killSound.Get()) kill->Play();
}
