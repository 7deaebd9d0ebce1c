/*
 * Exposes the settings to reflection by name and packs the six build values into one struct.
 * Building itself is left to the world's NavMeshWorld.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/World.h"
#include "platform/navigation/NavMeshWorld.h"

namespace pc {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
      .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
      .Field("cellSize", &NavMeshSurface::cellSize)
      .Field("cellHeight", &NavMeshSurface::cellHeight)
      .Field("layers", &NavMeshSurface::layers)
      .Field("obstacleLayers", &NavMeshSurface::obstacleLayers)
      .Op("Rebuild", &NavMeshSurface::Rebuild);
}

NavMeshBuildSettings NavMeshSurface::Settings() const {
  // Filled by position, so the order must follow the fields of NavMeshBuildSettings: a swap would
  // still compile.
  return {agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight};
}

void NavMeshSurface::Rebuild() {
  if (auto* nav = GetWorld().GetSystem<NavMeshWorld>()) nav->Rebuild();
}

}  // namespace pc
