#pragma once
// Position, rotation and scale of an entity relative to its parent. The forward direction is
// the local -Z axis (the usual camera convention), up is +Y and right is +X.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pc {

class Entity;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    NoteChange();
  }
  void SetLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    NoteChange();
  }
  void SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    NoteChange();
  }

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
  void Translate(glm::vec3 worldOffset) { SetPosition(Position() + worldOffset); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  Entity& Owner() const { return owner_; }

  // Process-wide count of placement changes (any transform, reparenting included), so systems
  // such as physics can skip their sync while nothing has moved. Game thread only.
  static uint64_t ChangeCount() { return changeCount_; }
  static void NoteChange() { ++changeCount_; }

 private:
  static inline uint64_t changeCount_ = 0;

  // World placement, remembered until any transform changes (reads far outnumber writes).
  struct WorldCache {
    uint64_t at = ~uint64_t{0};
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  const WorldCache& World() const;
  mutable WorldCache cache_;
  Entity& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

// The rotation whose forward (-Z) looks along `direction` with `up` as up.
glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = {0, 1, 0});
// Rotation from Euler angles in degrees (pitch about X, yaw about Y, roll about Z).
glm::quat EulerDegrees(glm::vec3 degrees);

}  // namespace pc
