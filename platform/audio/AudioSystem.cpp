/*
 * Moves the sounding sources through time and works out how loud and where each is heard.
 * StartVoice puts a source in sounding_; FrameStart advances it, mixes it and drops it once its
 * voice_ is 0. MixOf multiplies effective volume, duck level and distance gain, and Apply passes
 * on only what changed. With a backend that renders nothing, that mixing waits until someone reads
 * the result.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDuck.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SpatialSound.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/World.h"

namespace pc {

namespace {
float listenerVolume = 1.0f;        // game thread only
constexpr float kEndEpsilon = 1e-4f;  // so 0.01 × 30 frames ends a 0.3 s clip on the 30th
constexpr float kDuckSpeed = 4.0f;    // duck level change per second: a full dip takes ~0.2 s
}  // namespace

// Read when the first spatial source needs it, as reading a placement may settle a pose.
struct AudioSystem::Ears {
  explicit Ears(const Ref<AudioListener>& listener) : listener(listener.Get()) {}
  // False without an active listener: spatial sources then play as plain ones.
  bool Hearing() {
    // The placement is read at most once per Ears, so all sources mixed in one pass are heard from
    // the same spot.
    if (read) return hearing;
    read = true;
    hearing = listener && listener->IsActiveAndEnabled();
    if (!hearing) return false;
    const Transform& head = listener->GetTransform();
    position = head.Position();
    right = head.Right();
    return true;
  }

  const AudioListener* listener;
  bool read = false;
  bool hearing = false;
  glm::vec3 position{0.0f};
  glm::vec3 right{0.0f};
};

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // The callback holds a bare pointer to this system, which owns the backend.
  backend_->MixWhenRead([this] { BringMixesUpToDate(); });
}

AudioSystem::~AudioSystem() {
  // Sources can outlive the system; with voice_ at 0, their Stop and destructor ask for nothing
  // more.
  for (const auto& ref : sounding_)
    if (AudioSource* s = ref.Get()) s->voice_ = 0;
}

void AudioSystem::SetListenerVolume(float volume) {
  // std::clamp would let a NaN through, since its comparisons are all false for one; it becomes
  // silence instead.
  listenerVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::ListenerVolume() { return listenerVolume; }

void AudioSystem::SceneLoaded(World& world, const std::string&) {
  if (!backend_->Renders()) return;
  for (const auto& root : world.Roots())
    root->ForEachComponentInChildren<const AudioSource>(
        [](const AudioSource& source) {
          // The samples are not used here: asking for them has the clip mixed before its first
          // play.
          if (source.clip) source.clip->Samples();
        },
        true);
}

void AudioSystem::FrameStart(World& world) {
  const float delta = world.UnscaledDeltaTime();
  // Eased before the sources are mixed, so this frame's gains already use the new level.
  EaseDuck(delta);
  const bool mix = backend_->Renders();
  Ears ears(listener_);
  bool anyGone = false;  // a source that went or lost its voice leaves the list
  for (const auto& ref : sounding_) {
    AudioSource* s = ref.Get();
    if (s && s->voice_ && s->isPlaying_) Advance(*s, delta);
    // Advance may just have ended the voice, so voice_ is tested again. Paused sources skip
    // Advance but are still mixed, so volume changes reach them.
    if (!s || !s->voice_) anyGone = true;
    else if (mix) Apply(*s, ears);
  }
  if (anyGone)
    std::erase_if(sounding_, [](const Ref<AudioSource>& ref) {
      AudioSource* s = ref.Get();
      // Without this, a later Play would take the source for listed, and its time would stand
      // still.
      if (s && !s->voice_) s->listed_ = false;
      return !s || !s->voice_;
    });
  backend_->Update();
}

void AudioSystem::BringMixesUpToDate() {
  if (backend_->Renders()) return;
  Ears ears(listener_);
  for (const auto& ref : sounding_)
    if (AudioSource* s = ref.Get(); s && s->voice_) Apply(*s, ears);
}

void AudioSystem::StartVoice(AudioSource& source) {
  Ears ears(listener_);
  const Mix mix = MixOf(source, ears);
  source.appliedGain_ = mix.gain;
  source.voice_ = backend_->Start(source.playingClip_, source.time_, source.playingLoop_, source.playingPitch_, mix.gain);
  source.appliedPan_ = mix.pan;
  // A voice starts centred, so only another pan needs sending.
  if (mix.pan != 0) backend_->SetPan(source.voice_, mix.pan);
  // StopVoice leaves the list alone, so a source restarted between two frames is still in it. A
  // second entry would advance its time twice a frame.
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

void AudioSystem::SetListener(AudioListener& listener) { listener_ = &listener; }

void AudioSystem::AddDuck(AudioDuck& duck) {
  // Keeps a duck from being listed twice, and clears out references to ducks that are gone.
  RemoveDuck(duck);
  ducks_.push_back(&duck);
}

void AudioSystem::RemoveDuck(const AudioDuck& duck) {
  std::erase_if(ducks_, [&](const Ref<AudioDuck>& ref) { return !ref || ref.Get() == &duck; });
}

void AudioSystem::EaseDuck(float unscaledDelta) {
  float target = 1;
  for (const auto& ref : ducks_)
    if (const AudioDuck* d = ref.Get(); d && d->IsActiveAndEnabled()) target = std::min(target, float(d->level));
  // At 0.02 s a frame the step is 0.08: from 1 towards 0.35 the level goes 0.92, 0.84 and so on,
  // and arrives on the ninth frame. The min and max below stop it from overshooting.
  const float step = kDuckSpeed * unscaledDelta;
  duck_ = duck_ < target ? std::min(target, duck_ + step) : std::max(target, duck_ - step);
}

AudioSystem::Mix AudioSystem::MixOf(const AudioSource& s, Ears& ears) const {
  Mix mix{s.EffectiveVolume(), 0};
  if (s.duckable) mix.gain *= duck_;
  // `spatial` is tested first, so plain sources never cause the listener's placement to be read.
  if (!s.spatial || !ears.Hearing()) return mix;
  const audio::Placement p =
      audio::PlaceSound(ears.position, ears.right, s.GetTransform().Position(), s.minDistance, s.maxDistance);
  mix.gain *= p.gain;
  mix.pan = p.pan;
  return mix;
}

void AudioSystem::Apply(AudioSource& s, Ears& ears) {
  const Mix mix = MixOf(s, ears);
  if (mix.gain != s.appliedGain_) {
    backend_->SetGain(s.voice_, mix.gain);
    s.appliedGain_ = mix.gain;
  }
  if (mix.pan != s.appliedPan_) {
    backend_->SetPan(s.voice_, mix.pan);
    s.appliedPan_ = mix.pan;
  }
}

void AudioSystem::Advance(AudioSource& s, float unscaledDelta) {
  const float length = s.playingClip_->Length();
  // At pitch 2, a frame of 0.1 s moves 0.2 s through the clip.
  s.time_ += unscaledDelta * s.playingPitch_;
  if (s.time_ + kEndEpsilon < length) return;
  if (s.playingLoop_) {
    // Keeps the overshoot so the loop stays in time: 3.05 in a 3 s clip goes on at 0.05. A time
    // just short of the end, such as 2.99995, also gets here but is left unchanged by fmod, so the
    // next line sends it to 0.
    s.time_ = std::fmod(s.time_, length);
    if (s.time_ + kEndEpsilon >= length) s.time_ = 0;
    return;
  }
  // playingClip_ is not reset here, so the source holds the ended clip until its next Play or
  // Stop.
  StopVoice(s);
  s.isPlaying_ = false;
  s.time_ = 0;
}

namespace audio {
void SetListenerVolume(float volume) { AudioSystem::SetListenerVolume(volume); }
float ListenerVolume() { return AudioSystem::ListenerVolume(); }
}  // namespace audio

}  // namespace pc
