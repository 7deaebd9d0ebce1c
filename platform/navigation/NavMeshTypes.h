#pragma once
// Plain values of the navigation queries: build settings, sample hits, paths, area masks.
#include <vector>

#include <glm/glm.hpp>

namespace pc {

// Area masks: bit i selects area i. The mesh has one area, kWalkableArea.
constexpr int kAllAreas = -1;
constexpr int kWalkableArea = 0;

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
};

// The nearest point on the mesh found by SamplePosition.
struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
  bool hit = false;
};

enum class NavMeshPathStatus {
  Complete,  // reaches the end point
  Partial,   // ends at the reachable point nearest to the end
  Invalid,   // no path: a point is off the mesh, or the area mask allows nothing
};

struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // start, every turn, end; empty when invalid
  bool Success() const { return status != NavMeshPathStatus::Invalid; }
  void Clear() {
    status = NavMeshPathStatus::Invalid;
    corners.clear();
  }
};

}  // namespace pc
