#pragma once
// A glowing line along the walkable route from this entity to `targetPoint`, planned afresh on
// the navigation mesh every frame; empty while there is no target or no route.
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
};
