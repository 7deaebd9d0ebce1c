/*
 * Builds triangle meshes in memory and checks that their arrays fit together. Adding vertices
 * leaves the bounds alone, so RecalculateBounds has to follow the last change to the positions.
 */
#include "platform/render/Mesh.h"

namespace pc {

uint32_t Mesh::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  positions.push_back(position);
  normals.push_back(normal);
  uvs.push_back(uv);
  return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

void Mesh::RecalculateBounds() {
  // Starting from empty bounds lets the box shrink when points have moved inwards or gone.
  bounds = {};
  for (const glm::vec3& p : positions) bounds.Encapsulate(p);
}

std::string Mesh::Problem() const {
  const size_t n = positions.size();
  if (normals.size() != n || uvs.size() != n)
    return fmt::format("{} positions but {} normals and {} uvs", n, normals.size(), uvs.size());
  if (!colors.empty() && colors.size() != n) return fmt::format("{} positions but {} colours", n, colors.size());
  if (indices.size() % 3 != 0) return fmt::format("{} indices is not whole triangles", indices.size());
  // With 4 vertices the valid indices are 0 to 3; the first one beyond that is reported.
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) return fmt::format("index {} is {}, past the {} vertices", i, indices[i], n);
  return {};
}

}  // namespace pc
