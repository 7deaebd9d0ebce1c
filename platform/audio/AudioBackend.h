#pragma once
// Where sound goes: SDL2_mixer in the window build, nowhere at all headless or without a sound
// device. The audio system keeps play state and timing itself, so both behave the same to the
// game; a backend only renders voices. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace pc {

class SoundClip;

class AudioBackend {
 public:
  using VoiceId = uint32_t;  // 0 is no voice

  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // Whether voices are really heard, so clips are worth mixing ahead of their first play and
  // gains and pans worth keeping up to date every frame. A backend that renders nothing is
  // given them only when something reads them (see MixWhenRead).
  virtual bool Renders() const { return false; }
  // Starts `clip` `offset` seconds in. `gain` (0..1) already includes the listener volume;
  // `loop` and `pitch` hold for the voice's life.
  virtual VoiceId Start(std::shared_ptr<const SoundClip> clip, float offset, bool loop, float pitch, float gain) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  // -1 all left, 0 centred (the start), 1 all right; see audio::PanGains.
  virtual void SetPan(VoiceId voice, float pan) = 0;
  // Once a frame.
  virtual void Update() {}

  // How the audio system brings the voices' gains and pans up to date on demand.
  void MixWhenRead(std::function<void()> bringUpToDate) { mixWhenRead_ = std::move(bringUpToDate); }

 protected:
  // Called by a backend that renders nothing before it shows its voices.
  void BringMixesUpToDate() const {
    if (mixWhenRead_) mixWhenRead_();
  }

 private:
  std::function<void()> mixWhenRead_;
};

}  // namespace pc
