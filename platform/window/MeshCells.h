#pragma once
// Big meshes cut into parts along a grid, so each part is lit only by the lights that reach it
// (a floor under four rooms would otherwise pay for every lamp of the house at every pixel) and
// is drawn in its own turn, nearest first. Within a part, long faces are cut again, finer, so
// that the lights worked out at vertices have vertices close enough together to look smooth.
// Cuts fall on fixed planes, every multiple of the spacing, and a shared edge is cut the same
// way from both sides: neighbouring faces keep matching vertices, with no cracks between them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/window/FacingPlane.h"
#include "platform/window/Billboards.h"

namespace pc {

struct MeshPart {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  Bounds bounds;  // mesh space
  // When every triangle of the part faces the same way (with vertex normals to match), the
  // plane that all of them lie on or in front of: a point behind it sees none of them and a
  // light behind it lights none of them.
  std::optional<FacingPlane> facing;
};

struct MeshCells {
  SceneGeometry geometry;
  std::vector<MeshPart> parts;  // together, every triangle once
};

// Parts of at most `cellSize` along each axis (in the world: `scale` is how long one unit of
// each of the mesh's axes is there), a slab's front, back and edges apart so that its sides get
// a FacingPlane, with vertices at most about `vertexSpacing` apart
// on long faces (0: only the cell cuts). The spacing is rounded so that a whole number of them
// fill a cell. A mesh no bigger than one cell along any axis is one part (three for a slab);
// one no bigger than the spacing stays as it is, one part.
MeshCells SplitIntoCells(const Mesh& mesh, float cellSize, float vertexSpacing = 0.0f, glm::vec3 scale = glm::vec3(1.0f));

}  // namespace pc
