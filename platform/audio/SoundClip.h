#pragma once
// A sound: mono 16-bit samples at kSampleRate, made at load from a recipe (see SoundRecipe.h) or
// read from a WAV file inside the content folder:
//   {"kind": "SoundClip", "name": "Zap", "recipe": {"length": 0.3, "parts": [...]}}
//   {"kind": "SoundClip", "name": "Door", "file": "sounds/door.wav"}
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Value.h"

namespace pc {

class SoundClip : public Asset {
 public:
  static constexpr int kSampleRate = 44100;

  SoundClip() = default;
  explicit SoundClip(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
  static std::shared_ptr<Asset> ReadAsset(const json& j, const ReadContext& ctx);

  const std::vector<int16_t>& Samples() const { return samples_; }
  float Length() const { return static_cast<float>(samples_.size()) / kSampleRate; }  // seconds

 private:
  std::vector<int16_t> samples_;
};

}  // namespace pc
