#pragma once
// Local placements of the entities an animator moves, each with the channels that are set, and
// the ways an animator combines them: sampling a clip, blending two states, laying layers over
// each other.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pc {

class AnimationClip;

enum PoseChannel : uint8_t { kPoseNone = 0, kPosePosition = 1, kPoseRotation = 2, kPoseScale = 4 };

struct PoseValues {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  uint8_t channels = kPoseNone;
};

// Bit for bit equality of plain values made of 4-byte fields: 0 and -0 differ, a NaN equals
// itself, so equal values give equal results in every later step.
template <class T>
inline bool SameBits(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(uint32_t) == 0);
  using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
  const Words x = std::bit_cast<Words>(a), y = std::bit_cast<Words>(b);
  uint32_t differ = 0;
  for (size_t i = 0; i < x.size(); ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

class Pose {
 public:
  // `count` targets with no channel set.
  void Reset(size_t count);
  // Sets the channels the clip's tracks have; trackTargets[i] is the target of track i (-1: none).
  void Sample(const AnimationClip& clip, float localTime, const std::vector<int>& trackTargets);
  // Makes this pose the blend from `from` (t = 0) to this pose (t = 1). A channel only one side
  // has blends with the value in `rest`.
  void BlendFrom(const Pose& from, float t, const Pose& rest);
  // Lays `layer` over this pose with `weight`, on the channels the layer has.
  void Overlay(const Pose& layer, float weight);

  std::vector<PoseValues> targets;
};

}  // namespace pc
