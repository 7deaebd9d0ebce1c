#pragma once
// A perspective camera looking along its entity's forward (-Z):
//   {"type": "Camera", "main": true, "fieldOfView": 60, "near": 0.05, "far": 100, "clearColor": "#202830"}
// The main camera is the first running camera marked "main" (or tagged "MainCamera").
#include "platform/core/Geometry.h"
#include "platform/core/Reflection.h"

namespace pc {

class Camera : public Component {
 public:
  static constexpr std::string_view kMainCameraTag = "MainCamera";
  static void Describe(TypeBuilder<Camera>& t);
  static Camera* Main(World& world);

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
  bool main = false;

  bool IsMain() const;
  glm::mat4 ViewMatrix() const;
  // Right-handed, depth -1..1 (OpenGL). A bad aspect (zero, negative) is taken as 1.
  glm::mat4 ProjectionMatrix(float aspect) const;
  // The ray from the camera through a pixel of a screenW × screenH screen (y down from the top).
  // An empty screen gives the camera's forward ray.
  Ray ScreenPointToRay(glm::vec2 pixel, float screenW, float screenH) const;
  // Pixel (y down) and distance in front of the camera (negative: behind it) of a world point.
  glm::vec3 WorldToScreenPoint(glm::vec3 world, float screenW, float screenH) const;

 private:
  float FarPlane() const;  // always beyond the near plane
};

}  // namespace pc
