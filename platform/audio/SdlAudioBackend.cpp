/*
 * Plays voices on mixer channels, each from a stereo copy of its clip resampled for its pitch.
 * Start builds the samples and chunks, then records the voice as its channel's owner in
 * channelOwner_. Later calls find the voice by id and touch the channel only while that table
 * still names it, because a finished channel can be given to a newer voice. Update must be called
 * regularly: it moves a loop started part-way from its head to the whole clip.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundClip.h"
#include "platform/audio/SpatialSound.h"

namespace pc {

namespace {

bool deviceOpen = false;
// The channel table doubles from 16 up to 256 as voices need it; beyond that a new voice gets no
// channel and stays silent.
constexpr size_t kFirstChannels = 16;
constexpr size_t kMaxChannels = 256;

// The device's left/right pairs of a mono clip played `pitch` times faster (1/pitch as many).
std::vector<int16_t> StereoFrames(const std::vector<int16_t>& in, float pitch) {
  const bool same = std::abs(pitch - 1.0f) <= 1e-3f;
  // 1000 samples at pitch 2 become 500 frames; a pitch within 0.001 of 1 copies the samples
  // unchanged.
  const auto count = same ? in.size() : static_cast<size_t>(double(in.size()) / pitch);
  std::vector<int16_t> out(count * 2);
  for (size_t i = 0; i < count; ++i) {
    int16_t sample = in[i < in.size() ? i : in.size() - 1];
    if (!same) {
      // Linear interpolation: at pitch 1.5, frame 3 reads position 4.5, halfway between samples 4
      // and 5. The index limits hold the last sample at the end.
      const double pos = double(i) * pitch;
      const size_t a = std::min(static_cast<size_t>(pos), in.size() - 1);
      const size_t b = std::min(a + 1, in.size() - 1);
      const double mix = pos - double(a);
      sample = static_cast<int16_t>(std::lround(in[a] * (1 - mix) + in[b] * mix));
    }
    out[2 * i] = out[2 * i + 1] = sample;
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
  // No format changes allowed: SDL converts, so chunks are always 16-bit stereo at the clips' rate.
  if (Mix_OpenAudioDevice(SoundClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = Mix_GetError();
    // No backend exists yet whose destructor would undo the SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  deviceOpen = true;
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  Mix_AllocateChannels(static_cast<int>(kFirstChannels));
  // Owner 0 means nobody, as voice ids start at 1.
  backend->channelOwner_.assign(kFirstChannels, 0);
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  // Channels must stop before the voices go, since they read straight from the voices' samples.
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
  v.loop = loop;
  if (!clip->Samples().empty()) v.frames = StereoFrames(clip->Samples(), pitch);
  const size_t count = v.frames.size() / 2;
  // The offset counts seconds of the clip at normal pitch, so it shrinks with the frames: 1 s at
  // pitch 2 is frame 22050.
  size_t first = static_cast<size_t>(std::max(0.0, std::floor(double(offset) * SoundClip::kSampleRate / pitch)));
  // An offset past the end restarts a loop at frame 0 and leaves a one-shot with nothing to play.
  if (first >= count) first = loop ? 0 : count;
  if (first == count) return id;  // nothing left to hear
  constexpr size_t kFrameBytes = 4;
  auto* data = reinterpret_cast<Uint8*>(v.frames.data());
  v.head.reset(Mix_QuickLoad_RAW(data + first * kFrameBytes, static_cast<Uint32>((count - first) * kFrameBytes)));
  // A loop started at frame 100 of 1000 plays a head of 900 frames once, then all 1000 repeatedly.
  if (loop && first > 0) v.whole.reset(Mix_QuickLoad_RAW(data, static_cast<Uint32>(count * kFrameBytes)));
  v.inHead = loop && first > 0;
  // Set before playing, so the first samples heard already have the right volume.
  SetGain(id, gain);
  if (!v.head) return id;
  v.channel = PlayOnFreeChannel(v.head.get(), loop && first == 0 ? -1 : 0);
  // This also ends the claim of an earlier voice that finished on the channel, so stopping that
  // one cannot halt this one.
  if (v.channel >= 0) channelOwner_[static_cast<size_t>(v.channel)] = id;
  ApplyPan(v);
  return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (Owns(it->second, voice)) {
    // Halted before the erase below frees the samples being played.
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

// Both chunks get the gain, so a loop keeps its volume when it passes from head to whole.
void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Each voice has chunks of its own, so the chunk volume is the voice's gain.
  for (Mix_Chunk* chunk : {it->second.head.get(), it->second.whole.get()})
    if (chunk) Mix_VolumeChunk(chunk, MixerVolume(gain));
}

void SdlAudioBackend::SetPan(VoiceId voice, float pan) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Kept even without a channel to set, because ApplyPan reads it again when the whole clip
  // starts.
  it->second.pan = pan;
  if (Owns(it->second, voice)) ApplyPan(it->second);
}

void SdlAudioBackend::ApplyPan(const Voice& v) {
  if (v.channel < 0) return;
  const audio::StereoGains g = audio::PanGains(v.pan);
  const auto level = [](float gain) { return static_cast<Uint8>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 255)); };
  Mix_SetPanning(v.channel, level(g.left), level(g.right));  // 255, 255 takes the effect off
}

void SdlAudioBackend::Update() {
  // A loop started part-way plays its head once, then loops the whole clip.
  for (auto& [id, v] : voices_)
    if (v.inHead && !v.paused && Owns(v, id) && !Mix_Playing(v.channel)) {
      // The same channel is reused, so its owner entry stays right.
      Mix_PlayChannel(v.channel, v.whole.get(), -1);
      ApplyPan(v);
      v.inHead = false;
    }
}

bool SdlAudioBackend::IsSounding(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Owns(it->second, voice) && Mix_Playing(it->second.channel) &&
         !Mix_Paused(it->second.channel);
}

// A voice keeps its channel number after its sound ends, so the number alone does not show that
// the channel is still its own.
bool SdlAudioBackend::Owns(const Voice& v, VoiceId id) const {
  return v.channel >= 0 && static_cast<size_t>(v.channel) < channelOwner_.size() &&
         channelOwner_[static_cast<size_t>(v.channel)] == id;
}

int SdlAudioBackend::PlayOnFreeChannel(Mix_Chunk* chunk, int loops) {
  int channel = Mix_PlayChannel(-1, chunk, loops);
  // With 16 channels all busy, the table grows to 32 and the chunk is tried again; -1 comes back
  // once 256 are not enough.
  while (channel < 0 && channelOwner_.size() < kMaxChannels) {
    channelOwner_.resize(channelOwner_.size() * 2, 0);
    Mix_AllocateChannels(static_cast<int>(channelOwner_.size()));
    channel = Mix_PlayChannel(-1, chunk, loops);
  }
  return channel;
}

}  // namespace pc
