// Materials: reading the asset, per-renderer copies that leave the shared asset alone, material
// swaps, texture offset and scale by property name.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/render/RenderContent.h"

namespace pc {
namespace {

// The gaps are part of the test: FloorTiles names no shader and Net names no texture, so the
// defaults for both are checked.
constexpr std::string_view kAssets = R"({"assets": [
  {"kind": "Texture", "name": "Tiles", "pattern": "checker", "size": 16},
  {"kind": "Material", "name": "FloorTiles", "color": "#808080", "texture": "Tiles",
   "textureTransforms": {"_MainTex": {"scale": [4, 4]}}},
  {"kind": "Material", "name": "Net", "shader": "Unlit", "transparent": true, "emission": "#44ffcc"},
  {"kind": "Material", "name": "Red", "color": [1, 0, 0]}
]})";

// Both boxes name the same material, so a change that leaks from A into the asset shows up on B.
constexpr std::string_view kScene = R"({"entities": [
  {"name": "A", "components": [{"type": "MeshRenderer", "shape": "box", "materials": ["FloorTiles"]}]},
  {"name": "B", "components": [{"type": "MeshRenderer", "shape": "box", "materials": ["FloorTiles"]}]}
]})";

class RenderMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.Assets("render.json", kAssets);
    content_.Scene("Room", kScene);
    // A failed ASSERT here skips the test body, which would otherwise use null renderers.
    ASSERT_TRUE(content_.Load(w_, "Room"));
    a_ = w_->FindPath("/A")->GetComponent<MeshRenderer>();
    b_ = w_->FindPath("/B")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a_ && b_);
    // Holds the asset itself, not a copy, so later checks can tell by pointer whether a renderer
    // still uses it.
    shared_ = a_->SharedMaterials().at(0);
  }
  // Finds the draw that belongs to a renderer by its entity, so the order of the meshes does not
  // matter. The result refers into the frame, which must outlive it.
  const MeshDraw& DrawOf(const RenderFrame& f, const MeshRenderer* r) {
    for (const MeshDraw& d : f.meshes)
      if (d.entity.Get() == &r->GetEntity()) return d;
    ADD_FAILURE() << "no draw for " << r->GetEntity().Path();
    return f.meshes.front();
  }
  test::RenderContent content_;
  test::TestWorld w_;
  MeshRenderer* a_ = nullptr;
  MeshRenderer* b_ = nullptr;
  std::shared_ptr<const Material> shared_;
};

TEST_F(RenderMaterialTest, AssetReadsEveryField) {
  const auto tiles = content_.Find<Material>("FloorTiles");
  ASSERT_TRUE(tiles);
  // The asset has no "shader" key, so this is the default.
  EXPECT_EQ(tiles->shader, "Lit");
  ASSERT_TRUE(tiles->texture);
  EXPECT_EQ(tiles->texture->name, "Tiles");
  EXPECT_EQ(tiles->GetTextureScale("_MainTex"), glm::vec2(4, 4));
  EXPECT_FALSE(tiles->Blends());
  EXPECT_FALSE(tiles->Emits());

  const auto net = content_.Find<Material>("Net");
  ASSERT_TRUE(net);
  EXPECT_EQ(net->shader, "Unlit");
  EXPECT_TRUE(net->Blends());
  EXPECT_TRUE(net->Emits());
  EXPECT_EQ(net->texture, nullptr);
  EXPECT_TRUE(Material::DefaultSprites()->Blends());  // the sprite shader always blends
}

TEST_F(RenderMaterialTest, InstanceChangesOnlyItsRenderer) {
  // Reading a material makes no copy; only MaterialInstance() does, and from then on this renderer
  // draws with the copy.
  EXPECT_FALSE(a_->HasMaterialInstance());
  Material& own = a_->MaterialInstance();
  own.color = {0, 1, 0, 1};
  own.SetTextureOffset("_MainTex", {0.5f, 0.25f});
  // The same address comes back, so a second call does not discard the changes made through the
  // first.
  EXPECT_EQ(&a_->MaterialInstance(), &own);  // made once

  EXPECT_EQ(a_->GetMaterial()->color, Color(0, 1, 0, 1));
  EXPECT_EQ(a_->GetMaterial()->GetTextureScale("_MainTex"), glm::vec2(4, 4));  // copied from the asset
  // The hex colour #808080 is 128 in each channel, or about 0.502 after dividing by 255, with
  // alpha 1.
  EXPECT_EQ(shared_->color, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
  EXPECT_EQ(shared_->GetTextureOffset("_MainTex"), glm::vec2(0, 0));
  // The list of shared materials still names the asset even while the copy is the one in use.
  EXPECT_EQ(a_->SharedMaterials().at(0), shared_);
  EXPECT_EQ(b_->GetMaterial(), shared_);

  const RenderFrame f = RenderSystem::Collect(w_.world());
  // Checks what would be drawn as well as what the renderer reports: A with its own copy, B with
  // the very same asset.
  EXPECT_EQ(DrawOf(f, a_).material->color, Color(0, 1, 0, 1));
  EXPECT_EQ(DrawOf(f, b_).material, shared_);
}

TEST_F(RenderMaterialTest, SwapUsesTheSharedMaterialAndForgetsTheCopy) {
  a_->MaterialInstance().color = {0, 0, 1, 1};
  const auto red = content_.Find<Material>("Red");
  ASSERT_TRUE(red);
  // Setting a material discards the renderer's copy, so the blue set above must not carry over to
  // the red asset.
  a_->SetMaterial(red);
  EXPECT_FALSE(a_->HasMaterialInstance());
  EXPECT_EQ(a_->GetMaterial(), red);
  // The temporary frame lives until the end of the whole expression, long enough for the reference
  // DrawOf returns.
  EXPECT_EQ(DrawOf(RenderSystem::Collect(w_.world()), a_).material, red);
  EXPECT_EQ(b_->GetMaterial(), shared_);
}

TEST(RenderMaterial, TextureOffsetAndScaleArePerProperty) {
  Material m;
  m.SetTextureOffset("_MainTex", {0.1f, 0.2f});
  // Offset and scale are separate settings under each property name. Whatever was not set reads as
  // offset 0 and scale 1, also for a name that was never used.
  m.SetTextureScale("_DetailTex", {3, 3});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.1f, 0.2f));
  EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1, 1));
  EXPECT_EQ(m.GetTextureOffset("_DetailTex"), glm::vec2(0, 0));
  EXPECT_EQ(m.GetTextureScale("_DetailTex"), glm::vec2(3, 3));
  EXPECT_EQ(m.GetTextureOffset("_Unknown"), glm::vec2(0, 0));
  // Setting the same property again replaces the earlier value instead of adding to it.
  m.SetTextureOffset("_MainTex", {0.7f, 0});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.7f, 0));
}

TEST(RenderMaterial, RendererWithoutMaterialsDrawsWithTheDefault) {
  test::TestWorld w;
  auto& r = w.Create("Crate").AddComponent<MeshRenderer>();
  r.shape = MeshShape::Box;
  EXPECT_EQ(r.GetMaterial(), Material::Default());
  // The default material is shared by every renderer without one of its own, so this must colour a
  // copy; the default has to stay white.
  r.MaterialInstance().color = {1, 0, 0, 1};
  EXPECT_EQ(Material::Default()->color, Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace pc
