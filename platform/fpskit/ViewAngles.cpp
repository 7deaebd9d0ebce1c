#include "platform/fpskit/ViewAngles.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace pc {

ViewAngles AnglesToward(glm::vec3 d) {
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  // Straight up or down keeps a yaw of 0 rather than whatever rounding gives.
  const float yaw = across > 1e-6f ? glm::degrees(std::atan2(-d.x, -d.z)) : 0.0f;
  return {yaw, glm::degrees(std::atan2(d.y, across))};
}

float YawOf(glm::quat rotation) {
  const glm::vec3 f = rotation * glm::vec3(0, 0, -1);
  if (f.x * f.x + f.z * f.z < 1e-10f) {
    // Looking straight up or down: the up vector still says where the body faces.
    const glm::vec3 u = rotation * glm::vec3(0, f.y > 0 ? -1 : 1, 0);
    return AnglesToward(u).yaw;
  }
  return AnglesToward(f).yaw;
}

float PitchOf(glm::quat rotation) { return AnglesToward(rotation * glm::vec3(0, 0, -1)).pitch; }

float WrapDegrees(float degrees) {
  if (!std::isfinite(degrees)) return 0.0f;
  float d = std::fmod(degrees, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

glm::quat YawRotation(float yaw) { return EulerDegrees({0.0f, yaw, 0.0f}); }
glm::quat PitchRotation(float pitch) { return EulerDegrees({pitch, 0.0f, 0.0f}); }

}  // namespace pc
