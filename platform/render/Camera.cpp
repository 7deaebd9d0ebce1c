/*
 * Builds view and projection matrices from the camera's fields and its entity's position and
 * rotation, and converts between screen pixels and world space. The two screen conversions work
 * from the vertical field of view directly rather than through ProjectionMatrix, so a change to
 * the projection must be repeated in both.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderChecks.h"
#include "platform/render/SceneWalk.h"

namespace pc {

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView, checks::Between(0.0f, 180.0f))
      .Field("near", &Camera::nearPlane, checks::Positive)
      .Field("far", &Camera::farPlane, checks::Positive)
      .Field("clearColor", &Camera::clearColor)
      .Field("main", &Camera::main);
}

Camera* Camera::Main(World& world) {
  return FirstRunning<Camera>(world, [](const Camera& c) { return c.IsMain(); });
}

bool Camera::IsMain() const { return main || GetEntity().CompareTag(kMainCameraTag); }

float Camera::FarPlane() const { return std::max(farPlane, nearPlane * 1.001f + 1e-4f); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(placement);  // scale never distorts the view
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  // The negated test also catches NaN, which fails every comparison.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
  return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, FarPlane());
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, float screenW, float screenH) const {
  const Transform& t = GetTransform();
  Ray ray{t.Position(), t.Forward()};
  if (!(screenW > 0.0f) || !(screenH > 0.0f)) return ray;
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // With a 90 degree field of view on 800 x 600, pixel (800, 300) gives x = 1.33 and y = 0, the
  // middle of the right edge.
  const float x = (2.0f * pixel.x / screenW - 1.0f) * tanHalf * (screenW / screenH);
  const float y = (1.0f - 2.0f * pixel.y / screenH) * tanHalf;
  ray.direction = glm::normalize(t.Rotation() * glm::vec3(x, y, -1.0f));
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, float screenW, float screenH) const {
  const glm::vec3 local = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
  const float depth = -local.z;
  // A point level with the camera has no finite projection, so it gets the screen centre.
  if (!(screenW > 0.0f) || !(screenH > 0.0f) || std::abs(depth) < 1e-6f) return {screenW * 0.5f, screenH * 0.5f, depth};
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Behind the camera the negative depth mirrors x and y, so check the sign of the returned depth
  // before using the pixel.
  const float x = local.x / (depth * tanHalf * (screenW / screenH));
  const float y = local.y / (depth * tanHalf);
  return {(x + 1.0f) * 0.5f * screenW, (1.0f - y) * 0.5f * screenH, depth};
}

}  // namespace pc
