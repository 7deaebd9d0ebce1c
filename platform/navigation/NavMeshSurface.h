#pragma once
// Build settings of a scene's navigation mesh (one per scene, e.g. on a "Navigation" entity).
// The mesh is built from the static geometry on the chosen layers when the scene loads: the
// geometry of `layers` is walked on, that of `obstacleLayers` only carves it (walls, ceilings and
// furniture the pests walk around, never on top of).
#include "platform/core/Layers.h"
#include "platform/core/Reflection.h"
#include "platform/core/LimitedFloat.h"
#include "platform/navigation/NavMeshTypes.h"

namespace pc {

class NavMeshSurface : public Component {
 public:
  static void Describe(TypeBuilder<NavMeshSurface>& t);
  NavMeshBuildSettings Settings() const;
  // Builds the loaded scene's mesh afresh (console, tools).
  void Rebuild();

  NonNegativeFloat agentRadius = NavMeshBuildSettings{}.agentRadius;
  LimitedFloat<0.01f> agentHeight = NavMeshBuildSettings{}.agentHeight;
  NonNegativeFloat agentMaxClimb = NavMeshBuildSettings{}.agentMaxClimb;
  LimitedFloat<0.0f, 89.0f> agentMaxSlope = NavMeshBuildSettings{}.agentMaxSlope;  // degrees
  LimitedFloat<0.01f> cellSize = NavMeshBuildSettings{}.cellSize;
  LimitedFloat<0.01f> cellHeight = NavMeshBuildSettings{}.cellHeight;
  LayerMask layers = LayerMask::All();  // entity layers whose static geometry is walked on
  LayerMask obstacleLayers;             // entity layers whose static geometry only blocks
};

}  // namespace pc
