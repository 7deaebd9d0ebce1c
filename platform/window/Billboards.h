#pragma once
// Camera-facing geometry made on the CPU each frame: line ribbons (per-point colour and width)
// and particle quads, in the one vertex layout the scene shader reads.
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace pc {

struct SceneVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};  // v up, as mesh uvs are
  Color color{1.0f};
};

struct SceneGeometry {
  std::vector<SceneVertex> vertices;
  std::vector<uint32_t> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// A strip two vertices wide per point, turned about the line to face `eye`, `width` across at
// each point; u runs 0..1 along the line. Fewer than two points add nothing.
void AppendRibbon(const std::vector<LinePoint>& points, glm::vec3 eye, SceneGeometry& out);

// One quad per particle, `size` across, spanned by the camera's right and up (world space).
void AppendParticleQuads(const std::vector<ParticleVertex>& particles, glm::vec3 right, glm::vec3 up,
                         glm::vec3 towardsCamera, SceneGeometry& out);

}  // namespace pc
