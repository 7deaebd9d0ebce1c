#pragma once
// A glowing line along the walkable route from this entity to `targetPoint`, planned again on
// the navigation mesh whenever either end moves or the mesh is replaced; empty while there is
// no target or no route.
#include <optional>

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
  void OnDeactivate() override { planned.reset(); }

 private:
  pc::Ref<pc::NavMeshAgent> agent;
  pc::Ref<pc::LineRenderer> lineRenderer;
  // What the line shows the route between (a mesh query gives the same route for the same ends).
  struct Planned {
    std::weak_ptr<const pc::NavMesh> mesh;
    glm::vec3 from{0.0f}, to{0.0f};
  };
  std::optional<Planned> planned;
};
