#pragma once
// The shader every scene draw uses: lit (Lambert, one directional light with a little
// Blinn-Phong highlight where the quality level has it, up to DrawLights::kMax point lights per pixel, optionally shadowed by
// ShadowMaps, and as many more per vertex, ambient) or unlit, a colour, a texture with offset and scale, vertex colours and emission,
// tone-mapped so bright light rolls off instead of burning out. GLSL 3.30 kept to what GLSL ES
// 3.00 has.
//
// It is built in variants: unlit or lit with 0..kMax point lights per pixel and with or without
// more per vertex, each with and without a texture, and each of those with and without shadows
// and the sun's highlight.
// Software GL runs both sides of a branch
// and every turn of a loop whose length is not known when it compiles, so each draw picks the
// variant with exactly what it needs.
#include <array>
#include <bitset>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/window/GlProgram.h"
#include "platform/window/SceneLights.h"
#include "platform/window/ShadowMaps.h"

namespace pc {

class SceneShader {
 public:
  static std::optional<SceneShader> Build(std::string& error);

  // The texture unit the shadow maps are bound to (materials use unit 0).
  static constexpr int kShadowUnit = 1;
  // What stays the same for every draw of a frame; with `sunHighlight` lit draws get the sun's
  // highlight; `shadows` (rendered for `lights`, or nullptr) shadow the lit draws' point lights.
  void BeginFrame(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLights& lights, bool sunHighlight,
                  const ShadowMaps* shadows = nullptr);
  // Selects the variant for `material` (lit or not) with `draw`'s point lights, and sets the
  // material's colour, emission and main texture offset and scale. The texture itself is bound
  // by the caller to unit 0.
  void Use(const Material& material, bool textured, const DrawLights& draw);
  void SetModel(const glm::mat4& model) const;
  void End();

 private:
  struct Locations {
    GLint model, normalMatrix, viewProjection, uvTransform, color, emission, ambient, eye, towardsSun, sunColor,
        pointPositionFade, pointColor, texture, shadowMap, shadowMatrix, shadowTile, vertexPositionFade, vertexColor;
  };
  struct Variant {
    GlProgram program;
    Locations at{};
    uint64_t frame = 0;  // the frame whose frame-wide values it holds
  };
  // Variant i < kPlainVariants: textured when i is odd; unlit for i / 2 == 0, else lit with
  // i / 2 - 1 point lights per pixel. Variant b * kPlainVariants + i: the same with shadows when
  // b has kShadowedBlock, with lights per vertex when it has kVertexLitBlock, with the sun's
  // highlight when it has kHighlightBlock.
  static constexpr size_t kPlainVariants = 2 * (DrawLights::kMax + 2);
  static constexpr size_t kShadowedBlock = 1, kVertexLitBlock = 2, kHighlightBlock = 4;
  static constexpr size_t kVariants = 8 * kPlainVariants;
  static std::optional<Variant> BuildVariant(bool lit, size_t pointLights, bool vertexLights, bool textured,
                                             bool shadowed, bool highlight, std::string& error);
  bool Make(size_t variant, std::string& error);
  void Select(size_t variant);

  std::array<Variant, kVariants> variants_;
  std::bitset<kVariants> failed_;  // variants that did not build
  size_t current_ = variants_.size();
  uint64_t frame_ = 0;
  glm::mat4 viewProjection_{1.0f};
  glm::vec3 eye_{0.0f};
  SceneLights lights_;
  const ShadowMaps* shadows_ = nullptr;
  bool shadowsFailed_ = false;
  bool sunHighlight_ = true;
};

}  // namespace pc
