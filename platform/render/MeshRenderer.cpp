/*
 * Picks what a renderer draws and with which materials, then emits it as world-space draws.
 * ForEachPart is the single walk over model parts or material slots, and both AppendDraws and
 * WorldBounds use it, so the bounds cover the same meshes that are drawn. GetMesh chooses between
 * the mesh set by code and the shape's mesh, and MaterialAt chooses between the own copy, the
 * shared material and the default.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"

namespace pc {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  DescribeShape(t);
  t.Field("model", &MeshRenderer::model).Field("materials", &MeshRenderer::materials);
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const {
  if (model) return nullptr;
  if (customMesh_) return customMesh_;
  const ShapeFields& wanted = *this;
  // The shape fields are public and can change without a call, so each request compares them with
  // those the kept mesh was made for. A null mesh is not kept as an answer: the next call asks
  // ShapeMesh again.
  if (!shapeMesh_ || !(meshShape_ == wanted)) {
    shapeMesh_ = ShapeMesh(wanted);
    meshShape_ = wanted;
  }
  return shapeMesh_;
}

bool MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  if (mesh) {
    if (const std::string problem = mesh->Problem(); !problem.empty()) {
      log::Error("MeshRenderer on {}: mesh refused: {}", GetEntity().Path(), problem);
      return false;
    }
  }
  if (mesh && mesh->bounds.IsEmpty() && mesh->VertexCount() > 0) {  // made by code, bounds forgotten
    // The mesh handed in is const and may be shared, so the bounds are measured on a copy; GetMesh
    // then returns that copy and not the caller's pointer.
    auto measured = std::make_shared<Mesh>(*mesh);
    measured->RecalculateBounds();
    mesh = std::move(measured);
  }
  customMesh_ = std::move(mesh);
  return true;
}

std::shared_ptr<const Material> MeshRenderer::MaterialAt(size_t slot) const {
  if (slot < instances_.size() && instances_[slot]) return instances_[slot];
  if (slot < materials.size() && materials[slot]) return materials[slot];
  return Material::Default();
}

void MeshRenderer::SetMaterial(std::shared_ptr<const Material> material) {
  if (materials.empty()) materials.resize(1);
  materials[0] = std::move(material);
  if (!instances_.empty()) instances_[0].reset();
}

Material& MeshRenderer::MaterialInstance(size_t slot) {
  if (instances_.size() <= slot) instances_.resize(slot + 1);
  if (!instances_[slot]) {
    // The slot is still empty here, so MaterialAt yields the shared material or the default, and
    // that is what gets copied.
    auto copy = std::make_shared<Material>(*MaterialAt(slot));
    copy->name += " (Instance)";
    instances_[slot] = std::move(copy);
  }
  // Growing instances_ does not move the material, as the list holds pointers, but SetMaterial on
  // slot 0 or SetSharedMaterials drops the copy, so don't keep this reference across them.
  return *instances_[slot];
}

bool MeshRenderer::HasMaterialInstance(size_t slot) const { return slot < instances_.size() && instances_[slot]; }

void MeshRenderer::SetSharedMaterials(MaterialList list) {
  materials = std::move(list);
  instances_.clear();
}

template <class F>
void MeshRenderer::ForEachPart(F&& fn) const {
  if (model) {
    for (const ModelPart& part : model->parts)
      if (const auto& mesh = part.GetMesh())
        fn(mesh, part.LocalMatrix(), part.material ? part.material : MaterialAt(0));
    return;
  }
  const auto mesh = GetMesh();
  if (!mesh) return;
  // No materials still gives one draw, with slot 0 falling back to the default; three materials
  // draw the same mesh three times.
  const size_t slots = std::max<size_t>(1, materials.size());
  for (size_t slot = 0; slot < slots; ++slot) fn(mesh, glm::mat4(1.0f), MaterialAt(slot));
}

size_t MeshRenderer::AppendDraws(std::vector<MeshDraw>& out) const {
  const size_t before = out.size();
  const glm::mat4 world = GetTransform().WorldMatrix();
  const int layer = GetEntity().Layer();
  ForEachPart([&](const std::shared_ptr<const Mesh>& mesh, const glm::mat4& local,
                  const std::shared_ptr<const Material>& material) {
    // The part's own matrix applies first and the entity's second; swapping them would move parts
    // along the wrong axes.
    const glm::mat4 m = world * local;
    out.push_back({mesh, material, m, mesh->bounds.Transformed(m), layer, &GetEntity()});
  });
  return out.size() - before;
}

Bounds MeshRenderer::WorldBounds() const {
  const glm::mat4 world = GetTransform().WorldMatrix();
  Bounds b;
  ForEachPart([&](const std::shared_ptr<const Mesh>& mesh, const glm::mat4& local, const auto&) {
    b.Encapsulate(mesh->bounds.Transformed(world * local));
  });
  return b;
}

}  // namespace pc
