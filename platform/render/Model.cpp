/*
 * Reads compound models from data and gives each part its mesh, its matrix and, through the model,
 * its share of the bounds. JSON keys are looked up in a reflection table built from
 * ModelPart::Describe, so a field added there becomes readable without touching the codec.
 */
#include "platform/render/Model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pc {

void ModelPart::Describe(TypeBuilder<ModelPart>& t) {
  t.Field("name", &ModelPart::name);
  DescribeShape(t);
  t.Field("position", &ModelPart::position)
      .Field("rotation", &ModelPart::rotation)
      .Field("scale", &ModelPart::scale)
      .Field("material", &ModelPart::material);
}

glm::mat4 ModelPart::LocalMatrix() const {
  // A point is scaled, then rotated, then moved: with scale 2, no rotation and position (0, 1, 0),
  // the point (1, 0, 0) lands on (2, 1, 0).
  return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

const std::shared_ptr<const Mesh>& ModelPart::GetMesh() const {
  // A separate flag is needed because null is a valid answer from ShapeMesh. The shape fields must
  // be final before the first call, since later changes do not renew the mesh.
  if (!meshLooked_) {
    mesh_ = ShapeMesh(*this);
    meshLooked_ = true;
  }
  return mesh_;
}

namespace {
// Parts are read through their own reflection table, so they share codecs and checks with the
// MeshRenderer's shape fields.
const TypeInfo& PartTable() {
  static const TypeInfo table = [] {
    TypeInfo info;
    info.name = "ModelPart";
    TypeBuilder<ModelPart> builder(info);
    ModelPart::Describe(builder);
    return info;
  }();
  return table;
}
}  // namespace

bool FieldCodec<ModelPart>::Read(const json& j, ModelPart& out, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a model part {\"shape\": ..., ...}");
    return false;
  }
  ModelPart part;
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* f = PartTable().Field(key);
    if (!f) {
      ctx.At(key).Error(fmt::format("a model part has no field \"{}\"", key));
      ok = false;
      continue;
    }
    ok = f->read(&part, value, ctx.At(key)) && ok;
  }
  // Checked only when every field was read, so a rejected "shape" value does not bring a second
  // error about a missing one.
  if (ok && part.shape == MeshShape::None) {
    ctx.Error("a model part needs a \"shape\"");
    ok = false;
  }
  if (ok) out = std::move(part);
  return ok;
}

std::string FieldCodec<ModelPart>::Print(const ModelPart& v) {
  const std::string shape = ShapeName(v.shape);
  return v.name.empty() ? shape : v.name + " (" + shape + ")";
}

void Model::Describe(TypeBuilder<Model>& t) {
  t.Field("parts", &Model::parts, [](const std::vector<ModelPart>& parts) {
    return parts.empty() ? std::string("a model needs at least one part") : std::string();
  });
}

Bounds Model::LocalBounds() const {
  Bounds b;
  for (const ModelPart& part : parts)
    if (const auto& mesh = part.GetMesh()) b.Encapsulate(mesh->bounds.Transformed(part.LocalMatrix()));
  return b;
}

}  // namespace pc
