#pragma once
// The world's mixer: owns the backend, advances every sounding source by the frame's unscaled
// delta (ending clips that are done, wrapping loops) and keeps each voice's gain at source
// volume × listener volume (0 while the application is paused, as when its window loses the
// focus), × the duck level for duckable sources, × distance attenuation for spatial ones, whose
// pan follows the AudioListener. The listener volume is one for the whole program, as the
// game's options set it. Gains and pans are worked out every frame for a backend that renders;
// a silent one (headless) is given them only when they are read, as nobody hears them.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace pc {

class AudioDuck;
class AudioListener;
class AudioSource;

class AudioSystem final : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  static void SetListenerVolume(float volume);  // clamped to 0..1
  static float ListenerVolume();

  AudioBackend& Backend() const { return *backend_; }
  void FrameStart(World& world) override;
  // With a real device, mixes the scene's clips now (during the load) rather than at first play.
  void SceneLoaded(World& world, const std::string& sceneName) override;

  // AudioSource's side: give it a voice at its current time, or take it away.
  void StartVoice(AudioSource& source);
  void StopVoice(AudioSource& source);
  void PauseVoice(AudioSource& source, bool paused);

  // The listener that hears spatial sounds from now on.
  void SetListener(AudioListener& listener);
  // Ducks lowering duckable sources while they are active.
  void AddDuck(AudioDuck& duck);
  void RemoveDuck(const AudioDuck& duck);
  // The share of their volume duckable sources play at now (eases toward the ducks' level).
  float DuckLevel() const { return duck_; }
  // Gives every sounding voice its gain and pan as heard now, unless the backend renders (its
  // voices are kept up to date every frame).
  void BringMixesUpToDate();

 private:
  void Advance(AudioSource& source, float unscaledDelta);
  void EaseDuck(float unscaledDelta);
  struct Ears;  // where the listener hears from, read once for all sources mixed together
  // The source's gain and pan as heard now.
  struct Mix {
    float gain = 0;
    float pan = 0;
  };
  Mix MixOf(const AudioSource& source, Ears& ears) const;
  void Apply(AudioSource& source, Ears& ears);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sounding_;
  Ref<AudioListener> listener_;
  std::vector<Ref<AudioDuck>> ducks_;
  float duck_ = 1;
};

namespace audio {
void SetListenerVolume(float volume);
float ListenerVolume();
}  // namespace audio

}  // namespace pc
