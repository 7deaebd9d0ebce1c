#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundClip.h"

namespace pc {

namespace {

bool deviceOpen = false;
constexpr size_t kFirstChannels = 16;
constexpr size_t kMaxChannels = 256;

// Playing `pitch` times faster is playing a copy with 1/pitch as many samples.
std::vector<int16_t> Resample(const std::vector<int16_t>& in, float pitch) {
  const auto count = static_cast<size_t>(double(in.size()) / pitch);
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const double pos = double(i) * pitch;
    const size_t a = std::min(static_cast<size_t>(pos), in.size() - 1);
    const size_t b = std::min(a + 1, in.size() - 1);
    const double mix = pos - double(a);
    out[i] = static_cast<int16_t>(std::lround(in[a] * (1 - mix) + in[b] * mix));
  }
  return out;
}

int MixerVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  if (deviceOpen) {
    error = "the sound device is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts, so chunks can be the clips' own mono 16-bit samples.
  if (Mix_OpenAudioDevice(SoundClip::kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  deviceOpen = true;
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  Mix_AllocateChannels(static_cast<int>(kFirstChannels));
  backend->channelOwner_.assign(kFirstChannels, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  voices_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

AudioBackend::VoiceId SdlAudioBackend::Start(std::shared_ptr<const SoundClip> clip, float offset, bool loop, float pitch,
                                             float gain) {
  const VoiceId id = next_++;
  Voice& v = voices_[id];  // built in place: the chunks point into its samples
  v.clip = std::move(clip);
  v.loop = loop;
  const std::vector<int16_t>* samples = &v.clip->Samples();
  if (std::abs(pitch - 1.0f) > 1e-3f && !samples->empty()) {
    v.pitched = Resample(*samples, pitch);
    samples = &v.pitched;
  }
  const size_t count = samples->size();
  size_t first = static_cast<size_t>(std::max(0.0, std::floor(double(offset) * SoundClip::kSampleRate / pitch)));
  if (first >= count) first = loop ? 0 : count;
  if (first == count) return id;  // nothing left to hear
  // SDL_mixer only reads the samples; its API is just not const.
  auto* data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples->data()));
  v.head.reset(Mix_QuickLoad_RAW(data + first * 2, static_cast<Uint32>((count - first) * 2)));
  if (loop && first > 0) v.whole.reset(Mix_QuickLoad_RAW(data, static_cast<Uint32>(count * 2)));
  v.inHead = loop && first > 0;
  SetGain(id, gain);
  if (!v.head) return id;
  v.channel = PlayOnFreeChannel(v.head.get(), loop && first == 0 ? -1 : 0);
  if (v.channel >= 0) channelOwner_[static_cast<size_t>(v.channel)] = id;
  return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (Owns(it->second, voice)) {
    Mix_HaltChannel(it->second.channel);
    channelOwner_[static_cast<size_t>(it->second.channel)] = 0;
  }
  voices_.erase(it);
}

void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.paused = paused;
  if (!Owns(it->second, voice)) return;
  if (paused) Mix_Pause(it->second.channel);
  else Mix_Resume(it->second.channel);
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Each voice has chunks of its own, so the chunk volume is the voice's gain.
  for (Mix_Chunk* chunk : {it->second.head.get(), it->second.whole.get()})
    if (chunk) Mix_VolumeChunk(chunk, MixerVolume(gain));
}

void SdlAudioBackend::Update() {
  // A loop started part-way plays its head once, then loops the whole clip.
  for (auto& [id, v] : voices_)
    if (v.inHead && !v.paused && Owns(v, id) && !Mix_Playing(v.channel)) {
      Mix_PlayChannel(v.channel, v.whole.get(), -1);
      v.inHead = false;
    }
}

bool SdlAudioBackend::IsSounding(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Owns(it->second, voice) && Mix_Playing(it->second.channel) &&
         !Mix_Paused(it->second.channel);
}

bool SdlAudioBackend::Owns(const Voice& v, VoiceId id) const {
  return v.channel >= 0 && static_cast<size_t>(v.channel) < channelOwner_.size() &&
         channelOwner_[static_cast<size_t>(v.channel)] == id;
}

int SdlAudioBackend::PlayOnFreeChannel(Mix_Chunk* chunk, int loops) {
  int channel = Mix_PlayChannel(-1, chunk, loops);
  while (channel < 0 && channelOwner_.size() < kMaxChannels) {
    channelOwner_.resize(channelOwner_.size() * 2, 0);
    Mix_AllocateChannels(static_cast<int>(channelOwner_.size()));
    channel = Mix_PlayChannel(-1, chunk, loops);
  }
  return channel;
}

}  // namespace pc
