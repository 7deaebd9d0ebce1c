/*
 * Uploads meshes and textures to OpenGL and hands back the cached copy on later calls. Both caches
 * look up the object's address, then ask IsCurrent whether the entry still belongs to that object,
 * and rebuild it in place if not. MeshCache also keys on a rounded scale and cuts the mesh with
 * SplitIntoCells before GpuGeometry uploads it. Dropping an entry in Sweep deletes its GL objects,
 * so Sweep needs the context current just as Get does.
 */
#include "platform/window/GpuCache.h"

#include <cmath>
#include <cstddef>

namespace pc {

namespace {

// Expects size * size * 4 bytes and leaves the new texture bound to GL_TEXTURE_2D on return.
GlTexture UploadRgba(const uint8_t* pixels, int size) {
  GlTexture t(gl::GenTexture());
  glBindTexture(GL_TEXTURE_2D, t.Get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  // Mipmaps without blending between them: trilinear filtering costs software GL dearly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

template <class Map>
void DropExpired(Map& entries) {
  for (auto it = entries.begin(); it != entries.end();)
    it = it->second.source.expired() ? entries.erase(it) : std::next(it);
}

// The entry was made from this very object (same owner), not from one that lived at its address.
template <class Entry, class T>
bool IsCurrent(const Entry& e, const std::shared_ptr<T>& object) {
  // The weak pointer keeps its control block after the object dies, so a new object at the same
  // address has a different owner and fails this test.
  return !e.source.expired() && !e.source.owner_before(object) && !object.owner_before(e.source);
}

}  // namespace

GpuGeometry GpuGeometry::Make() {
  GpuGeometry g;
  g.vertexArray = GlVertexArray(gl::GenVertexArray());
  g.vertices = GlBuffer(gl::GenBuffer());
  g.indices = GlBuffer(gl::GenBuffer());
  glBindVertexArray(g.vertexArray.Get());
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices.Get());
  // The vertex array records this binding, so Upload reaches the index buffer by binding the
  // vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.Get());
  const auto stride = static_cast<GLsizei>(sizeof(SceneVertex));
  auto attribute = [stride](GLuint index, GLint count, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(SceneVertex, position));
  attribute(1, 3, offsetof(SceneVertex, normal));
  attribute(2, 2, offsetof(SceneVertex, uv));
  attribute(3, 4, offsetof(SceneVertex, color));
  glBindVertexArray(0);
  return g;
}

void GpuGeometry::Upload(const SceneGeometry& geometry, GLenum usage) {
  glBindVertexArray(vertexArray.Get());
  const auto vertexBytes = static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(SceneVertex));
  const auto indexBytes = static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint32_t));
  glBindBuffer(GL_ARRAY_BUFFER, vertices.Get());
  // A whole new store each time: the driver never waits for last frame's draws to finish.
  glBufferData(GL_ARRAY_BUFFER, vertexBytes, geometry.vertices.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, geometry.indices.data(), usage);
  indexCount = static_cast<GLsizei>(geometry.indices.size());
  glBindVertexArray(0);
}

SceneGeometry ToSceneGeometry(const Mesh& mesh) {
  SceneGeometry g;
  g.vertices.resize(mesh.positions.size());
  // Vertices beyond the end of a shorter array keep SceneVertex's defaults; their order is
  // unchanged, so the indices can be copied as they are.
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    SceneVertex& v = g.vertices[i];
    v.position = mesh.positions[i];
    if (i < mesh.normals.size()) v.normal = mesh.normals[i];
    if (i < mesh.uvs.size()) v.uv = mesh.uvs[i];
    if (i < mesh.colors.size()) v.color = mesh.colors[i];
  }
  g.indices = mesh.indices;
  return g;
}

const GpuMesh& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh, glm::vec3 scale) {
  constexpr float kStepsPerDoubling = 4.0f;
  std::array<int, 3> steps{};
  glm::vec3 rounded{1.0f};
  for (int axis = 0; axis < 3; ++axis) {
    const float s = std::abs(scale[axis]);
    // A zero, infinite or NaN scale stays at step 0 with a rounded scale of 1.
    if (!(s > 0.0f) || !std::isfinite(s)) continue;
    // For a scale of 1.5, log2 is 0.585, times 4 is 2.34, so step 2 and a rounded scale of 2^(2/4)
    // = 1.41. The sign was dropped above, so a mirrored mesh shares the entry.
    steps[axis] = static_cast<int>(std::lround(std::log2(s) * kStepsPerDoubling));
    rounded[axis] = std::exp2(static_cast<float>(steps[axis]) / kStepsPerDoubling);
  }
  // Inserting into a std::map moves no other entry, so a returned reference lasts until Sweep
  // drops it. The mesh must not be null, as it is dereferenced below.
  Entry& e = entries_[{mesh.get(), steps}];
  if (!e.gpu.geometry.vertexArray || !IsCurrent(e, mesh)) {
    e.source = mesh;
    MeshCells cells = SplitIntoCells(*mesh, cellSize_, vertexSpacing_, rounded);
    e.gpu.geometry = GpuGeometry::Make();
    e.gpu.geometry.Upload(cells.geometry, GL_STATIC_DRAW);
    e.gpu.parts = std::move(cells.parts);
  }
  return e.gpu;
}

void MeshCache::Sweep() { DropExpired(entries_); }

GLuint TextureCache::White() {
  // Made on first use and held outside entries_, so Sweep leaves it alone.
  if (!white_) {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = UploadRgba(white, 1);
  }
  return white_.Get();
}

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return White();
  const std::vector<uint8_t>& pixels = texture->Pixels();
  const auto side = static_cast<size_t>(std::max(texture->size, 0));
  // glTexImage2D reads size * size * 4 bytes whatever the vector holds, so a 2 by 2 texture
  // without exactly 16 bytes gets white instead.
  if (side == 0 || pixels.size() != side * side * 4) return White();
  Entry& e = entries_[texture.get()];
  if (!e.gpu || !IsCurrent(e, texture)) {
    e.source = texture;
    e.gpu = UploadRgba(pixels.data(), texture->size);
  }
  return e.gpu.Get();
}

void TextureCache::Sweep() { DropExpired(entries_); }

}  // namespace pc
