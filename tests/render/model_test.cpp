// Compound models: every part is drawn with its own placement and material, and the renderer's
// bounds hold all of them.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/render/RenderContent.h"

namespace pc {
namespace {

constexpr std::string_view kAssets = R"({"assets": [
  {"kind": "Material", "name": "Brown", "color": "#604020"},
  {"kind": "Material", "name": "Grey", "color": "#808080"},
  {"kind": "Model", "name": "Mosquito", "parts": [
    {"name": "Body", "shape": "capsule", "radius": 0.05, "height": 0.3, "rotation": [90, 0, 0], "material": "Brown"},
    {"name": "Head", "shape": "sphere", "radius": 0.04, "position": [0, 0, -0.19]},
    {"name": "WingL", "shape": "box", "size": [0.2, 0.005, 0.06], "position": [-0.12, 0.04, 0]},
    {"name": "WingR", "shape": "box", "size": [0.2, 0.005, 0.06], "position": [0.12, 0.04, 0]},
    {"name": "Leg", "shape": "cylinder", "radius": 0.005, "height": 0.1, "position": [0, -0.08, 0], "scale": [1, 2, 1]}
  ]}
]})";

constexpr std::string_view kScene = R"({"entities": [
  {"name": "Mosquito", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "components": [{"type": "MeshRenderer", "model": "Mosquito", "materials": ["Grey"]}]}
]})";

TEST(RenderModel, DrawsEveryPartWithItsPlacementAndMaterial) {
  test::RenderContent content;
  content.Assets("pests.json", kAssets);
  content.Scene("Room", kScene);
  test::TestWorld w;
  ASSERT_TRUE(content.Load(w, "Room"));
  Entity& e = *w->FindPath("/Mosquito");
  const MeshRenderer& r = *e.GetComponent<MeshRenderer>();
  ASSERT_TRUE(r.model);
  const auto& parts = r.model->parts;
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(r.GetMesh(), nullptr);  // a model has no single mesh

  const RenderFrame f = RenderSystem::Collect(w.world());
  EXPECT_EQ(f.renderers, 1);
  ASSERT_EQ(f.meshes.size(), parts.size());
  const glm::mat4 world = e.GetTransform().WorldMatrix();
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].name);
    const MeshDraw& d = f.meshes[i];
    EXPECT_EQ(d.mesh, parts[i].GetMesh());
    EXPECT_EQ(d.material->name, i == 0 ? "Brown" : "Grey");  // a part without material uses the renderer's
    const glm::vec3 at = d.transform[3];
    const glm::vec3 expected = world * glm::vec4(parts[i].position, 1.0f);
    EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-5f);
    EXPECT_TRUE(r.WorldBounds().Contains(d.bounds.min, 1e-5f) && r.WorldBounds().Contains(d.bounds.max, 1e-5f));
  }
  // The body capsule lies along the model's Z; the entity's yaw turns that onto world X.
  EXPECT_NEAR(f.meshes[0].bounds.Size().x, 0.3f, 1e-4f);
  EXPECT_NEAR(f.meshes[0].bounds.Size().z, 0.1f, 1e-4f);
  EXPECT_NEAR(f.meshes[4].bounds.Size().y, 0.2f, 1e-4f);  // the leg's own scale

  const Bounds before = r.WorldBounds();
  e.GetTransform().SetPosition({1, 5, 3});
  EXPECT_NEAR(r.WorldBounds().Center().y - before.Center().y, 3.0f, 1e-4f);
}

TEST(RenderModel, PartsOfTheSameShapeShareAMesh) {
  test::RenderContent content;
  content.Assets("pests.json", kAssets);
  const auto model = content.Find<Model>("Mosquito");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->parts[2].GetMesh(), model->parts[3].GetMesh());  // the two wings
  EXPECT_NE(model->parts[0].GetMesh(), model->parts[1].GetMesh());
  EXPECT_NEAR(model->LocalBounds().Size().x, 0.44f, 1e-4f);  // wing tip to wing tip
}

}  // namespace
}  // namespace pc
