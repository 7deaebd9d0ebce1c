#pragma once
// GPU copies of shared CPU data, uploaded once and kept while the data lives: meshes by Mesh
// pointer, textures by Texture pointer. An entry whose data has gone (its weak pointer expired)
// is dropped at the next Sweep, or remade if a new object takes the same address.
#include <array>
#include <map>
#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/window/Billboards.h"
#include "platform/window/GlHandle.h"
#include "platform/window/MeshCells.h"

namespace pc {

// Vertex arrays laid out as SceneVertex: position 0, normal 1, uv 2, colour 3.
struct GpuGeometry {
  GlVertexArray vertexArray;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei indexCount = 0;
  // Makes the buffers and the vertex layout.
  static GpuGeometry Make();
  // Replaces the contents.
  void Upload(const SceneGeometry& geometry, GLenum usage);
};

// A mesh on the GPU, in parts of at most one cell each (see MeshCells.h).
struct GpuMesh {
  GpuGeometry geometry;
  std::vector<MeshPart> parts;
};

// How long one unit of each of the local axes is after `transform`.
inline glm::vec3 ScaleOf(const glm::mat4& transform) {
  return {glm::length(glm::vec3(transform[0])), glm::length(glm::vec3(transform[1])), glm::length(glm::vec3(transform[2]))};
}

class MeshCache {
 public:
  MeshCache(float cellSize, float vertexSpacing) : cellSize_(cellSize), vertexSpacing_(vertexSpacing) {}
  // `mesh` cut for drawing at `scale` (the world length of one unit along each of its axes).
  // Scales are rounded to steps of about a fifth, so a growing or shrinking thing is cut anew
  // only now and then.
  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh, glm::vec3 scale);
  void Sweep();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> source;
    GpuMesh gpu;
  };
  using Key = std::pair<const Mesh*, std::array<int, 3>>;  // the mesh and its scale's steps
  float cellSize_;
  float vertexSpacing_;
  std::map<Key, Entry> entries_;
};

class TextureCache {
 public:
  // The GL texture of `texture`; a plain white one for nullptr.
  GLuint Get(const std::shared_ptr<const Texture>& texture);
  GLuint White();
  void Sweep();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    GlTexture gpu;
  };
  std::map<const Texture*, Entry> entries_;
  GlTexture white_;
};

// A mesh's vertices in SceneVertex form (missing normals, uvs or colours get defaults).
SceneGeometry ToSceneGeometry(const Mesh& mesh);

}  // namespace pc
