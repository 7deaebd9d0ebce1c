#include "world/GlowingNavMeshPathToTarget.h"

#include "platform/core/World.h"
#include "platform/navigation/NavMeshWorld.h"

void GlowingNavMeshPathToTarget::Describe(pc::TypeBuilder<GlowingNavMeshPathToTarget>& t) {
  t.Private("agent", &GlowingNavMeshPathToTarget::agent)
      .Private("lineRenderer", &GlowingNavMeshPathToTarget::lineRenderer)
      .Field("startColor", &GlowingNavMeshPathToTarget::startColor)
      .Field("endColor", &GlowingNavMeshPathToTarget::endColor)
      .Field("lineWidth", &GlowingNavMeshPathToTarget::lineWidth)
      .Field("targetPoint", &GlowingNavMeshPathToTarget::targetPoint)
      .Field("glowingMaterial", &GlowingNavMeshPathToTarget::glowingMaterial);
}

void GlowingNavMeshPathToTarget::OnStart() {
  agent = GetEntity().GetComponent<pc::NavMeshAgent>();
  lineRenderer = GetEntity().GetComponent<pc::LineRenderer>();
  pc::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  line->material = glowingMaterial ? glowingMaterial : pc::Material::DefaultSprites();
  line->useWorldSpace = true;
  line->startColor = startColor;
  line->endColor = endColor;
  line->startWidth = lineWidth;
  line->endWidth = lineWidth;
  line->SetPositionCount(0);
}

void GlowingNavMeshPathToTarget::OnFrame() {
  pc::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  const auto* nav = GetWorld().GetSystem<pc::NavMeshWorld>();
  pc::NavMeshPath path;  // a new path every frame: nothing is kept between frames
  if (!targetPoint || !nav ||
      !nav->CalculatePath(GetTransform().Position(), targetPoint->GetTransform().Position(), -1, path) ||
      path.corners.size() < 2) {
    line->SetPositionCount(0);
    return;
  }
  line->SetPositions(std::move(path.corners));
}
