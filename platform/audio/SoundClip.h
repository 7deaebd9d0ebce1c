#pragma once
// A sound: mono 16-bit samples at kSampleRate, made from a recipe (see SoundRecipe.h) or read
// from a WAV file inside the content folder. A recipe is only mixed when its samples are first
// wanted: a run without a sound device never spends time on it.
//   {"kind": "SoundClip", "name": "Zap", "recipe": {"length": 0.3, "parts": [...]}}
//   {"kind": "SoundClip", "name": "Door", "file": "sounds/door.wav"}
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/SoundRecipe.h"
#include "platform/core/Value.h"

namespace pc {

class SoundClip : public Asset {
 public:
  static constexpr int kSampleRate = 44100;

  SoundClip() = default;
  explicit SoundClip(std::vector<int16_t> samples) : samples_(std::move(samples)), count_(samples_.size()) {}
  explicit SoundClip(audio::Recipe recipe);
  static std::shared_ptr<Asset> ReadAsset(const json& j, const ReadContext& ctx);

  // Mixes a recipe clip the first time (from any thread).
  const std::vector<int16_t>& Samples() const;
  size_t SampleCount() const { return count_; }
  bool Empty() const { return count_ == 0; }
  float Length() const { return static_cast<float>(count_) / kSampleRate; }  // seconds

 private:
  mutable std::vector<int16_t> samples_;
  std::optional<audio::Recipe> recipe_;  // mixed into samples_ when first wanted
  mutable std::once_flag mixed_;
  size_t count_ = 0;
};

}  // namespace pc
