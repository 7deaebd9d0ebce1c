#pragma once
// A glowing line along the walkable route from this entity to `targetPoint` on the navigation
// mesh, planned again when the target moves, the mesh is rebuilt or this entity has walked a
// few steps from where it was planned (in between the line starts where the entity is); empty
// while there is no target or no route.
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/LineRenderer.h"

class GlowingNavMeshPathToTarget : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<GlowingNavMeshPathToTarget>& t);

  pc::Color startColor{0, 1, 1, 1};
  pc::Color endColor{0, 0, 1, 1};
  float lineWidth = 0.2f;
  pc::Ref<pc::Entity> targetPoint;
  std::shared_ptr<const pc::Material> glowingMaterial;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  pc::Ref<pc::NavMeshAgent> agent;
  pc::Ref<pc::LineRenderer> lineRenderer;
  // What the line shows now was planned from these.
  struct Planned {
    bool valid = false;
    const pc::LineRenderer* line = nullptr;
    const pc::Entity* target = nullptr;
    std::weak_ptr<pc::NavMesh> mesh;
    glm::vec3 from{0.0f}, to{0.0f};
    int count = 0;  // corners on the line, 0 without a route
  };
  Planned planned_;
};
