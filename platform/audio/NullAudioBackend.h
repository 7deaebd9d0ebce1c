#pragma once
// The silent backend: headless runs and machines without a sound device. It remembers each
// voice so tests can see what would be heard.
#include <map>

#include "platform/audio/AudioBackend.h"

namespace pc {

class NullAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    std::shared_ptr<const SoundClip> clip;
    float offset = 0;
    float gain = 0;
    float pan = 0;
    bool loop = false;
    bool paused = false;
  };

  std::string_view Name() const override { return "silent"; }
  VoiceId Start(std::shared_ptr<const SoundClip> clip, float offset, bool loop, float pitch, float gain) override;
  void Stop(VoiceId voice) override { voices_.erase(voice); }
  void SetPaused(VoiceId voice, bool paused) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPan(VoiceId voice, float pan) override;

  // The voices still sounding or paused, with the gains and pans they would be heard at now.
  const std::map<VoiceId, Voice>& Voices() const {
    BringMixesUpToDate();
    return voices_;
  }

 private:
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace pc
