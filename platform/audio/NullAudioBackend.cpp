/*
 * Plays nothing and only keeps a table of voices: Start adds an entry under a fresh id, and the
 * setters change that entry or ignore an id no longer in the table.
 */
#include "platform/audio/NullAudioBackend.h"

namespace pc {

AudioBackend::VoiceId NullAudioBackend::Start(std::shared_ptr<const SoundClip> clip, float offset, bool loop, float,
                                              float gain) {
  const VoiceId id = next_++;
  // The pitch argument is not kept, and pan stays 0 until SetPan.
  voices_[id] = {std::move(clip), offset, gain, 0, loop, false};
  return id;
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioBackend::SetPan(VoiceId voice, float pan) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pan = pan;
}

}  // namespace pc
