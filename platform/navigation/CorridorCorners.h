#pragma once
// The next turns of a path corridor from its position: the same answer as Detour's
// dtPathCorridor::findCorners, found for less while an agent walks toward the same corner.
//
// Detour's straight path is a funnel walk along the corridor. Once it has put down its first
// corner, everything after depends only on that corner, the corridor's polygons from there on and
// the target; so when a walk from the new position puts down the same first corner ahead of the
// same polygons, the turns after it are those found last time. Only that short first walk is
// made then, not the whole one.
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/navigation/PathCorridor.h"

namespace pc {

class NavMesh;

class CorridorCorners {
 public:
  static constexpr int kMaxCorners = 32;
  struct Corners {
    std::array<glm::vec3, kMaxCorners> points;
    std::array<unsigned char, kMaxCorners> flags;
    std::array<dtPolyRef, kMaxCorners> polys;
    int count = 0;
    bool ReachesEnd() const { return count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_END); }
  };

  // The corners of `corridor`, whose polygons belong to `mesh`, as Detour's corridor with the
  // same position, target and polygons finds them: findCorners(..., kMaxCorners, ...).
  const Corners& Find(const PathCorridor& corridor, const std::shared_ptr<NavMesh>& mesh);
  // The answer of the last Find.
  const Corners& Last() const { return corners_; }
  // Whether the last Find took the turns after the first corner from the one before.
  bool LastReused() const { return lastReused_; }

 private:
  // A straight path as Detour writes it: the start point first.
  struct StraightPath {
    std::array<glm::vec3, kMaxCorners> points;
    std::array<unsigned char, kMaxCorners> flags;
    std::array<dtPolyRef, kMaxCorners> polys;
    int count = 0;
  };
  // What the rest of a straight path depends on once its first corner is down.
  struct AfterFirstCorner {
    std::shared_ptr<NavMesh> mesh;  // held, so that no other mesh can take its place unnoticed
    glm::vec3 target{0.0f};
    glm::vec3 corner{0.0f};
    unsigned char flags = 0;
    dtPolyRef poly = 0;
    bool atFirstPortal = false;     // the corner lies on the corridor's first portal
    std::vector<dtPolyRef> ahead;   // the corridor's polygons from the corner's portal on
  };
  void Prune(const StraightPath& path, const float* position);

  Corners corners_;
  StraightPath full_;          // the last whole straight path
  AfterFirstCorner key_;       // what full_ was found after, when reusable
  bool keyValid_ = false;
  bool lastReused_ = false;
};

}  // namespace pc
