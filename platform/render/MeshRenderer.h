#pragma once
// Draws a procedural shape, a compound model or a mesh made by code, with a list of materials:
//   {"type": "MeshRenderer", "shape": "box", "size": [4, 0.1, 4], "materials": ["FloorTiles"]}
//   {"type": "MeshRenderer", "model": "Mosquito"}
// A model wins over a shape. Without materials it draws with Material::Default(). A plain mesh is
// drawn once per material; a model's part uses its own material, else the first one here.
#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/Model.h"
#include "platform/render/RenderFrame.h"

namespace pc {

class MeshRenderer : public Component, public ShapeFields {
 public:
  using MaterialList = std::vector<std::shared_ptr<const Material>>;
  static void Describe(TypeBuilder<MeshRenderer>& t);

  std::shared_ptr<const Model> model;
  MaterialList materials;

  // ---- mesh
  // The single mesh drawn: the one set by code, else the shape's. nullptr for a model or no shape.
  std::shared_ptr<const Mesh> GetMesh() const;
  // Draws `mesh` (made by code) instead of the shape; nullptr goes back to the shape. An
  // inconsistent mesh is refused with an error in the log and false.
  bool SetMesh(std::shared_ptr<const Mesh> mesh);

  // ---- materials
  // The first material as drawn: this renderer's own copy once made, else the shared one.
  std::shared_ptr<const Material> GetMaterial() const { return MaterialAt(0); }
  // The material slot `slot` is drawn with (own copy, shared, or the default).
  std::shared_ptr<const Material> MaterialAt(size_t slot) const;
  // Swaps the first shared material (and forgets the own copy of that slot).
  void SetMaterial(std::shared_ptr<const Material> material);
  // This renderer's own copy of the material of `slot`, made on first use: changing it changes
  // only this renderer, never the shared asset.
  Material& MaterialInstance(size_t slot = 0);
  bool HasMaterialInstance(size_t slot = 0) const;
  const MaterialList& SharedMaterials() const { return materials; }
  // Replaces every shared material and forgets the own copies.
  void SetSharedMaterials(MaterialList list);

  // ---- drawing
  // Appends this renderer's draws (world space) and returns how many it added.
  size_t AppendDraws(std::vector<MeshDraw>& out) const;
  // Everything drawn, in world space; empty when nothing is.
  Bounds WorldBounds() const;

 private:
  template <class F>
  void ForEachPart(F&& fn) const;  // fn(const std::shared_ptr<const Mesh>&, const glm::mat4& local, material)

  std::shared_ptr<const Mesh> customMesh_;
  std::vector<std::shared_ptr<Material>> instances_;  // by slot; empty entries use the shared one
  mutable ShapeFields meshShape_;                      // what shapeMesh_ was made for
  mutable std::shared_ptr<const Mesh> shapeMesh_;
};

}  // namespace pc
