#pragma once
// Yaw and pitch of a first-person view, in degrees. Yaw turns about +Y (positive turns left, as
// EulerDegrees does), 0 looks along -Z; pitch turns about the yawed X axis, positive looks up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pc {

struct ViewAngles {
  float yaw = 0.0f;
  float pitch = 0.0f;
};

// The angles that look along `direction` (not zero).
ViewAngles AnglesToward(glm::vec3 direction);
// The yaw of a rotation's forward, ignoring its tilt, and the pitch of its forward.
float YawOf(glm::quat rotation);
float PitchOf(glm::quat rotation);
// The same yaw within (-180, 180].
float WrapDegrees(float degrees);

glm::quat YawRotation(float yaw);
glm::quat PitchRotation(float pitch);

}  // namespace pc
