/*
 * Compiles the scene's GLSL into variants chosen by preprocessor defines and feeds them their
 * uniforms draw by draw. Build makes the plain variants up front; Select compiles the others the
 * first time Use needs them. A frame runs BeginFrame, then Use for a material and its lights,
 * SetModel for what is drawn with them, and finally End. BeginFrame stores the frame-wide values
 * instead of uploading them, and Select passes them to a variant on its first use in that frame.
 * current_ is the index of the bound variant, or one past the end of variants_ when none is bound.
 */
#include "platform/window/SceneShader.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace pc {

namespace {

// LIT and VERTEX_LIGHTS are defined in front of it.
constexpr const char* kVertex = R"(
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
#if LIT && VERTEX_LIGHTS
// The draw's farther point lights, worked out here and blended across each triangle: they
// change slowly over a surface, and a vertex costs far less than the pixels between them.
// Unused ones are black.
uniform vec4 uVertexPositionFade[MAX_LIGHTS];
uniform vec3 uVertexColor[MAX_LIGHTS];
out vec3 vLight;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
#if LIT && VERTEX_LIGHTS
  vec3 n = normalize(vNormal);
  vLight = vec3(0.0);
  for (int i = 0; i < MAX_LIGHTS; ++i) vLight += PointLight(uVertexPositionFade[i], uVertexColor[i], n, vWorld);
#endif
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  // Texture pixels hold their top row first while mesh v grows upwards.
  vUv = vec2(uv.x, 1.0 - uv.y);
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Lambert light of one point light falling smoothly to nothing at its range
// (positionFade.w holds 1 / range²). Put in front of both stages.
constexpr const char* kPointLight = R"(
vec3 PointLight(vec4 positionFade, vec3 color, vec3 n, vec3 world) {
  vec3 d = positionFade.xyz - world;
  float dist2 = dot(d, d);
  float fade = max(1.0 - dist2 * positionFade.w, 0.0);
  return color * (fade * fade * max(dot(n, d), 0.0) * inversesqrt(max(dist2, 1e-8)));
}
)";

// LIT, POINT_LIGHTS, VERTEX_LIGHTS, TEXTURED, SHADOWS and HIGHLIGHT are defined in front of it.
constexpr const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#if LIT && VERTEX_LIGHTS
in vec3 vLight;
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
#if POINT_LIGHTS > 0
uniform vec4 uPointPositionFade[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
#if SHADOWS && POINT_LIGHTS > 0
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix[POINT_LIGHTS];
uniform vec4 uShadowTile[POINT_LIGHTS];  // offset xy and scale in the map; w 1 with a map
#endif
out vec4 fragColor;

#if SHADOWS && POINT_LIGHTS > 0
// How much of point light i reaches this pixel: 1 outside its map (above the lamp).
float Unshadowed(int i, vec3 n) {
  if (uShadowTile[i].w == 0.0) return 1.0;
  // A few centimetres out along the normal keeps a lit face from shadowing itself.
  vec4 c = uShadowMatrix[i] * vec4(vWorld + n * 0.03, 1.0);
  if (c.w <= 0.0) return 1.0;
  vec3 p = c.xyz / c.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  return texture(uShadowMap, vec3(uShadowTile[i].xy + p.xy * uShadowTile[i].z, p.z));
}
#endif

// Lit colours up to the knee stay as they are; brighter ones roll off smoothly towards white
// instead of clipping, so the ceiling around a lamp keeps its shading.
vec3 ToneMap(vec3 c) {
  const float knee = 0.75;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + over * (1.0 - knee) / (over + (1.0 - knee));
}

vec3 Shine(vec3 n, vec3 l, vec3 radiance) {
  float diffuse = max(dot(n, l), 0.0);
#if HIGHLIGHT
  // The highlight's power of 32 by squaring: far cheaper than pow() in software.
  float h = max(dot(n, normalize(l + normalize(uEye - vWorld))), 0.0);
  h *= h; h *= h; h *= h; h *= h; h *= h;
  return radiance * (diffuse + (diffuse > 0.0 ? 0.25 * h : 0.0));
#else
  return radiance * diffuse;
#endif
}

void main() {
#if TEXTURED
  vec4 base = texture(uTexture, vUv) * uColor * vColor;
#else
  vec4 base = uColor * vColor;
#endif
  vec3 rgb = base.rgb;
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient + Shine(n, uTowardsSun, uSunColor);
#if VERTEX_LIGHTS
  light += vLight;
#endif
#if POINT_LIGHTS > 0
  // Point lights: Lambert only, the highlight is the sun's. What each costs at every pixel
  // decides the frame rate of software GL.
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 add = PointLight(uPointPositionFade[i], uPointColor[i], n, vWorld);
#if SHADOWS
    add *= Unshadowed(i, n);
#endif
    light += add;
  }
#endif
  rgb = base.rgb * light;
#endif
  // Unlit colours (sprites, particles, glowing parts) are shown as authored.
#if LIT
  rgb = ToneMap(rgb + uEmission);
#else
  rgb += uEmission;
#endif
  fragColor = vec4(rgb, base.a);
}
)";

}  // namespace

// Puts the same block of defines in front of both stages, so they agree on which varyings exist.
// Returns nullopt with the reason in error when the program does not build; in that case the bound
// GL program is not touched here, which Select relies on when it falls back to the variant already
// bound.
std::optional<SceneShader::Variant> SceneShader::BuildVariant(bool lit, size_t pointLights, bool vertexLights,
                                                              bool textured, bool shadowed, bool highlight,
                                                              std::string& error) {
  // The #version line has to come first in a GLSL source, so it leads this string. PointLight
  // comes last because it has to be declared before either main() calls it.
  const std::string defines =
      fmt::format("#version 330 core\n#define LIT {}\n#define POINT_LIGHTS {}\n#define VERTEX_LIGHTS {}\n#define TEXTURED {}\n"
                  "#define SHADOWS {}\n#define HIGHLIGHT {}\n#define MAX_LIGHTS {}\n{}",
                  lit ? 1 : 0, pointLights, vertexLights ? 1 : 0, textured ? 1 : 0, shadowed ? 1 : 0, highlight ? 1 : 0,
                  DrawLights::kMax, kPointLight);
  auto program = GlProgram::Build(defines + kVertex, defines + kFragment, error);
  if (!program) return std::nullopt;
  Variant v;
  v.program = std::move(*program);
  const GlProgram& p = v.program;
  // The order must match the members of Locations. Names that a variant's #if blocks leave out are
  // looked up too: GL reports -1 for an inactive uniform and ignores values set at -1, so the
  // upload code need not ask which uniforms a variant has.
  v.at = {p.Uniform("uModel"),       p.Uniform("uNormalMatrix"), p.Uniform("uViewProjection"),
          p.Uniform("uUvTransform"), p.Uniform("uColor"),        p.Uniform("uEmission"),
          p.Uniform("uAmbient"),     p.Uniform("uEye"),          p.Uniform("uTowardsSun"),
          p.Uniform("uSunColor"),    p.Uniform("uPointPositionFade"), p.Uniform("uPointColor"),
          p.Uniform("uTexture"),     p.Uniform("uShadowMap"),    p.Uniform("uShadowMatrix"),
          p.Uniform("uShadowTile"),  p.Uniform("uVertexPositionFade"), p.Uniform("uVertexColor")};
  // Sampler units are part of a program's own state, so setting them once here lasts for the
  // program's life. The two samplers have different types and may not share a unit when drawing,
  // hence kShadowUnit beside the material's unit 0.
  glUseProgram(p.Get());
  glUniform1i(v.at.texture, 0);
  glUniform1i(v.at.shadowMap, kShadowUnit);
  glUseProgram(0);
  return v;
}

// Decodes an index into build options, the reverse of the sum in Use. With index = kPlainVariants
// + 5, block is 1 (shadowed), plain is 5, lighting is 2, so the variant is lit with one light per
// pixel, and the odd 5 makes it textured. On failure the slot keeps its empty program, which
// Select takes as not built.
bool SceneShader::Make(size_t index, std::string& error) {
  const size_t plain = index % kPlainVariants;
  const size_t block = index / kPlainVariants;
  const size_t lighting = plain / 2;
  auto v = BuildVariant(lighting > 0, lighting > 0 ? lighting - 1 : 0, (block & kVertexLitBlock) != 0, plain % 2 == 1,
                        (block & kShadowedBlock) != 0, (block & kHighlightBlock) != 0, error);
  if (!v) return false;
  // The new variant's frame is 0 while frame_ is at least 1 after the first BeginFrame, so Select
  // is sure to upload the frame-wide values to it.
  variants_[index] = std::move(*v);
  return true;
}

// Failure of a single plain variant fails the whole build, because Select's last fallback is a
// plain variant and its loop ends only at one that has a program.
std::optional<SceneShader> SceneShader::Build(std::string& error) {
  SceneShader s;
  // The shadowed, vertex-lit and highlighted variants are made when first drawn with.
  for (size_t i = 0; i < kPlainVariants; ++i)
    if (!s.Make(i, error)) return std::nullopt;
  return s;
}

// lights is copied, but shadows is kept as a pointer that Use and End read again, so the maps must
// live until End. They must also belong to these lights, as one light index looks up both.
void SceneShader::BeginFrame(const glm::mat4& viewProjection, glm::vec3 eye, const SceneLights& lights,
                             bool sunHighlight, const ShadowMaps* shadows) {
  // Counting up makes the frame-wide values in every variant stale at once, without touching the
  // programs.
  ++frame_;
  sunHighlight_ = sunHighlight;
  viewProjection_ = viewProjection;
  eye_ = eye;
  lights_ = lights;
  // Once a shadowed shader has failed, shadows stay off for the life of this object.
  shadows_ = shadowsFailed_ ? nullptr : shadows;
  // Forgets the bound variant, so the first Use of the frame calls glUseProgram whatever was bound
  // in between.
  current_ = variants_.size();
  if (shadows_) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadows_->Texture());
    // Back to unit 0, where callers bind material textures without choosing a unit themselves.
    glActiveTexture(GL_TEXTURE0);
  }
}

// Binds the variant at index, building it if needed, or a plainer one if it cannot be built. The
// index in current_ afterwards may thus differ from the one asked for, and callers must read
// current_.
void SceneShader::Select(size_t index) {
  // A variant that does not build is drawn with less rather than not at all: without shadows
  // from now on, or else as the plain variant (always there) of the same lights and texture.
  while (!variants_[index].program.Get()) {
    std::string error;
    // failed_ is tested first, so a broken variant is compiled and logged once and later draws go
    // straight to its fallback.
    if (failed_[index] || !Make(index, error)) {
      const size_t block = index / kPlainVariants;
      if (!failed_[index]) {
        failed_[index] = true;
        if ((block & kShadowedBlock) != 0) log::Warning("render: shadows are off, their shader did not build: {}", error);
        else log::Warning("render: a shader variant did not build, drawn plainer: {}", error);
      }
      if ((block & kShadowedBlock) != 0) {
        shadowsFailed_ = true;
        shadows_ = nullptr;
        // Takes away just the shadow bit and tries again. Block 5 (shadows and highlight) becomes
        // block 4 (highlight); should that fail too, the remainder below leaves block 0, which
        // Build has made.
        index -= kShadowedBlock * kPlainVariants;
      } else {
        index %= kPlainVariants;
      }
    }
  }
  Variant& v = variants_[index];
  // A variant that was just built cannot be current_ yet, so it gets bound here even though
  // BuildVariant ended with no program in use.
  if (current_ != index) glUseProgram(v.program.Get());
  current_ = index;
  // Uniforms belong to a program and survive switching away, so once per variant and frame is
  // enough, however often draws alternate between variants.
  if (v.frame == frame_) return;
  v.frame = frame_;
  glUniformMatrix4fv(v.at.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniform3fv(v.at.eye, 1, glm::value_ptr(eye_));
  glUniform3fv(v.at.ambient, 1, glm::value_ptr(lights_.ambient));
  glUniform3fv(v.at.towardsSun, 1, glm::value_ptr(lights_.towardsSun));
  glUniform3fv(v.at.sunColor, 1, glm::value_ptr(lights_.sunColor));
}

// Needs BeginFrame first. Uniforms keep the values of the previous draw with the same variant, so
// everything here that depends on the material or its lights is set anew on each call.
void SceneShader::Use(const Material& m, bool textured, const DrawLights& draw) {
  // Every shader name but the two unlit ones is shaded.
  const bool lit = m.shader != Material::kUnlit && m.shader != Material::kSpritesDefault;
  const bool shadowed = lit && draw.perPixel > 0 && shadows_;
  const bool vertexLit = lit && draw.PerVertex() > 0;
  const bool highlighted = lit && sunHighlight_;
  const size_t block =
      (shadowed ? kShadowedBlock : 0) | (vertexLit ? kVertexLitBlock : 0) | (highlighted ? kHighlightBlock : 0);
  // Twice the lighting step leaves the lowest place for the texture: lit with 2 lights per pixel
  // and textured gives 2 * 3 + 1 = 7 within its block.
  Select(block * kPlainVariants + 2 * (lit ? 1 + draw.perPixel : 0) + (textured ? 1 : 0));
  const Locations& at = variants_[current_].at;
  // Asks the variant actually bound instead of the local shadowed: Select may have dropped the
  // shadows and cleared shadows_ meanwhile.
  if (shadows_ && (current_ / kPlainVariants & kShadowedBlock) != 0) {
    std::array<glm::mat4, DrawLights::kMax> matrix{};
    std::array<glm::vec4, DrawLights::kMax> tile{};
    for (size_t i = 0; i < draw.perPixel; ++i) {
      // Slot i must describe the same light here as in the point light arrays below, since the
      // fragment shader uses one i for both; draw.index gives that order in both loops.
      const ShadowTile t = shadows_->TileOf(draw.index[i]);
      matrix[i] = t.lightViewProjection;
      tile[i] = t.tile;
    }
    const auto n = static_cast<GLsizei>(draw.perPixel);
    glUniformMatrix4fv(at.shadowMatrix, n, GL_FALSE, glm::value_ptr(matrix[0]));
    glUniform4fv(at.shadowTile, n, glm::value_ptr(tile[0]));
  }
  if (lit) {
    std::array<glm::vec4, DrawLights::kMax> positionFade{};
    std::array<glm::vec3, DrawLights::kMax> color{};
    for (size_t i = 0; i < draw.count; ++i) {
      const ShaderPointLight& l = lights_.points[draw.index[i]];
      // The shader multiplies the squared distance by w, which spares it a division per pixel. For
      // range 10, w is 0.01; at distance 5 the fade is 1 - 25 * 0.01 = 0.75, squared 0.5625, and
      // from distance 10 on it is 0.
      positionFade[i] = glm::vec4(l.position, 1.0f / (l.range * l.range));
      color[i] = l.color;
    }
    // The first ones per pixel; with any per vertex, all the vertex slots are set, the unused
    // ones black.
    if (draw.perPixel > 0) {
      const auto n = static_cast<GLsizei>(draw.perPixel);
      glUniform4fv(at.pointPositionFade, n, glm::value_ptr(positionFade[0]));
      glUniform3fv(at.pointColor, n, glm::value_ptr(color[0]));
    }
    if (vertexLit) {
      std::array<glm::vec4, DrawLights::kMax> vertexPositionFade{};
      std::array<glm::vec3, DrawLights::kMax> vertexColor{};
      const auto first = static_cast<std::ptrdiff_t>(draw.perPixel);
      // Moves the lights after the per-pixel ones to the front: with perPixel 1 and count 3,
      // entries 1 and 2 land in slots 0 and 1. The rest stay zero, and they have to be uploaded
      // because the vertex shader loops over all MAX_LIGHTS slots and would otherwise add lights
      // left from an earlier draw.
      std::copy(positionFade.begin() + first, positionFade.end(), vertexPositionFade.begin());
      std::copy(color.begin() + first, color.end(), vertexColor.begin());
      glUniform4fv(at.vertexPositionFade, DrawLights::kMax, glm::value_ptr(vertexPositionFade[0]));
      glUniform3fv(at.vertexColor, DrawLights::kMax, glm::value_ptr(vertexColor[0]));
    }
  }
  const glm::vec2 scale = m.GetTextureScale(Material::kMainTex);
  const glm::vec2 offset = m.GetTextureOffset(Material::kMainTex);
  glUniform4f(at.uvTransform, scale.x, scale.y, offset.x, offset.y);
  glUniform4fv(at.color, 1, glm::value_ptr(m.color));
  // A material that does not emit still sends zero, or it would glow with the emission of the one
  // before.
  const glm::vec3 emission = m.Emits() ? glm::vec3(m.emission) : glm::vec3(0.0f);
  glUniform3fv(at.emission, 1, glm::value_ptr(emission));
}

// Sets the matrices of the variant bound by the last Use, so it must come after Use and before
// End; outside that span current_ is no valid index.
void SceneShader::SetModel(const glm::mat4& model) const {
  const Locations& at = variants_[current_].at;
  // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a model
  // stretched by 2 in x scales normals by 0.5 in x. Their length is off afterwards, and the
  // shaders normalise it.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(at.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
}

// Leaves no program bound, the shadow unit empty and unit 0 active for whatever draws next.
void SceneShader::End() {
  glUseProgram(0);
  if (shadows_) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  current_ = variants_.size();
}

}  // namespace pc
