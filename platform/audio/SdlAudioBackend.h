#pragma once
// SDL2_mixer: one mixer channel per voice, a chunk over the clip's own samples (SDL_mixer does
// not copy them, so each voice keeps its clip alive). Pitch is rendered by resampling the clip
// when the voice starts. Only one can be open in a process.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace pc {

class SdlAudioBackend final : public AudioBackend {
 public:
  // Opens the default sound device; nullptr with `error` set when there is none.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::string_view Name() const override { return "SDL2_mixer"; }
  bool Renders() const override { return true; }
  VoiceId Start(std::shared_ptr<const SoundClip> clip, float offset, bool loop, float pitch, float gain) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetGain(VoiceId voice, float gain) override;
  void Update() override;

  // The voice's channel is playing and not paused (tests).
  bool IsSounding(VoiceId voice) const;

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
  // Members in this order: chunks go before the samples they point into.
  struct Voice {
    std::shared_ptr<const SoundClip> clip;
    std::vector<int16_t> pitched;  // the clip resampled, when pitch is not 1
    ChunkPtr head;                 // from the start offset to the end
    ChunkPtr whole;                // a loop's later rounds
    int channel = -1;
    bool loop = false;
    bool paused = false;
    bool inHead = true;
  };

  SdlAudioBackend() = default;
  bool Owns(const Voice& v, VoiceId id) const;
  int PlayOnFreeChannel(Mix_Chunk* chunk, int loops);

  std::map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;
  VoiceId next_ = 1;
};

}  // namespace pc
