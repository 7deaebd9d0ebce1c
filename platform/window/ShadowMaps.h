#pragma once
// Shadows of the main lights: the point lights nearest the camera (ceiling lamps) each get a
// depth map seen from the light looking down over the room below it, tiled into one depth
// texture the scene shader samples. What is above a lamp (the ceiling) is outside its map and
// lit as before. A lamp's own fixture (a draw whose bounds hold the light) and glowing parts
// (bulbs) cast nothing.
#include <array>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"
#include "platform/window/GlProgram.h"
#include "platform/window/SceneLights.h"

namespace pc {

class MeshCache;

struct ShadowTile {
  glm::mat4 lightViewProjection{1.0f};
  glm::vec4 tile{0.0f};  // offset x, y and scale in the texture; w 1 when the light has a map
};

// The matrix a lamp at `position` with `range` renders its map with: looking straight down with
// a wide cone, from just outside its fixture to its range.
glm::mat4 DownwardLightMatrix(glm::vec3 position, float range);

class ShadowMaps {
 public:
  static constexpr size_t kMaxLights = 4;  // the first lights of SceneLights::points
  static std::optional<ShadowMaps> Create(std::string& error);

  // Renders the maps of the first kMaxLights point lights at `tileSize` pixels each (the texture
  // is remade when the size changes): the maps of lights that moved or are new, and one more in
  // turn. Leaves the framebuffer, viewport and program unbound.
  void Render(const RenderFrame& frame, const SceneLights& lights, int tileSize, MeshCache& meshes);
  // The tile of point light `index` of SceneLights::points (w 0 without a map).
  ShadowTile TileOf(size_t index) const { return index < kMaxLights ? tiles_[index] : ShadowTile{}; }
  GLuint Texture() const { return depth_.Get(); }
  int CasterDraws() const { return casterDraws_; }

 private:
  ShadowMaps() = default;
  void Resize(int tileSize);
  void RenderTile(const RenderFrame& frame, size_t index, const ShaderPointLight& light, const glm::mat4& matrix,
                  MeshCache& meshes);

  GlProgram program_;
  GLint viewProjectionAt_ = -1, modelAt_ = -1;
  GlFramebuffer framebuffer_;
  GlTexture depth_;
  int tileSize_ = 0;
  std::array<ShadowTile, kMaxLights> tiles_{};
  int casterDraws_ = 0;
  size_t next_ = 0;  // counts frames: whose turn it is to be drawn again
};

}  // namespace pc
