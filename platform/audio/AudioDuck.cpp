/*
 * Enters the duck in the world's AudioSystem on activation and takes it out on deactivation; in a
 * world without that system, neither does anything.
 */
#include "platform/audio/AudioDuck.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace pc {

void AudioDuck::Describe(TypeBuilder<AudioDuck>& t) { t.Field("level", &AudioDuck::level); }

void AudioDuck::OnActivate() {
  if (AudioSystem* mixer = GetWorld().GetSystem<AudioSystem>()) mixer->AddDuck(*this);
}

void AudioDuck::OnDeactivate() {
  if (AudioSystem* mixer = GetWorld().GetSystem<AudioSystem>()) mixer->RemoveDuck(*this);
}

}  // namespace pc
