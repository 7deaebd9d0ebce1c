#pragma once
// An agent's polygon corridor: its position, its target and the polygons between them. It does
// what Detour's dtPathCorridor does for an agent (reset, set, move the position along the mesh),
// with the same answers bit for bit, and moves within its first polygon for far less: a step that
// ends inside the polygon it starts on is where it ends, at the polygon's height, with no search
// of the surface (most steps of a walker).
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include <glm/glm.hpp>

#include "platform/navigation/PolygonTable.h"

namespace pc {

class NavMesh;

class PathCorridor {
 public:
  explicit PathCorridor(int maxPolys);

  // Stands on `poly` at `position`, with a corridor of that one polygon to the same point.
  void Reset(dtPolyRef poly, glm::vec3 position);
  // The corridor `polys` (from the polygon stood on) to `target`; the position stays.
  void SetCorridor(glm::vec3 target, const dtPolyRef* polys, int count);
  // Moves the position toward `wanted` along the mesh surface, as movePosition does; false
  // (nothing moved) where Detour's search fails.
  bool MovePosition(glm::vec3 wanted, const NavMesh& mesh, const dtQueryFilter& filter);

  const float* Pos() const { return &position_.x; }
  const float* Target() const { return &target_.x; }
  glm::vec3 Position() const { return position_; }
  const dtPolyRef* Polys() const { return polys_.data(); }
  int Count() const { return count_; }
  dtPolyRef FirstPoly() const { return count_ ? polys_[0] : 0; }

 private:
  glm::vec3 position_{0.0f};
  glm::vec3 target_{0.0f};
  std::vector<dtPolyRef> polys_;  // all the room a corridor may take; the first count_ are used
  int count_ = 0;
  // Whether the polygon stood on comes again further along, so that a step within it can cut
  // the corridor short (only then does merging the step's one polygon change anything).
  bool firstRepeats_ = false;
  void NoteFirstRepeats();
  // A disc in the polygon stood on, around a point found inside it, whose points are all inside
  // it by Detour's test too: a step that ends in the disc needs no test. Walkers head for corners
  // on the polygons' edges, so a disc mostly serves a step or two. Reset forgets it (the mesh
  // may be another then). It holds for polygon discRef_ of the table discTable_ only.
  bool InDisc(glm::vec3 point) const;
  const PolygonTable* discTable_ = nullptr;  // none while null
  dtPolyRef discRef_ = 0;
  const PolygonTable::Polygon* discPolygon_ = nullptr;
  glm::vec3 discCenter_{0.0f};
  float discRadius2_ = 0;  // squared
};

}  // namespace pc
