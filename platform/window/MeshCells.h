#pragma once
// Big meshes cut into parts along a grid, so each part is lit only by the lights that reach it
// (a floor under four rooms would otherwise pay for every lamp of the house at every pixel) and
// is drawn in its own turn, nearest first. Cuts fall on fixed planes, every multiple of the cell
// size, and a shared edge is cut the same way from both sides: neighbouring faces keep matching
// vertices, with no cracks between them.
#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/Mesh.h"
#include "platform/window/Billboards.h"

namespace pc {

struct MeshPart {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  Bounds bounds;  // mesh space
};

struct MeshCells {
  SceneGeometry geometry;
  std::vector<MeshPart> parts;  // together, every triangle once
};

// A mesh no bigger than one cell along any axis stays whole, as one part.
MeshCells SplitIntoCells(const Mesh& mesh, float cellSize);

}  // namespace pc
