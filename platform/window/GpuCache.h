#pragma once
// GPU copies of shared CPU data, uploaded once and kept while the data lives: meshes by Mesh
// pointer, textures by Texture pointer. An entry whose data has gone (its weak pointer expired)
// is dropped at the next Sweep, or remade if a new object takes the same address.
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

class MeshCache {
 public:
  explicit MeshCache(float cellSize) : cellSize_(cellSize) {}
  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  void Sweep();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> source;
    GpuMesh gpu;
  };
  float cellSize_;
  std::map<const Mesh*, Entry> entries_;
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
