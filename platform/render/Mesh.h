#pragma once
// Triangle mesh data on the CPU, as the renderer uploads it: one position, normal and uv per
// vertex, optional per-vertex colours, three indices per triangle wound counter-clockwise when
// seen from outside. Meshes are shared read-only once built (see MeshShapes.h for the cache).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Value.h"
#include "platform/render/Bounds.h"

namespace pc {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<Color> colors;  // empty, or one per vertex
  std::vector<uint32_t> indices;
  Bounds bounds;  // of the positions; see RecalculateBounds

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }

  // Appends one vertex and returns its index.
  uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void RecalculateBounds();
  // What is inconsistent (array sizes, indices out of range), or an empty text. Meshes made by
  // code are checked before a renderer takes them.
  std::string Problem() const;
};

}  // namespace pc
