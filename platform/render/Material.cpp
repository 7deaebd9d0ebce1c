/*
 * Registers a material's fields for reflection, supplies two shared default materials, and stores,
 * reads and prints texture offsets and scales by property name. The getters only look an entry up,
 * while the setters go through Slot, which adds a missing one. The codec parses a whole table of
 * transforms before it hands over the result.
 */
#include "platform/render/Material.h"

#include "platform/render/RenderChecks.h"

namespace pc {

void Material::Describe(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color)
      .Field("texture", &Material::texture)
      .Field("shader", &Material::shader, checks::OneOf(ShaderNames(), "shader"))
      .Field("transparent", &Material::transparent)
      .Field("emission", &Material::emission)
      .Field("textureTransforms", &Material::textureTransforms);
}

const std::vector<std::string>& Material::ShaderNames() {
  // Describe passes this list to the check on "shader", so a new shader name has to be added here
  // before content can use it.
  static const std::vector<std::string> names{std::string(kLit), std::string(kUnlit), std::string(kSpritesDefault)};
  return names;
}

std::shared_ptr<const Material> Material::Default() {
  // Built on the first call and kept for the life of the program, so callers share one object and
  // may compare the pointer.
  static const auto material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    return m;
  }();
  return material;
}

std::shared_ptr<const Material> Material::DefaultSprites() {
  static const auto material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Sprites-Default";
    m->shader = kSpritesDefault;
    return m;
  }();
  return material;
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
  // The map's std::less<> comparator lets find take the string_view as it is, without building a
  // std::string for each lookup.
  const auto it = textureTransforms.find(property);
  return it == textureTransforms.end() ? TextureTransform{}.offset : it->second.offset;
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
  const auto it = textureTransforms.find(property);
  return it == textureTransforms.end() ? TextureTransform{}.scale : it->second.scale;
}

void Material::SetTextureOffset(std::string_view property, glm::vec2 offset) { Slot(property).offset = offset; }
void Material::SetTextureScale(std::string_view property, glm::vec2 scale) { Slot(property).scale = scale; }

TextureTransform& Material::Slot(std::string_view property) {
  auto it = textureTransforms.find(property);
  // A new entry starts at offset (0, 0) and scale (1, 1), so setting only the offset of an unknown
  // property leaves its scale at (1, 1). The key is copied into a std::string because the view may
  // not outlive the call.
  if (it == textureTransforms.end()) it = textureTransforms.emplace(std::string(property), TextureTransform{}).first;
  return it->second;
}

bool FieldCodec<TextureTransforms>::Read(const json& j, TextureTransforms& out, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected {\"_MainTex\": {\"offset\": [x, y], \"scale\": [x, y]}, ...}");
    return false;
  }
  TextureTransforms read;
  bool ok = true;
  for (const auto& [property, entry] : j.items()) {
    const ReadContext at = ctx.At(property);
    if (!entry.is_object()) {
      at.Error("expected {\"offset\": [x, y], \"scale\": [x, y]}");
      ok = false;
      continue;
    }
    // The entry starts with the defaults, so {"offset": [0.5, 0]} alone reads as offset (0.5, 0)
    // and scale (1, 1).
    TextureTransform& slot = read[property];
    for (const auto& [key, value] : entry.items()) {
      // Read stands left of && so that it still runs after an earlier failure, and one pass
      // reports the errors of all entries.
      if (key == "offset") ok = FieldCodec<glm::vec2>::Read(value, slot.offset, at.At(key)) && ok;
      else if (key == "scale") ok = FieldCodec<glm::vec2>::Read(value, slot.scale, at.At(key)) && ok;
      else {
        at.At(key).Error("a texture transform has only \"offset\" and \"scale\"");
        ok = false;
      }
    }
  }
  // The result replaces the old table and is not merged into it; after an error `out` keeps what
  // it had.
  if (ok) out = std::move(read);
  return ok;
}

std::string FieldCodec<TextureTransforms>::Print(const TextureTransforms& v) {
  std::string s = "{";
  for (const auto& [property, t] : v) {
    if (s.size() > 1) s += ", ";
    s += fmt::format("{}: offset {} scale {}", property, FieldCodec<glm::vec2>::Print(t.offset),
                     FieldCodec<glm::vec2>::Print(t.scale));
  }
  return s + "}";
}

}  // namespace pc
