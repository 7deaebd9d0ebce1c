/*
 * Makes this component the AudioSystem's listener when it activates, in place of any earlier one.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace pc {

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}

void AudioListener::OnActivate() {
  if (AudioSystem* mixer = GetWorld().GetSystem<AudioSystem>()) mixer->SetListener(*this);
}

}  // namespace pc
