#pragma once
// Detour's straight path (the funnel walk along a polygon corridor that puts down its corners)
// on a mesh's polygon table: the same points, flags, polygons and status, bit for bit, as
// dtNavMeshQuery::findStraightPath with no crossing options, for a fraction of the work. Its
// portals come from the table instead of a link search each, and an end point that lies inside
// its polygon is its own nearest boundary point without a distance to every edge. On a mesh whose
// table is not Complete, Detour walks it.
#include <recastnavigation/DetourNavMeshQuery.h>

namespace pc {

class NavMesh;

dtStatus FindStraightPath(const NavMesh& mesh, const float* startPos, const float* endPos, const dtPolyRef* path,
                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath);

}  // namespace pc
