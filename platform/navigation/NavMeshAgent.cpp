#include "platform/navigation/NavMeshAgent.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshWorld.h"

namespace pc {

namespace {

constexpr float kMovedByHand = 1e-3f;  // more than float noise from re-parenting maths
constexpr float kArrived = 1e-3f;
// Kept corners are found again this close to the first of them (plus a step): the search drops
// a corner within 1 cm of the agent.
constexpr float kCornerReach = 0.02f;
// A step counts as straight toward the corner within this angle (radians).
constexpr float kStraight = 1e-5f;
// An agent facing its way within this angle (radians, far below what shows) does not turn.
constexpr float kFacing = 1e-5f;
// Angles this far apart (radians) stay apart however the yaws round.
constexpr float kSureAngle = 1e-3f;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  return len <= maxStep || len < 1e-6f ? to : from + d * (maxStep / len);
}

const std::shared_ptr<NavMesh> kNone;

// Yaw of a horizontal direction, for forward = -Z.
float Yaw(glm::vec3 d) { return std::atan2(-d.x, -d.z); }

}  // namespace

NavMeshAgent::NavMeshAgent() : filter_(NavMesh::Filter(areaMask)), filterMask_(areaMask) {}

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("areaMask", &NavMeshAgent::areaMask)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Private("destination", &NavMeshAgent::destination_)
      .Private("velocity", &NavMeshAgent::velocity_)
      .Private("remainingDistance", &NavMeshAgent::remainingDistance_)
      .Private("pathPending", &NavMeshAgent::pathPending_)
      .Private("hasPath", &NavMeshAgent::hasPath_)
      .Private("isOnNavMesh", &NavMeshAgent::onMesh_)
      .Op("MoveTo", &NavMeshAgent::MoveTo)
      .Op("SetStopped", &NavMeshAgent::SetStopped)
      .Op("ResetPath", &NavMeshAgent::ResetPath);
}

// ---------------------------------------------------------------- run points

void NavMeshAgent::OnDeactivate() { velocity_ = {}; }

void NavMeshAgent::OnFrame() {
  Refresh();
  const float dt = GetWorld().DeltaTime();
  if (dt <= 0) return;  // time stands still
  if (!onMesh_ || !hasPath_ || isStopped) {
    velocity_ = {};
    return;
  }
  Steer(dt);
}

// ---------------------------------------------------------------- operations

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  if (!Finite(target)) {
    log::Warning("{}: NavMeshAgent destination is not a finite point", GetEntity().Path());
    return false;
  }
  destination_ = target;
  hasDestination_ = true;
  pathPending_ = true;
  if (!IsActiveAndEnabled()) return true;
  Refresh();
  return pathPending_ || hasPath_;
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  const std::shared_ptr<NavMesh>& mesh = CurrentMesh();
  const auto at = mesh && Finite(position) ? mesh->Snap(position, Filter()) : std::nullopt;
  if (!at) return false;
  SetMesh(mesh);
  velocity_ = {};
  PlaceAt(*at);
  if (pathPending_ && IsActiveAndEnabled()) Plan();
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = pathPending_ = hasPath_ = false;
  pathStatus_ = NavMeshPathStatus::Invalid;
  remainingDistance_ = 0;
  velocity_ = {};
  if (onMesh_) {
    corridor_.Reset(corridor_.FirstPoly(), corridor_.Position());
    cornersValid_ = false;
  }
}

void NavMeshAgent::MoveTo(Transform* target) {
  if (target) SetDestination(target->Position());
}

// ---------------------------------------------------------------- helpers

const std::shared_ptr<NavMesh>& NavMeshAgent::CurrentMesh() const {
  if (!nav_) nav_ = GetWorld().GetSystem<NavMeshWorld>();
  return nav_ ? nav_->Mesh() : kNone;
}

void NavMeshAgent::SetMesh(std::shared_ptr<NavMesh> mesh) {
  mesh_ = std::move(mesh);
  cornersValid_ = false;
}

glm::vec3 NavMeshAgent::CorridorPosition() const { return corridor_.Position(); }

const dtQueryFilter& NavMeshAgent::Filter() {
  if (areaMask != filterMask_) {
    filter_ = NavMesh::Filter(areaMask);
    filterMask_ = areaMask;
  }
  return filter_;
}

// Follows a new mesh and moves by hand, then plans a pending path.
void NavMeshAgent::Refresh() {
  const glm::vec3 position = GetTransform().Position();
  if (const std::shared_ptr<NavMesh>& mesh = CurrentMesh(); mesh != mesh_) {
    SetMesh(mesh);
    PlaceNear(position);
  } else if (glm::length(position - placedAt_) > kMovedByHand) {
    PlaceNear(position);
  }
  if (pathPending_ && mesh_) Plan();
}

void NavMeshAgent::PlaceNear(glm::vec3 position) {
  const auto at = mesh_ ? mesh_->Snap(position, Filter()) : std::nullopt;
  if (at) {
    PlaceAt(*at);
    return;
  }
  onMesh_ = hasPath_ = false;
  remainingDistance_ = 0;
  velocity_ = {};
  placedAt_ = position;
  pathPending_ = hasDestination_;
}

void NavMeshAgent::PlaceAt(const NavMesh::Location& at) {
  corridor_.Reset(at.poly, at.position);
  cornersValid_ = false;
  GetTransform().SetPosition(at.position);
  placedAt_ = GetTransform().Position();
  onMesh_ = true;
  hasPath_ = false;
  remainingDistance_ = 0;
  pathPending_ = hasDestination_;
}

bool NavMeshAgent::Plan() {
  pathPending_ = hasPath_ = false;
  pathStatus_ = NavMeshPathStatus::Invalid;
  remainingDistance_ = 0;
  if (!onMesh_ || !hasDestination_) return false;
  const NavMesh::Location start{corridor_.FirstPoly(), CorridorPosition()};
  const NavMesh::Corridor path = mesh_->FindCorridor(start, destination_, Filter());
  if (path.status == NavMeshPathStatus::Invalid) return false;
  corridor_.SetCorridor(path.end, path.polys.data(), static_cast<int>(path.polys.size()));
  cornersValid_ = false;
  hasPath_ = true;
  pathStatus_ = path.status;
  remainingDistance_ = MeasureLeft();
  return true;
}

const NavMeshAgent::Corners& NavMeshAgent::FindCorners() {
  if (!cornersValid_) {
    corners_.Find(corridor_, mesh_);
    cornersValid_ = true;
    cornersKept_ = false;
    measured_ = false;
  }
  return corners_.Last();
}

float NavMeshAgent::MeasureLeft() {
  const Corners& corners = FindCorners();
  if (!measured_) {
    lengthLeft_ = LengthLeft(corners);
    measured_ = true;
  }
  return lengthLeft_;
}

float NavMeshAgent::LengthLeft(const Corners& corners) const {
  glm::vec3 at = CorridorPosition();
  float length = 0;
  for (int i = 0; i < corners.count; ++i) {
    length += glm::length(corners.points[static_cast<size_t>(i)] - at);
    at = corners.points[static_cast<size_t>(i)];
  }
  // More turns than the corner buffer holds: count the rest as a straight line.
  if (corners.count > 0 && !corners.ReachesEnd()) {
    const float* target = corridor_.Target();
    length += glm::length(glm::vec3(target[0], target[1], target[2]) - at);
  }
  return length;
}

void NavMeshAgent::Steer(float dt) {
  // Corners kept from an earlier frame hold until the agent could reach the first of them. The
  // step that kept them found it out of that reach from here already, unless the reach grew since.
  const float reach = kCornerReach + speed * dt;
  if (cornersValid_ && cornersKept_ && corners_.Last().count > 0 && reach != keptReach_ &&
      glm::length(Flat(corners_.Last().points[0] - CorridorPosition())) <= reach)
    cornersValid_ = false;
  const Corners& corners = FindCorners();
  remainingDistance_ = MeasureLeft();
  const float toGo = remainingDistance_ - stoppingDistance;
  if (corners.count == 0 || toGo <= kArrived) {
    velocity_ = {};
    return;
  }
  const glm::vec3 from = CorridorPosition();
  const glm::vec3 heading = Flat(corners.points[0] - from);
  const float headingLength = glm::length(heading);
  if (headingLength < 1e-6f) {
    velocity_ = {};
    return;
  }
  const glm::vec3 direction = heading / headingLength;
  // Brake so that the agent comes to rest at the stopping point.
  const float wanted = std::min(float(speed), std::sqrt(2.0f * acceleration * toGo));
  const glm::vec3 velocity = MoveTowards(Flat(velocity_), direction * wanted, acceleration * dt);
  glm::vec3 step = velocity * dt;
  if (corners.count == 1 && corners.ReachesEnd() && glm::length(step) >= toGo) step = direction * toGo;

  const glm::vec3 next = from + step;
  const dtPolyRef firstPoly = corridor_.FirstPoly();
  const int polyCount = corridor_.Count();
  const bool stepped = corridor_.MovePosition(next, *mesh_, Filter());
  const glm::vec3 to = CorridorPosition();
  // A step straight toward the first corner that stays on the polygon it started on keeps the
  // corners: the shortest way on from any point of the line to that corner runs through it, so
  // a search from there would put down the same corner and the same turns after it. Any other
  // step (still turning toward the corner, sliding along an edge, onto another polygon) finds
  // them again.
  const float across = velocity.x * direction.z - velocity.z * direction.x;
  cornersKept_ = stepped && corridor_.FirstPoly() == firstPoly && corridor_.Count() == polyCount && to.x == next.x &&
                 to.z == next.z && glm::dot(velocity, direction) > 0 &&
                 std::abs(across) <= kStraight * glm::length(velocity) &&
                 glm::length(Flat(corners.points[0] - to)) > reach;
  keptReach_ = reach;
  cornersValid_ = cornersKept_;
  measured_ = false;
  velocity_ = (to - from) / dt;
  // Turned before placed (neither depends on the other), so the placement is worked out once a
  // frame, not once after each.
  Turn(velocity, dt);
  GetTransform().SetPosition(to);
  // Where it was put, not read back: a parent's maths moves it by float noise at most, far less
  // than a move by hand, and the read would work the placement out again at once.
  placedAt_ = to;
  remainingDistance_ = MeasureLeft();
}

void NavMeshAgent::Turn(glm::vec3 direction, float dt) {
  const glm::vec3 flat = Flat(direction);
  if (glm::length(flat) < 1e-4f) return;
  Transform& t = GetTransform();
  // The facing is worked out again only when the rotation is another than when last worked out.
  const glm::quat rotation = t.Rotation();
  if (std::memcmp(&rotation, &facedRotation_, sizeof rotation) != 0) {
    facedRotation_ = rotation;
    facing_ = Flat(rotation * glm::vec3(0, 0, -1));
  }
  const glm::vec3 forward = facing_;
  if (glm::length(forward) < 1e-4f) {  // looking straight up or down: face the motion at once
    t.SetRotation(LookRotation(flat));
    return;
  }
  // Already facing the way (the most of a walk): the turn would be float noise.
  const float across = flat.x * forward.z - flat.z * forward.x;
  const float along = flat.x * forward.x + flat.z * forward.z;
  if (along > 0 && std::abs(across) <= kFacing * along) return;
  const float maxTurn = glm::radians(float(angularSpeed)) * dt;
  // Well past the most it may turn this frame, and not facing about: it turns that most, toward
  // the side the way lies on (the sign of the cross product, as of the yaws' difference), as the
  // clamp of that difference would give, without working out the two yaws.
  const float apart = std::atan2(std::abs(across), along);
  float delta;
  if (apart > maxTurn + kSureAngle && apart < glm::pi<float>() - kSureAngle) {
    delta = across > 0 ? maxTurn : -maxTurn;
  } else {
    delta = std::remainder(Yaw(flat) - Yaw(forward), glm::two_pi<float>());
    delta = std::clamp(delta, -maxTurn, maxTurn);
  }
  t.SetRotation(glm::angleAxis(delta, glm::vec3(0, 1, 0)) * rotation);
}

}  // namespace pc
