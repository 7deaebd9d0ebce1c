#include "pests/BetterFlyingPestMovement.h"

#include <algorithm>
#include <cmath>

#include "pests/PestHealth.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kArrivalDistance = 1;
constexpr float kTurnRate = 2;           // fraction of the way to the new facing per second
constexpr float kBodyClearance = 0.15f;  // how close to an obstacle a pest may fly
constexpr float kLowestLift = 1, kHighestLift = 4;  // target heights above where the pest was placed
constexpr float kCeilingClearance = 0.6f;  // targets stay this far below the ceiling over them
// The directions in which a pest keeps its clearance: the walls, the floor and the ceiling.
constexpr glm::vec3 kClearanceAxes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Unit length, or zero for a vector too short to have a direction.
glm::vec3 Direction(glm::vec3 v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void BetterFlyingPestMovement::Describe(pc::TypeBuilder<BetterFlyingPestMovement>& t) {
  t.Field("speed", &BetterFlyingPestMovement::speed)
      .Field("roamRadius", &BetterFlyingPestMovement::roamRadius)
      .Field("zigzagFrequency", &BetterFlyingPestMovement::zigzagFrequency)
      .Field("zigzagAmplitude", &BetterFlyingPestMovement::zigzagAmplitude)
      .Field("changeTargetInterval", &BetterFlyingPestMovement::changeTargetInterval)
      .Field("wallDetectionDistance", &BetterFlyingPestMovement::wallDetectionDistance)
      .Field("obstacleLayers", &BetterFlyingPestMovement::obstacleLayers)
      .Private("targetPosition", &BetterFlyingPestMovement::targetPosition)
      .Private("homeHeight", &BetterFlyingPestMovement::homeHeight)
      .Private("timer", &BetterFlyingPestMovement::timer)
      .Private("startTime", &BetterFlyingPestMovement::startTime)
      .Private("health", &BetterFlyingPestMovement::health);
}

// ---------------------------------------------------------------- run points

void BetterFlyingPestMovement::OnStart() {
  homeHeight = GetTransform().Position().y;
  PickNewTarget();
  startTime = static_cast<float>(GetWorld().Clock());
  health = GetEntity().GetComponent<PestHealth>();
  // Each pest flies a little differently, so a swarm does not move in step.
  pc::Random& random = pc::Random::Shared();
  speed += random.Range(-0.5f, 0.5f);
  zigzagFrequency += random.Range(-0.3f, 0.3f);
  zigzagAmplitude += random.Range(-0.2f, 0.2f);
}

void BetterFlyingPestMovement::OnFrame() {
  // A dead pest falls and never flies again: nothing is left to do, frame after frame.
  if (const PestHealth* h = health.Get(); h && h->isDead) {
    SetEnabled(false);
    return;
  }
  const float dt = GetWorld().DeltaTime();
  timer += dt;
  pc::Transform& transform = GetTransform();
  const glm::vec3 position = transform.Position();
  // This frame flies toward the target that held when it began; a new one steers from the next.
  const glm::vec3 toTarget = targetPosition - position;
  const float targetDistance = glm::length(toTarget);
  const glm::vec3 d = targetDistance > 0.00001f ? toTarget / targetDistance : glm::vec3(0.0f);

  const bool walled = WallAhead(d);
  if (walled) Retarget();
  // The distance to the target found above holds unless the wall gave a new one.
  if (timer >= changeTargetInterval ||
      (walled ? glm::distance(position, targetPosition) : targetDistance) < kArrivalDistance)
    Retarget();

  const double phase = (GetWorld().Clock() - startTime) * zigzagFrequency;
  const float weave = static_cast<float>(std::sin(phase)) * zigzagAmplitude;
  const glm::vec3 side(-d.z, 0, d.x);  // d × up: horizontal, at right angles to d
  const glm::vec3 m = Direction(d + side * weave);

  // The wall ray looks along d only, so a pest weaving along a wall could graze it or pass
  // through; it never steps into an obstacle's clearance: it stays put this frame and picks
  // another target.
  const glm::vec3 step = m * speed * dt;
  const bool blocked = Blocked(step);
  if (blocked) Retarget();
  // Turned before moved (neither depends on the other), so the placement is worked out once a
  // frame, not once after each.
  Turn(m, dt);
  if (!blocked) transform.SetPosition(position + step);
}

bool BetterFlyingPestMovement::Blocked(glm::vec3 step) const {
  const float length = glm::length(step);
  if (length < 1e-6f) return false;
  const glm::vec3 from = GetTransform().Position();
  // Every ray below stays within the step and the clearance of where the pest is.
  if (clearance.Clear(GetWorld(), from, length + kBodyClearance, obstacleLayers)) return false;
  pc::RaycastHit hit;
  if (pc::Raycast(GetWorld(), from, step / length, length + kBodyClearance, obstacleLayers, hit)) return true;
  // The clearance counts square to each wall, floor and ceiling: a step that slides along a
  // surface at a shallow angle must not end closer to it than the clearance. Moving away from
  // a surface that is already too close is always allowed.
  const glm::vec3 to = from + step;
  for (const glm::vec3 axis : kClearanceAxes)
    if (glm::dot(step, axis) > 0 && pc::Raycast(GetWorld(), to, axis, kBodyClearance, obstacleLayers, hit)) return true;
  return false;
}

// ---------------------------------------------------------------- helpers

void BetterFlyingPestMovement::PickNewTarget() {
  pc::Random& random = pc::Random::Shared();
  const float dx = random.Range(-roamRadius, roamRadius);
  const float dy = random.Range(kLowestLift, kHighestLift);
  const float dz = random.Range(-roamRadius, roamRadius);
  // Heights count from where the pest was placed: counted from its current height, every target
  // would lie above the last and the pest would climb out of the house in seconds. The 1 to 4
  // units of lift are squeezed under the ceiling above the target, so a pest weaves through the
  // room at heights a player reaches instead of pressing against the ceiling.
  const glm::vec3 position = GetTransform().Position();
  const float x = position.x + dx, z = position.z + dz;
  const float highest = std::min(homeHeight + kHighestLift, CeilingAbove({x, homeHeight, z}) - kCeilingClearance);
  const float lowest = std::min(homeHeight + kLowestLift, highest);
  const float y = lowest + (dy - kLowestLift) / (kHighestLift - kLowestLift) * (highest - lowest);
  targetPosition = glm::vec3(x, y, z);
}

float BetterFlyingPestMovement::CeilingAbove(glm::vec3 point) const {
  // A little more than the highest lift, so a ceiling just above it still counts.
  const float reach = kHighestLift + kCeilingClearance;
  pc::RaycastHit hit;
  if (pc::Raycast(GetWorld(), point, kUp, reach, obstacleLayers, hit)) return hit.point.y;
  return point.y + reach;
}

void BetterFlyingPestMovement::Retarget() {
  PickNewTarget();
  timer = 0;
}

bool BetterFlyingPestMovement::WallAhead(glm::vec3 direction) const {
  // A pest on its target has no way to look along.
  if (direction == glm::vec3(0.0f)) return false;
  // From the pest itself: a ray raised above it meets the ceiling of a pest flying under it and
  // takes every heading as a wall.
  const glm::vec3 from = GetTransform().Position();
  if (clearance.ClearAlong(GetWorld(), from, from + direction * wallDetectionDistance, obstacleLayers)) return false;
  pc::RaycastHit hit;
  return pc::Raycast(GetWorld(), from, direction, wallDetectionDistance, obstacleLayers, hit);
}

glm::quat BetterFlyingPestMovement::FacingAlong(glm::vec3 direction) {
  const float length = glm::length(direction);
  const glm::vec3 f = length > 0 ? direction / length : glm::vec3(0.0f);
  const float level = std::sqrt(f.x * f.x + f.z * f.z);  // cosine of the pitch
  if (!(level > 1e-4f)) return pc::LookRotation(direction, kUp);  // straight up or down, or no direction
  // A yaw about the world's up after a pitch about the side: -Z turns to (-cos p sin y, sin p,
  // -cos p cos y), so the yaw's cosine and sine are -f.z and -f.x over the level length.
  const float cosYaw = -f.z / level, sinYaw = -f.x / level;
  const auto half = [](float cosine, float sine) {
    return glm::vec2(std::sqrt(std::max(0.0f, (1 + cosine) * 0.5f)),
                     std::copysign(std::sqrt(std::max(0.0f, (1 - cosine) * 0.5f)), sine));
  };
  const glm::vec2 yaw = half(cosYaw, sinYaw), pitch = half(level, f.y);
  return {yaw.x * pitch.x, yaw.x * pitch.y, yaw.y * pitch.x, -yaw.y * pitch.y};  // w, x, y, z
}

void BetterFlyingPestMovement::Turn(glm::vec3 direction, float dt) {
  if (glm::dot(direction, direction) < 0.0000000001f) return;
  pc::Transform& transform = GetTransform();
  const float fraction = std::clamp(kTurnRate * dt, 0.0f, 1.0f);
  // A small part of the way a frame: the normalised blend of the two rotations turns as a true
  // spherical one would to the eye, without its arc cosine and three sines.
  const glm::quat from = transform.Rotation();
  glm::quat to = FacingAlong(direction);
  if (glm::dot(from, to) < 0) to = -to;  // the short way round
  transform.SetRotation(glm::normalize(from + (to - from) * fraction));
}
