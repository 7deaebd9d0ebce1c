/*
 * Draws depth-only views of the scene, looking straight down from point lights, into the tiles of
 * one square texture that a shader compares against. Create sets up the program and framebuffer;
 * the texture waits for the first Render with a light and a positive tile size. Render picks the
 * tiles to redraw and RenderTile fills them. The matrix kept in tiles_ serves the lookup and also
 * tells whether a map is stale.
 */
#include "platform/window/ShadowMaps.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/window/GpuCache.h"

namespace pc {

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

constexpr const char* kFragment = R"(#version 330 core
void main() {}
)";

// The tiles sit two by two in the texture.
constexpr int kTilesPerSide = 2;
constexpr float kNear = 0.1f;
// The full angle, so 70 degrees to each side: one unit below the lamp the map reaches tan 70,
// about 2.7 units, each way.
constexpr float kConeDegrees = 140.0f;

}  // namespace

glm::mat4 DownwardLightMatrix(glm::vec3 position, float range) {
  // The up vector is -z because the view runs along -y; a y up vector would be parallel to it and
  // leave lookAt no sideways axis.
  const glm::mat4 view = glm::lookAt(position, position - glm::vec3(0, 1, 0), glm::vec3(0, 0, -1));
  return glm::perspective(glm::radians(kConeDegrees), 1.0f, kNear, std::max(range, kNear * 2)) * view;
}

std::optional<ShadowMaps> ShadowMaps::Create(std::string& error) {
  auto program = GlProgram::Build(kVertex, kFragment, error);
  if (!program) return std::nullopt;
  ShadowMaps maps;
  maps.program_ = std::move(*program);
  maps.viewProjectionAt_ = maps.program_.Uniform("uViewProjection");
  maps.modelAt_ = maps.program_.Uniform("uModel");
  maps.framebuffer_ = GlFramebuffer(gl::GenFramebuffer());
  return maps;
}

void ShadowMaps::Resize(int tileSize) {
  tileSize_ = tileSize;
  const int side = tileSize * kTilesPerSide;
  depth_ = GlTexture(gl::GenTexture());
  glBindTexture(GL_TEXTURE_2D, depth_.Get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Compared as it is sampled; linear filtering blends the four nearest comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.Get(), 0);
  // With no colour attachment, GL 3.3 counts the framebuffer complete only when no colour buffer
  // is named for drawing or reading.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMaps::Render(const RenderFrame& frame, const SceneLights& lights, int tileSize, MeshCache& meshes) {
  casterDraws_ = 0;
  const size_t count = std::min(lights.points.size(), kMaxLights);
  for (size_t i = count; i < kMaxLights; ++i) tiles_[i] = {};
  if (tileSize <= 0 || count == 0) return;
  if (tileSize != tileSize_) {
    Resize(tileSize);
    // The new texture holds no maps yet; w back at 0 makes the loop below draw the tile of every
    // light this frame.
    for (ShadowTile& t : tiles_) t = {};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  // glClear ignores the viewport but obeys the scissor, so without this test clearing one tile
  // would wipe the maps kept in the others.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces cast, and every depth is pushed back a little so lit surfaces do not shadow
  // themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(program_.Get());
  // A map whose light moved (or is new) is drawn now; of the rest one a frame is drawn again, so
  // moving pests' shadows follow them at a share of the cost of drawing every map every frame.
  const size_t due = next_++ % count;
  for (size_t i = 0; i < count; ++i) {
    const ShaderPointLight& light = lights.points[i];
    const glm::mat4 matrix = DownwardLightMatrix(light.position, light.range);
    // With three lights, due runs 0, 1, 2, 0. Exact comparison of matrices works because the same
    // position and range give the same matrix; w is 0 for a tile not drawn yet.
    if (i != due && tiles_[i].tile.w != 0.0f && tiles_[i].lightViewProjection == matrix) continue;
    RenderTile(frame, i, light, matrix, meshes);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMaps::RenderTile(const RenderFrame& frame, size_t index, const ShaderPointLight& light,
                            const glm::mat4& matrix, MeshCache& meshes) {
  // Index 2 gives cell (0, 1): with 512-pixel tiles its viewport starts at (0, 512), and its
  // stored offset is (0, 0.5) at scale 0.5.
  const glm::ivec2 cell{static_cast<int>(index) % kTilesPerSide, static_cast<int>(index) / kTilesPerSide};
  glViewport(cell.x * tileSize_, cell.y * tileSize_, tileSize_, tileSize_);
  glScissor(cell.x * tileSize_, cell.y * tileSize_, tileSize_, tileSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  const float scale = 1.0f / kTilesPerSide;
  ShadowTile& tile = tiles_[index];
  tile.lightViewProjection = matrix;
  tile.tile = glm::vec4(glm::vec2(cell) * scale, scale, 1.0f);
  glUniformMatrix4fv(viewProjectionAt_, 1, GL_FALSE, glm::value_ptr(matrix));
  for (const MeshDraw& d : frame.meshes) {
    if (!d.mesh || d.mesh->indices.empty() || (d.material && (d.material->Blends() || d.material->Emits()))) continue;
    if (d.bounds.IsEmpty() || d.bounds.Contains(light.position)) continue;
    // Only what is below the lamp and within its reach shadows anything it lights.
    if (d.bounds.min.y > light.position.y) continue;
    // Clamping the light into the box gives the box's nearest point. A light at (0, 3, 0) with
    // range 4 skips a box whose nearest point is (5, 1, 0), about 5.4 away.
    if (glm::distance(glm::clamp(light.position, d.bounds.min, d.bounds.max), light.position) > light.range) continue;
    const GpuMesh& gpu = meshes.Get(d.mesh, ScaleOf(d.transform));
    glUniformMatrix4fv(modelAt_, 1, GL_FALSE, glm::value_ptr(d.transform));
    glBindVertexArray(gpu.geometry.vertexArray.Get());
    glDrawElements(GL_TRIANGLES, gpu.geometry.indexCount, GL_UNSIGNED_INT, nullptr);
    if (++casterDraws_ % 50 == 0) glFlush();
  }
}

}  // namespace pc
