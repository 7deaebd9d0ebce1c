#pragma once
// A compound model from data: parts, each a procedural shape with its own placement and material.
//   {"kind": "Model", "name": "Mosquito", "parts": [
//     {"name": "Body", "shape": "capsule", "radius": 0.04, "height": 0.2, "rotation": [90, 0, 0],
//      "material": "MosquitoBody"},
//     {"name": "Head", "shape": "sphere", "radius": 0.035, "position": [0, 0, -0.12]},
//     {"name": "WingL", "shape": "box", "size": [0.12, 0.004, 0.05], "position": [-0.07, 0.03, 0]}]}
// A part without a material uses the renderer's first material.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshShapes.h"

namespace pc {

struct ModelPart : ShapeFields {
  static void Describe(TypeBuilder<ModelPart>& t);

  std::string name;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
  std::shared_ptr<const Material> material;

  glm::mat4 LocalMatrix() const;
  // The part's shared mesh, looked up once.
  const std::shared_ptr<const Mesh>& GetMesh() const;

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
  mutable bool meshLooked_ = false;
};

template <>
struct FieldCodec<ModelPart> {
  static bool Read(const json& j, ModelPart& out, const ReadContext& ctx);
  static std::string Print(const ModelPart& v);
};

class Model : public Asset {
 public:
  static void Describe(TypeBuilder<Model>& t);
  std::vector<ModelPart> parts;
  // All parts together, in the model's own space.
  Bounds LocalBounds() const;
};

}  // namespace pc
