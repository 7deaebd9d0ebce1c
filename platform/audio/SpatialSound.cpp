#include "platform/audio/SpatialSound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace pc::audio {

namespace {
constexpr float kFarEar = 0.25f;   // what the far ear still hears of a sound fully to one side
constexpr float kFadeShare = 0.2f;  // share of maxDistance over which a sound fades out
constexpr float kSameSpot = 1e-3f;  // closer than this, the sound has no side
}  // namespace

Placement PlaceSound(glm::vec3 listener, glm::vec3 listenerRight, glm::vec3 source, float minDistance,
                     float maxDistance) {
  const glm::vec3 offset = source - listener;
  const float distance = glm::length(offset);
  if (!std::isfinite(distance)) return {0, 0};
  Placement p;
  const float near = std::max(minDistance, 1e-3f);
  p.gain = near / std::max(distance, near);
  const float far = std::max(maxDistance, near);
  const float fadeStart = far * (1 - kFadeShare);
  if (distance >= far) p.gain = 0;
  else if (distance > fadeStart && far > fadeStart) p.gain *= (far - distance) / (far - fadeStart);
  if (distance > kSameSpot) p.pan = std::clamp(glm::dot(offset / distance, listenerRight), -1.0f, 1.0f);
  return p;
}

StereoGains PanGains(float pan) {
  pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  return {1 - (1 - kFarEar) * std::max(pan, 0.0f), 1 - (1 - kFarEar) * std::max(-pan, 0.0f)};
}

}  // namespace pc::audio
