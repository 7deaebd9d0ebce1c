#pragma once
// The one shader every scene draw uses: lit (Lambert with a little Blinn-Phong highlight, one
// directional light, point lights, ambient) or unlit, a colour, a texture with offset and scale,
// vertex colours and emission. GLSL 3.30 kept to what GLSL ES 3.00 also has.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/window/GlProgram.h"
#include "platform/window/SceneLights.h"

namespace pc {

class SceneShader {
 public:
  static std::optional<SceneShader> Build(std::string& error);

  void Use() const { glUseProgram(program_.Get()); }
  void SetFrame(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLights& lights) const;
  void SetModel(const glm::mat4& model) const;
  // Colour, emission, lit or not, and the main texture's offset and scale; the texture itself is
  // bound by the caller to unit 0.
  void SetMaterial(const Material& material) const;

 private:
  struct Locations {
    GLint model, normalMatrix, viewProjection, uvTransform, color, emission, lit, ambient, eye, towardsSun,
        sunColor, pointCount, pointPositionRange, pointColor, texture;
  };
  GlProgram program_;
  Locations at_{};
};

}  // namespace pc
