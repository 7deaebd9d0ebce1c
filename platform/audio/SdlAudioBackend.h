#pragma once
// SDL2_mixer on a stereo device: one mixer channel per voice, playing chunks over the voice's own
// stereo copy of its clip (SDL_mixer does not copy samples), made when the voice starts, with the
// clip resampled for its pitch. Pan is the channel's panning effect. Only one can be open in a
// process.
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
  void SetPan(VoiceId voice, float pan) override;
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
    std::vector<int16_t> frames;  // the clip as left/right pairs, resampled for the pitch
    ChunkPtr head;                 // from the start offset to the end
    ChunkPtr whole;                // a loop's later rounds
    int channel = -1;
    bool loop = false;
    bool paused = false;
    bool inHead = true;
    float pan = 0;
  };

  SdlAudioBackend() = default;
  bool Owns(const Voice& v, VoiceId id) const;
  int PlayOnFreeChannel(Mix_Chunk* chunk, int loops);
  // SDL_mixer drops a channel's effects whenever a chunk ends: set again after every play.
  static void ApplyPan(const Voice& v);

  std::map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwner_;
  VoiceId next_ = 1;
};

}  // namespace pc
