#pragma once
// Draws a RenderFrame with OpenGL: the main lights' shadow maps when the frame's quality level has
// them, clear colour, opaque meshes nearest first (so hidden pixels are rejected by depth before
// they are shaded), opaque lines and particles, the contact shadows under things on the floor,
// then the blended draws (no depth writes) in the order the frame gives them, far to near. The
// quality level's render scale and multisampling decide whether it draws through a SceneTarget.
// Mesh parts wholly outside the camera's view, or flat ones seen from behind, are not drawn. Meshes and textures are uploaded
// once; lines and particles are rebuilt on the CPU every frame.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/DynamicResolution.h"
#include "platform/render/RenderFrame.h"
#include "platform/window/GpuCache.h"
#include "platform/window/SceneShader.h"
#include "platform/window/SceneTarget.h"
#include "platform/window/ShadowMaps.h"

namespace pc {

struct SceneDrawStats {
  int draws = 0;
  int culled = 0;     // mesh parts left out as wholly outside the view
  int triangles = 0;  // of the mesh draws
  int flushes = 0;
  int shadowCasterDraws = 0;
  int contactShadows = 0;
  glm::ivec2 scenePixels{0};  // the size the scene was drawn at
  int samples = 0;            // multisampling it was drawn with
};

class SceneRenderer {
 public:
  // llvmpipe only rasterises in parallel what has been flushed; a flush every dozen or so draws
  // is several times faster than none (or one per draw), and starts its threads on the nearest
  // things while the rest of the frame is still being sent.
  static constexpr int kDrawsPerFlush = 16;
  // Meshes bigger than this (metres, mesh space) are drawn in parts, each lit by its own lights.
  static constexpr float kLightCellSize = 4.0f;
  // Long faces get vertices this far apart (metres), for the lights worked out per vertex.
  static constexpr float kVertexLightSpacing = 1.0f;
  // At the levels that light flat parts at their vertices, a lamp nearer a part than this
  // (metres) still lights it at every pixel: its pool on the part is too small for vertices
  // that far apart (a ceiling around its lamp).
  static constexpr float kVertexLitLampHeight = 2.0f * kVertexLightSpacing;

  // Needs a current GL 3.3 context; nullptr with the shader log when the shader does not build.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);

  // Draws into the bound framebuffer, whose viewport (the whole window) is already set.
  void Draw(const RenderFrame& frame);
  // The wall time of the whole frame just shown (with or without vsync): the quality levels with
  // a range of render scales draw the next scene at fewer or more pixels to hold 60 frames a second.
  void FrameTook(float seconds, bool vsync);
  // Off, every level draws at its own render scale (to measure what a fixed scale costs).
  void SetDynamicResolution(bool on) { dynamicResolution_ = on; }
  // Every frame at this share of the window's width, whatever the level and the frame time (to
  // measure what one scale costs at a level that would move it); 0 lets go of it.
  void HoldScale(float scale) { heldScale_ = scale; }
  const SceneDrawStats& LastStats() const { return stats_; }
  TextureCache& Textures() { return textures_; }
  const MeshCache& Meshes() const { return meshes_; }

 private:
  SceneRenderer(SceneShader shader, ShadowMaps shadows);
  void DrawScene(const RenderFrame& frame);
  void DrawContactShadows(const RenderFrame& frame);
  void DrawMeshes(const RenderFrame& frame, bool blended);
  void DrawBillboards(const RenderFrame& frame, bool blended);
  void SetBlending(bool blended);
  void BindMaterial(const Material& material, const DrawLights& lights);
  void CountDraw();

  SceneShader shader_;
  ShadowMaps shadows_;
  SceneTarget target_;
  MeshCache meshes_{kLightCellSize, kVertexLightSpacing};
  TextureCache textures_;
  GpuGeometry dynamic_;
  SceneGeometry scratch_;
  SceneLights lights_;
  struct PartDraw {
    float distance;
    const MeshDraw* draw;
    const GpuMesh* mesh;
    const MeshPart* part;
    Bounds bounds;  // world space
    std::optional<FacingPlane> facing;  // world space
  };
  // The lights of a part drawn, which of them at every pixel.
  DrawLights PartLights(const PartDraw& part, const QualitySettings& quality) const;
  std::vector<PartDraw> order_;
  SceneDrawStats stats_;
  uint64_t frames_ = 0;
  DynamicResolution resolution_;
  bool dynamicResolution_ = true;
  float heldScale_ = 0.0f;
  std::optional<QualitySettings> drawnAt_;  // the quality of the last scene drawn with a camera
};

}  // namespace pc
