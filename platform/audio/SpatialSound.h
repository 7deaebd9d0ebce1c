#pragma once
// Where a sound seems to come from: how loud a source is at the listener's distance and how far
// to the left or right it sits. Pan runs from -1 (all left) through 0 (ahead, behind or on top)
// to 1 (all right).
#include <glm/vec3.hpp>

namespace pc::audio {

struct Placement {
  float gain = 1;  // distance attenuation, 0..1
  float pan = 0;
};

struct StereoGains {
  float left = 1;
  float right = 1;
};

// Full gain up to `minDistance`, then falling as minDistance / distance, faded out to silence
// over the last fifth of the way to `maxDistance`. `listenerRight` is the listener's unit right.
Placement PlaceSound(glm::vec3 listener, glm::vec3 listenerRight, glm::vec3 source, float minDistance,
                     float maxDistance);

// Per-channel gains for a pan: the far ear keeps a little of the sound, as a head does, and a
// centred sound plays at full gain in both.
StereoGains PanGains(float pan);

}  // namespace pc::audio
