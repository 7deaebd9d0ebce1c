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

namespace {
// How far the entity (the player) may walk before the route is planned again from where it is;
// meanwhile the line keeps its corners and starts where the entity is now.
constexpr float kReplanAfterWalking = 0.25f;
}  // namespace

// A route depends on its ends and the mesh alone (a new build replaces the mesh). A player
// walking along it keeps to its corners: only a few steps call for a new plan, and in between the
// line is only drawn out from the player's feet.
void GlowingNavMeshPathToTarget::OnFrame() {
  pc::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  const auto* nav = GetWorld().GetSystem<pc::NavMeshWorld>();
  const pc::Entity* target = targetPoint.Get();
  const std::shared_ptr<pc::NavMesh> mesh = nav ? nav->Mesh() : nullptr;
  const glm::vec3 from = GetTransform().Position(), to = target ? target->GetTransform().Position() : glm::vec3(0.0f);
  if (planned_.valid && planned_.line == line && planned_.target == target && planned_.mesh.lock() == mesh &&
      planned_.to == to && line->PositionCount() == planned_.count &&
      glm::distance(planned_.from, from) <= kReplanAfterWalking) {
    if (planned_.count > 0) line->SetPosition(0, from);
    return;
  }
  pc::NavMeshPath path;
  const bool found = target && nav && nav->CalculatePath(from, to, -1, path) && path.corners.size() >= 2;
  planned_ = {true, line, target, mesh, from, to, found ? static_cast<int>(path.corners.size()) : 0};
  if (!found) {
    line->SetPositionCount(0);
    return;
  }
  line->SetPositions(std::move(path.corners));
}
