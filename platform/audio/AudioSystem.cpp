#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/World.h"

namespace pc {

namespace {
float listenerVolume = 1.0f;        // game thread only
constexpr float kEndEpsilon = 1e-4f;  // so 0.01 × 30 frames ends a 0.3 s clip on the 30th
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
  for (const auto& ref : sounding_)
    if (AudioSource* s = ref.Get()) s->voice_ = 0;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::ListenerVolume() { return listenerVolume; }

void AudioSystem::SceneLoaded(World& world, const std::string&) {
  if (!backend_->Renders()) return;
  for (const auto& root : world.Roots())
    root->ForEachComponentInChildren<const AudioSource>(
        [](const AudioSource& source) {
          if (source.clip) source.clip->Samples();
        },
        true);
}

void AudioSystem::FrameStart(World& world) {
  const float delta = world.UnscaledDeltaTime();
  for (const auto& ref : sounding_) {
    AudioSource* s = ref.Get();
    if (!s || !s->voice_) continue;
    if (s->isPlaying_) Advance(*s, delta);
    if (!s->voice_) continue;
    const float gain = s->EffectiveVolume();
    if (gain != s->appliedGain_) {
      backend_->SetGain(s->voice_, gain);
      s->appliedGain_ = gain;
    }
  }
  std::erase_if(sounding_, [](const Ref<AudioSource>& ref) {
    AudioSource* s = ref.Get();
    if (s && !s->voice_) s->listed_ = false;
    return !s || !s->voice_;
  });
  backend_->Update();
}

void AudioSystem::StartVoice(AudioSource& source) {
  source.appliedGain_ = source.EffectiveVolume();
  source.voice_ =
      backend_->Start(source.playingClip_, source.time_, source.playingLoop_, source.playingPitch_, source.appliedGain_);
  if (!source.listed_) {
    sounding_.push_back(&source);
    source.listed_ = true;
  }
}

void AudioSystem::StopVoice(AudioSource& source) {
  if (source.voice_) backend_->Stop(source.voice_);
  source.voice_ = 0;
}

void AudioSystem::PauseVoice(AudioSource& source, bool paused) {
  if (source.voice_) backend_->SetPaused(source.voice_, paused);
}

void AudioSystem::Advance(AudioSource& s, float unscaledDelta) {
  const float length = s.playingClip_->Length();
  s.time_ += unscaledDelta * s.playingPitch_;
  if (s.time_ + kEndEpsilon < length) return;
  if (s.playingLoop_) {
    s.time_ = std::fmod(s.time_, length);
    if (s.time_ + kEndEpsilon >= length) s.time_ = 0;
    return;
  }
  StopVoice(s);
  s.isPlaying_ = false;
  s.time_ = 0;
}

namespace audio {
void SetListenerVolume(float volume) { AudioSystem::SetListenerVolume(volume); }
float ListenerVolume() { return AudioSystem::ListenerVolume(); }
}  // namespace audio

}  // namespace pc
