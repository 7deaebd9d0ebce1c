#pragma once
// Colliders: the solid or trigger shape of an entity. A collider without a Rigidbody on its
// entity is static (it still follows its entity when code moves it); with a Rigidbody it is part
// of that body. A trigger collider (isTrigger) blocks nothing and reports OnTriggerEnter /
// OnTriggerLeave to the components of both entities (see PhysicsWorld.h).
//
// Shapes are authored in the entity's local space and scaled by its scale: a box by each axis,
// a sphere by the largest axis, a capsule's radius by the larger of X and Z and its height by Y.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

namespace pc {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct ColliderState;
struct PhysicsAccess;
}  // namespace detail

class Collider : public Component, public StaticGeometry {
 public:
  // A shape in the entity's local space, before the entity's scale.
  struct Shape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};   // box: full size
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: total height along Y, end caps included
    const std::vector<glm::vec3>* triangles = nullptr;  // mesh: three vertices per triangle
    uint64_t meshVersion = 0;                           // mesh: changes when the triangles do
  };

  static void Describe(TypeBuilder<Collider>& t);
  ~Collider() override;

  bool isTrigger = false;
  glm::vec3 center{0.0f};

  virtual Shape GetShape() const = 0;
  // World-space box around the shape.
  Bounds WorldBounds() const;
  // The active Rigidbody on this entity, if any.
  Rigidbody* AttachedRigidbody() const;
  // True while this collider is in the physics world.
  bool InPhysicsWorld() const;
  // Shape fields changed by code are picked up at the next physics step (a MeshCollider's
  // triangles when it activates); Refresh picks them up at once.
  void Refresh();

  // StaticGeometry: solid, active, not a trigger, and no Rigidbody on the entity or above it.
  bool IsStaticSolid() const override;
  void AppendTriangles(TriangleSoup& out) const override;

 protected:
  Collider();
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;
  // A shape that stays upright in world space and ignores the entity's rotation and scale.
  virtual bool Upright() const { return false; }
  virtual void OnShapeChanged() {}

 private:
  friend class PhysicsWorld;
  friend struct detail::PhysicsAccess;
  std::unique_ptr<detail::ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  static void Describe(TypeBuilder<BoxCollider>& t);
  Shape GetShape() const override;
  NonNegativeVec3 size{glm::vec3(1.0f)};
};

class SphereCollider : public Collider {
 public:
  static void Describe(TypeBuilder<SphereCollider>& t);
  Shape GetShape() const override;
  NonNegativeFloat radius = 0.5f;
};

// A capsule along the entity's Y axis; `height` includes both end caps.
class CapsuleCollider : public Collider {
 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);
  Shape GetShape() const override;
  NonNegativeFloat radius = 0.5f;
  NonNegativeFloat height = 2.0f;
};

// A box of a MeshCollider's box set.
struct MeshBox {
  glm::vec3 center{0.0f};
  NonNegativeVec3 size{glm::vec3(1.0f)};
};
// Triangles authored as a flat list of vertices, three per triangle.
struct TriangleList {
  std::vector<glm::vec3> vertices;
};

// A static triangle mesh: authored triangles plus a set of boxes (turned into triangles). The
// fields are read each time the collider activates, and on Refresh.
// Triggers and dynamic bodies need convex shapes: a mesh trigger meets only convex colliders and
// a mesh on a Rigidbody works for kinematic bodies only.
class MeshCollider : public Collider {
 public:
  static void Describe(TypeBuilder<MeshCollider>& t);
  Shape GetShape() const override;
  TriangleList triangles;
  std::vector<MeshBox> boxes;

 protected:
  void OnActivate() override;
  void OnShapeChanged() override { stale_ = true; }

 private:
  mutable std::vector<glm::vec3> built_;  // triangles and boxes together, in local space
  mutable bool stale_ = true;
  mutable uint64_t version_ = 0;
};

template <>
struct FieldCodec<MeshBox> {
  static bool Read(const json& j, MeshBox& out, const ReadContext& ctx);
  static std::string Print(const MeshBox& v);
};
template <>
struct FieldCodec<TriangleList> {
  static bool Read(const json& j, TriangleList& out, const ReadContext& ctx);
  static std::string Print(const TriangleList& v);
};

}  // namespace pc
