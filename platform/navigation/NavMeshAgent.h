#pragma once
// Walks its entity along the navigation mesh to a destination, in scaled time, turning it to
// face where it goes (forward is -Z). It follows Detour's path corridor, which keeps it on the mesh.
//
// Planning: SetDestination plans at once when the agent is enabled on a built mesh, so
// pathPending is already false when it returns. A destination set while the agent is disabled,
// or before the scene's mesh exists (e.g. during a load), stays pending until the agent's next
// frame on a mesh. A disabled or stopped agent does not move but keeps its destination and path.
// Moving the entity by hand places the agent anew, as Warp does.
#include <array>
#include <memory>

#include "platform/core/Reflection.h"
#include "platform/core/LimitedFloat.h"
#include "platform/navigation/CorridorCorners.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/PathCorridor.h"

namespace pc {

class NavMeshWorld;

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  static void Describe(TypeBuilder<NavMeshAgent>& t);

  // False when no path can be planned: the target is not finite, or the target or the agent is
  // off the mesh. True when a path (complete or partial) was planned or the request is pending.
  bool SetDestination(glm::vec3 target);
  // Moves the agent to the mesh point nearest `position` (within the mesh's snap reach) and plans
  // again to its destination. False, leaving it where it was, when no mesh point is near.
  bool Warp(glm::vec3 position);
  // Forgets the destination and the path.
  void ResetPath();
  // Console and hook forms.
  void MoveTo(Transform* target);
  void SetStopped(bool stopped) { isStopped = stopped; }

  glm::vec3 Destination() const { return destination_; }
  glm::vec3 Velocity() const { return velocity_; }
  // Path length left to the end of the path; 0 once the agent stands at its end.
  float RemainingDistance() const { return remainingDistance_; }
  bool PathPending() const { return pathPending_; }
  bool HasPath() const { return hasPath_; }
  NavMeshPathStatus PathStatus() const { return pathStatus_; }
  bool IsOnNavMesh() const { return onMesh_; }

  NonNegativeFloat speed = 3.5f;           // metres per second
  NonNegativeFloat acceleration = 8.0f;    // metres per second², also used to brake
  NonNegativeFloat angularSpeed = 120.0f;  // degrees per second
  NonNegativeFloat stoppingDistance = 0.0f;
  int32_t areaMask = kAllAreas;
  bool isStopped = false;

 protected:
  void OnDeactivate() override;
  void OnFrame() override;

 private:
  using Corners = CorridorCorners::Corners;
  const std::shared_ptr<NavMesh>& CurrentMesh() const;
  void SetMesh(std::shared_ptr<NavMesh> mesh);
  void Refresh();
  void PlaceNear(glm::vec3 position);
  void PlaceAt(const NavMesh::Location& at);
  bool Plan();
  const Corners& FindCorners();
  float LengthLeft(const Corners& corners) const;
  float MeasureLeft();  // LengthLeft of the corners, kept while they and the position are
  void Steer(float dt);
  void Turn(glm::vec3 direction, float dt);
  glm::vec3 CorridorPosition() const;
  const dtQueryFilter& Filter();

  std::shared_ptr<NavMesh> mesh_;  // the mesh the corridor's polygons belong to
  PathCorridor corridor_{NavMesh::kMaxCorridorPolys};
  // The corners depend only on the corridor (position, target, polygons) and its immutable mesh,
  // so they are found again only after one of those changed: every frame an agent stands still
  // or waits, and once instead of twice a frame while it walks (most often then only up to the
  // first corner: see CorridorCorners). A walk straight at the first corner keeps them (Steer).
  CorridorCorners corners_;
  bool cornersValid_ = false;
  bool cornersKept_ = false;  // valid because the last step kept them, not found from here
  float keptReach_ = NAN;     // the reach to the first corner that step measured against (see Steer)
  float lengthLeft_ = 0;      // LengthLeft of corners_ from the corridor's position, when measured_
  bool measured_ = false;
  dtQueryFilter filter_;
  int32_t filterMask_ = 0;                     // the areaMask filter_ was made for
  mutable const NavMeshWorld* nav_ = nullptr;  // found once: systems live as long as the world
  glm::vec3 destination_{0.0f};
  glm::vec3 velocity_{0.0f};
  glm::vec3 placedAt_{0.0f};  // where the agent last put its entity, to notice moves by hand
  // The entity's rotation when Turn last looked, and its forward flattened (see Turn).
  glm::quat facedRotation_{0, 0, 0, 0};
  glm::vec3 facing_{0.0f};
  float remainingDistance_ = 0.0f;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Invalid;
  bool hasDestination_ = false;
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool onMesh_ = false;
};

}  // namespace pc
