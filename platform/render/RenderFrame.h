#pragma once
// What one frame draws, as plain data: the window's OpenGL renderer draws it, headless runs only
// keep it so tests and the console can see what would be drawn. Everything is in world space.
#include <memory>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"

namespace pc {

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Material> material;
  glm::mat4 transform{1.0f};  // mesh space to world space
  Bounds bounds;              // world space
  int layer = 0;
  Ref<Entity> entity;
};

struct ParticleVertex {
  glm::vec3 position{0.0f};
  float size = 0.0f;
  Color color{1.0f};
};

struct ParticleDraw {
  std::shared_ptr<const Material> material;
  std::vector<ParticleVertex> particles;
  int layer = 0;
  Ref<Entity> entity;
};

struct LinePoint {
  glm::vec3 position{0.0f};
  Color color{1.0f};
  float width = 0.0f;
};

struct LineDraw {
  std::shared_ptr<const Material> material;
  std::vector<LinePoint> points;
  int layer = 0;
  Ref<Entity> entity;
};

enum class LightKind { Directional, Point };

struct LightDraw {
  LightKind kind = LightKind::Directional;
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // where the light shines (directional lights)
  Color color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights
};

struct CameraDraw {
  bool present = false;  // false: no active main camera, nothing but the clear colour is drawn
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  float aspect = 1.0f;
  Ref<Entity> entity;
};

struct RenderFrame {
  CameraDraw camera;
  QualitySettings quality;  // of the world's graphics quality level when collected
  Color ambient{0.0f};
  std::vector<MeshDraw> meshes;  // opaque ones in scene order, then blended ones far to near
  std::vector<ParticleDraw> particles;
  std::vector<LineDraw> lines;
  std::vector<LightDraw> lights;
  int renderers = 0;  // mesh renderers that drew at least one mesh

  size_t ParticleCount() const {
    size_t n = 0;
    for (const ParticleDraw& p : particles) n += p.particles.size();
    return n;
  }
};

}  // namespace pc
