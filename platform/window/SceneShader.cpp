#include "platform/window/SceneShader.h"

#include <glm/gtc/type_ptr.hpp>

namespace pc {

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  // Texture pixels hold their top row first while mesh v grows upwards.
  vUv = vec2(uv.x, 1.0 - uv.y);
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
precision highp float;
const int kMaxPointLights = 8;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPositionRange[kMaxPointLights];
uniform vec3 uPointColor[kMaxPointLights];
out vec4 fragColor;

vec3 Shine(vec3 n, vec3 v, vec3 l, vec3 radiance) {
  float diffuse = max(dot(n, l), 0.0);
  if (diffuse <= 0.0) return vec3(0.0);
  float highlight = pow(max(dot(n, normalize(l + v)), 0.0), 32.0);
  return radiance * (diffuse + 0.25 * highlight);
}

void main() {
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
  vec3 rgb = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec3 light = uAmbient + Shine(n, v, uTowardsSun, uSunColor);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPositionRange[i].xyz - vWorld;
      float range = uPointPositionRange[i].w;
      float dist2 = dot(d, d);
      // Falls smoothly to nothing at the light's range.
      float fade = clamp(1.0 - dist2 / (range * range), 0.0, 1.0);
      light += Shine(n, v, d * inversesqrt(max(dist2, 1e-8)), uPointColor[i] * fade * fade);
    }
    rgb = base.rgb * light;
  }
  fragColor = vec4(rgb + uEmission, base.a);
}
)";

}  // namespace

std::optional<SceneShader> SceneShader::Build(std::string& error) {
  auto program = GlProgram::Build(kVertex, kFragment, error);
  if (!program) return std::nullopt;
  SceneShader s;
  s.program_ = std::move(*program);
  const GlProgram& p = s.program_;
  s.at_ = {p.Uniform("uModel"),      p.Uniform("uNormalMatrix"), p.Uniform("uViewProjection"),
           p.Uniform("uUvTransform"), p.Uniform("uColor"),        p.Uniform("uEmission"),
           p.Uniform("uLit"),         p.Uniform("uAmbient"),      p.Uniform("uEye"),
           p.Uniform("uTowardsSun"),  p.Uniform("uSunColor"),     p.Uniform("uPointCount"),
           p.Uniform("uPointPositionRange"), p.Uniform("uPointColor"), p.Uniform("uTexture")};
  s.Use();
  glUniform1i(s.at_.texture, 0);
  return s;
}

void SceneShader::SetFrame(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLights& lights) const {
  glUniformMatrix4fv(at_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(at_.eye, 1, glm::value_ptr(eye));
  glUniform3fv(at_.ambient, 1, glm::value_ptr(lights.ambient));
  glUniform3fv(at_.towardsSun, 1, glm::value_ptr(lights.towardsSun));
  glUniform3fv(at_.sunColor, 1, glm::value_ptr(lights.sunColor));
  glm::vec4 positionRange[SceneLights::kMaxPointLights];
  glm::vec3 color[SceneLights::kMaxPointLights];
  const size_t count = std::min(lights.points.size(), SceneLights::kMaxPointLights);
  for (size_t i = 0; i < count; ++i) {
    positionRange[i] = glm::vec4(lights.points[i].position, lights.points[i].range);
    color[i] = lights.points[i].color;
  }
  glUniform1i(at_.pointCount, static_cast<GLint>(count));
  if (count > 0) {
    glUniform4fv(at_.pointPositionRange, static_cast<GLsizei>(count), glm::value_ptr(positionRange[0]));
    glUniform3fv(at_.pointColor, static_cast<GLsizei>(count), glm::value_ptr(color[0]));
  }
}

void SceneShader::SetModel(const glm::mat4& model) const {
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(at_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(at_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

void SceneShader::SetMaterial(const Material& m) const {
  const glm::vec2 scale = m.GetTextureScale(Material::kMainTex);
  const glm::vec2 offset = m.GetTextureOffset(Material::kMainTex);
  glUniform4f(at_.uvTransform, scale.x, scale.y, offset.x, offset.y);
  glUniform4fv(at_.color, 1, glm::value_ptr(m.color));
  const glm::vec3 emission = m.Emits() ? glm::vec3(m.emission) : glm::vec3(0.0f);
  glUniform3fv(at_.emission, 1, glm::value_ptr(emission));
  // Every shader name but the two unlit ones is shaded.
  const bool lit = m.shader != Material::kUnlit && m.shader != Material::kSpritesDefault;
  glUniform1i(at_.lit, lit ? 1 : 0);
}

}  // namespace pc
