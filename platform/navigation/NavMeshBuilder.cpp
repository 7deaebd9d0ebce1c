/*
 * Turns triangles into a Detour mesh in two stages joined by a plain byte vector. BuildNavMeshData
 * runs the Recast steps, each feeding the next: height field, compact field, regions, contours,
 * polygons, detail, packed bytes. LoadNavMesh makes the mesh and its query from such bytes,
 * whether just built or kept from before, and BuildNavMesh chains the two. A failure comes back as
 * empty bytes or a null mesh with an error text.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>

namespace pc {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Recast reads vertices as packed x, y, z floats");

// Keeps Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
 public:
  // Passing true switches on logging and timing together; only the logging is wanted.
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& Errors() const { return errors_; }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors_.empty()) errors_ += "; ";
    errors_.append(msg, static_cast<size_t>(len));
  }

 private:
  std::string errors_;
};

// Empty bytes are the sign of failure that BuildNavMesh tests for, so a failed build must not
// return any.
NavMeshData Fail(std::string why, const BuildContext* ctx = nullptr) {
  if (ctx && !ctx->Errors().empty()) why += " (" + ctx->Errors() + ")";
  return {{}, std::move(why)};
}

NavMeshBuildResult LoadFailed(std::string why) { return {nullptr, std::move(why)}; }

// Returns an empty string for good input. Later steps lean on this: indices that exist and are in
// range prove there is at least one vertex, so taking the address of vertices[0] is valid.
std::string CheckInput(const TriangleSoup& g, const NavMeshBuildSettings& s) {
  const auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and cell height must be above 0";
  if (!nonNegative(s.agentRadius) || !positive(s.agentHeight) || !nonNegative(s.agentMaxClimb))
    return "agent radius and climb must be 0 or more, its height above 0";
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90)) return "agent slope must be from 0 up to 90 degrees";
  if (g.indices.empty()) return "no static geometry";
  if (g.indices.size() % 3 != 0) return "triangle indices do not come in threes";
  for (const glm::vec3& v : g.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a finite number";
  for (const int i : g.indices)
    if (i < 0 || static_cast<size_t>(i) >= g.vertices.size()) return fmt::format("triangle index {} out of range", i);
  return {};
}

// Recast takes the agent's size in whole cells. Height and radius round up and climb rounds down,
// so rounding never lets the agent through where it would not fit. With both cell sizes 0.25, a
// height of 1.8 gives 8 cells, a radius of 0.3 gives 2 and a climb of 0.4 gives 1.
rcConfig MakeConfig(const TriangleSoup& g, const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells, not square units: 64 cells of size 0.25 cover 4 square units.
  // Regions below the merge area are joined to a neighbour where possible.
  cfg.minRegionArea = 8 * 8;       // drops specks of floor on top of furniture
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Unlike the cell counts above, the two detail values are world distances, hence the scaling by
  // cell size and height.
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), cfg.bmin, cfg.bmax);
  return cfg;
}

}  // namespace

NavMeshData BuildNavMeshData(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                             size_t walkableTriangles) {
  if (std::string bad = CheckInput(geometry, settings); !bad.empty()) return Fail(std::move(bad));
  rcConfig cfg = MakeConfig(geometry, settings);
  // Counted in doubles before rcCalcGridSize stores the size as ints, so a far-flung vertex gives
  // an error rather than an overflow or a huge allocation.
  const double cellsX = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs);
  const double cellsZ = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
  if (cellsX * cellsZ > static_cast<double>(kMaxNavMeshCells))
    return Fail(fmt::format("the geometry spans {:.0f} x {:.0f} cells, more than one mesh allows; raise the cell size",
                            cellsX, cellsZ));
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BuildContext ctx;
  const float* verts = &geometry.vertices[0].x;
  const int vertCount = static_cast<int>(geometry.vertices.size());
  const int triCount = static_cast<int>(geometry.indices.size() / 3);

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("could not allocate the height field", &ctx);
  // Triangles start out blocked, and the marking below changes only those no steeper than the
  // slope limit.
  std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, geometry.indices.data(), triCount,
                          areas.data());
  // Blocking triangles come last, so where one merges with a walkable span below it the walkable
  // top wins only when it is the higher one (within the climb).
  for (size_t i = walkableTriangles; i < areas.size(); ++i) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts, vertCount, geometry.indices.data(), areas.data(), triCount, *solid,
                            cfg.walkableClimb))
    return Fail("could not rasterize the geometry", &ctx);
  // Order matters: this filter can make low obstacles walkable, while the next two only take
  // walkability away, so they must judge its results too.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfieldPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail("could not build the compact height field", &ctx);
  // The compact field holds its own copy of what is needed, so the large height field is released
  // before the remaining steps allocate.
  solid.reset();
  // Shrinking the floor by the agent's radius lets path queries treat the agent as a point. It
  // must come before the distance field and regions, which are made from what is still walkable.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("could not erode the walkable area", &ctx);
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail("could not build the distance field", &ctx);
  // The 0 is the border size: the whole mesh is a single tile, with no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail("could not build regions", &ctx);

  ContourSetPtr contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return Fail("could not trace contours", &ctx);
  PolyMeshPtr poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    return Fail("could not build polygons", &ctx);
  PolyMeshDetailPtr detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return Fail("could not build the detail mesh", &ctx);
  // dtCreateNavMeshData would refuse this case and the next with a bare false; testing here gives
  // the caller a reason.
  if (poly->npolys == 0) return Fail("no walkable surface in the geometry");
  if (poly->nverts >= 0xFFFF) return Fail("too many vertices for one mesh; raise the cell size");

  // One walkable area; Detour's default filter drops polygons whose flags are 0.
  for (int i = 0; i < poly->npolys; ++i) {
    // The area is renumbered before the shift because Recast's own walkable number, 63, is too
    // large to shift a 32-bit value by. The flag is one bit per area: area 3 would give 8.
    if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = kWalkableArea;
    poly->flags[i] = static_cast<unsigned short>(1u << poly->areas[i]);
  }

  // Fields left at zero mean no off-mesh links and a tile at grid position 0, 0. The walkable
  // sizes below are in world units, not the cell counts used by Recast.
  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("could not pack the mesh data");
  NavMeshData packed;
  packed.bytes.assign(data, data + dataSize);
  // Detour allocated this buffer, so it is released with Detour's own function once copied.
  dtFree(data);
  return packed;
}

NavMeshBuildResult LoadNavMesh(const std::vector<unsigned char>& bytes, const NavMeshBuildSettings& settings) {
  // Detour takes the size as an int, so anything larger is turned away before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return LoadFailed("no mesh data");
  const int size = static_cast<int>(bytes.size());
  // The mesh frees its data with dtFree, so it gets a copy made with dtAlloc.
  auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
  if (!data) return LoadFailed("could not allocate the mesh data");
  std::memcpy(data, bytes.data(), bytes.size());
  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(data);
    return LoadFailed("could not allocate the mesh");
  }
  if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh takes the data only when init succeeds
    return LoadFailed("could not load the mesh data");
  }
  // From here the mesh owns the data, so later failures need no dtFree. The query keeps a bare
  // pointer to the mesh and must go first, which the declaration order ensures here and in
  // NavMesh.
  DetourQueryPtr query(dtAllocNavMeshQuery());
  // Size of the search's node pool; a path search that runs out of nodes ends with the best
  // partial path found.
  constexpr int kQueryNodes = 4096;
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return LoadFailed("could not set up mesh queries");

  // Path ends snap to the mesh from a little past the eroded border.
  const float reach = std::max(2.0f * settings.agentRadius, 4.0f * settings.cellSize);
  // These are half sizes. A radius of 0.3, a height of 1.8 and cells of 0.25 give max(0.6, 1.0) =
  // 1.0 sideways and max(1.8, 1.0) = 1.8 up and down.
  const glm::vec3 snap(reach, std::max(settings.agentHeight, 4.0f * settings.cellHeight), reach);
  return {std::make_shared<NavMesh>(std::move(mesh), std::move(query), snap), {}};
}

NavMeshBuildResult BuildNavMesh(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                                size_t walkableTriangles) {
  NavMeshData packed = BuildNavMeshData(geometry, settings, walkableTriangles);
  if (packed.bytes.empty()) return LoadFailed(std::move(packed.error));
  return LoadNavMesh(packed.bytes, settings);
}

}  // namespace pc
