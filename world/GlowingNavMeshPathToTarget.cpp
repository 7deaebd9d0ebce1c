#include "world/GlowingNavMeshPathToTarget.h"

#include <cstring>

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

namespace {
bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void GlowingNavMeshPathToTarget::OnFrame() {
  pc::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  const auto* nav = GetWorld().GetSystem<pc::NavMeshWorld>();
  if (!targetPoint || !nav) {
    planned.reset();
    line->SetPositionCount(0);
    return;
  }
  const glm::vec3 from = GetTransform().Position();
  const glm::vec3 to = targetPoint->GetTransform().Position();
  const std::shared_ptr<pc::NavMesh>& mesh = nav->Mesh();
  if (planned && mesh && planned->mesh.lock() == mesh && SameBits(planned->from, from) && SameBits(planned->to, to))
    return;  // the line shows this route already
  planned = Planned{mesh, from, to};
  pc::NavMeshPath path;
  if (!nav->CalculatePath(from, to, -1, path) || path.corners.size() < 2) {
    line->SetPositionCount(0);
    return;
  }
  line->SetPositions(std::move(path.corners));
}
