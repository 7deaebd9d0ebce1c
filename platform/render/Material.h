#pragma once
// How a surface is shaded: colour, an optional texture, the shader by name, alpha blending,
// emission, and texture offset and scale per texture property ("_MainTex" is the main texture):
//   {"kind": "Material", "name": "SwatterNet", "shader": "Unlit", "color": "#88ffee",
//    "texture": "NetGrid", "transparent": true, "emission": "#44ffcc",
//    "textureTransforms": {"_MainTex": {"offset": [0, 0], "scale": [4, 4]}}}
// Materials in content are shared read-only assets; a renderer that changes one works on its own
// copy (MeshRenderer::MaterialInstance).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

namespace pc {

struct TextureTransform {
  glm::vec2 offset{0.0f, 0.0f};
  glm::vec2 scale{1.0f, 1.0f};
};
using TextureTransforms = std::map<std::string, TextureTransform, std::less<>>;

template <>
struct FieldCodec<TextureTransforms> {
  static bool Read(const json& j, TextureTransforms& out, const ReadContext& ctx);
  static std::string Print(const TextureTransforms& v);
};

class Material : public Asset {
 public:
  static constexpr std::string_view kLit = "Lit";
  static constexpr std::string_view kUnlit = "Unlit";
  static constexpr std::string_view kSpritesDefault = "Sprites/Default";  // unlit, vertex colours, blended
  static constexpr std::string_view kMainTex = "_MainTex";

  static void Describe(TypeBuilder<Material>& t);
  static const std::vector<std::string>& ShaderNames();
  // White "Lit": what a renderer without materials draws with.
  static std::shared_ptr<const Material> Default();
  // White "Sprites/Default": particles and lines without a material.
  static std::shared_ptr<const Material> DefaultSprites();

  Color color{1, 1, 1, 1};
  std::shared_ptr<const Texture> texture;
  std::string shader{kLit};
  bool transparent = false;
  Color emission{0, 0, 0, 1};
  TextureTransforms textureTransforms;

  // Unknown properties read as offset (0, 0) and scale (1, 1).
  glm::vec2 GetTextureOffset(std::string_view property) const;
  glm::vec2 GetTextureScale(std::string_view property) const;
  void SetTextureOffset(std::string_view property, glm::vec2 offset);
  void SetTextureScale(std::string_view property, glm::vec2 scale);
  // Drawn with alpha blending: the transparent flag, or a shader that always blends.
  bool Blends() const { return transparent || shader == kSpritesDefault; }
  bool Emits() const { return emission.r > 0.0f || emission.g > 0.0f || emission.b > 0.0f; }

 private:
  TextureTransform& Slot(std::string_view property);
};

}  // namespace pc
