// The frame list: what the render system collects from the running scene, and what it skips.
#include <gtest/gtest.h>

#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Each entity that must not be drawn has its own reason: Hidden is inactive, Off has a disabled
// component, Jar sits under an inactive parent and Empty has no shape. That leaves Floor as the
// single mesh.
constexpr std::string_view kScene = R"({"entities": [
  {"name": "Camera", "position": [0, 1, 5], "components": [
    {"type": "Camera", "main": true, "clearColor": "#102030"}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "ambientColor": "#404850"}]},
  {"name": "Sun", "rotation": [-50, 0, 0], "components": [{"type": "Light", "intensity": 0.8}]},
  {"name": "Lamp", "position": [0, 2, 0], "components": [{"type": "Light", "kind": "point", "range": 4}]},
  {"name": "Floor", "components": [{"type": "MeshRenderer", "shape": "box", "size": [4, 0.1, 4]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "shape": "sphere"}]},
  {"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false, "shape": "sphere"}]},
  {"name": "Shelf", "active": false, "children": [
    {"name": "Jar", "components": [{"type": "MeshRenderer", "shape": "cylinder"}]}]},
  {"name": "Empty", "components": [{"type": "MeshRenderer"}]},
  {"name": "Spray", "components": [{"type": "ParticleSystem", "rate": 100}]},
  {"name": "Beam", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 1, 0]]}]}
]})";

class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use system_
    // without checking it.
    ASSERT_TRUE(w_.LoadSceneJson(kScene, &errors)) << (errors.empty() ? "" : errors[0]);
    system_ = w_->GetSystem<RenderSystem>();
    ASSERT_NE(system_, nullptr);
  }
  // Names in draw order. A draw without an entity becomes "?", which shows as a mismatch instead
  // of a null access.
  std::vector<std::string> Drawn(const RenderFrame& f) {
    std::vector<std::string> names;
    for (const MeshDraw& d : f.meshes) names.push_back(d.entity ? d.entity->Name() : "?");
    return names;
  }
  test::TestWorld w_;
  RenderSystem* system_ = nullptr;
};

TEST_F(RenderSystemTest, CollectsWhatRunsAndSkipsInactiveAndDisabled) {
  w_.Frames(10);
  const RenderFrame& f = system_->LastFrame();
  EXPECT_EQ(Drawn(f), std::vector<std::string>{"Floor"});
  EXPECT_EQ(f.renderers, 1);
  ASSERT_TRUE(f.camera.present);
  EXPECT_EQ(f.camera.entity.Get(), w_->FindPath("/Camera"));
  // Colour bytes are divided by 255: 0x30 is 48, so blue is about 0.188.
  EXPECT_NEAR(f.camera.clearColor.b, 0x30 / 255.0f, 1e-6f);
  EXPECT_NEAR(f.ambient.r, 0x40 / 255.0f, 1e-6f);
  ASSERT_EQ(f.lights.size(), 2u);
  EXPECT_EQ(f.lights[0].kind, LightKind::Directional);
  // Forward is -Z, and a pitch of -50 degrees tips it down to a y of about -0.77.
  EXPECT_LT(f.lights[0].direction.y, 0.0f);  // the sun shines downward
  EXPECT_EQ(f.lights[1].kind, LightKind::Point);
  EXPECT_EQ(f.lights[1].position, glm::vec3(0, 2, 0));
  ASSERT_EQ(f.particles.size(), 1u);
  EXPECT_GT(f.ParticleCount(), 0u);
  EXPECT_EQ(f.lines.size(), 1u);

  // Every switch is turned the other way, then a single frame has to pick up all of them.
  w_->FindPath("/Shelf")->SetActive(true);
  w_->FindPath("/Off")->GetComponent<MeshRenderer>()->SetEnabled(true);
  w_->FindPath("/Floor")->GetComponent<MeshRenderer>()->SetEnabled(false);
  w_->FindPath("/Camera")->SetActive(false);
  w_->FindPath("/Settings")->SetActive(false);
  w_.Frames(1);
  const RenderFrame& g = system_->LastFrame();
  // Scene order, not the order of activation: Off stands before Shelf in the scene although Shelf
  // was switched on first.
  EXPECT_EQ(Drawn(g), (std::vector<std::string>{"Off", "Jar"}));
  EXPECT_FALSE(g.camera.present);
  // With its settings entity inactive, the ambient colour falls back to the default instead of
  // keeping the last value.
  EXPECT_EQ(g.ambient, RenderSettings::kDefaultAmbient);
}

TEST_F(RenderSystemTest, BlendedDrawsComeLastFarthestFirst) {
  auto blended = std::make_shared<Material>();
  blended->transparent = true;
  const char* names[] = {"Near", "Far", "Solid", "Middle"};
  // Distances from the camera are 2 for Near, 15 for Far, 25 for Solid and 7 for Middle, so the
  // blended ones must come out as 15, 7, 2.
  const float z[] = {3, -10, -20, -2};  // the camera is at z = 5
  for (int i = 0; i < 4; ++i) {
    Entity& e = w_.Create(names[i]);
    e.GetTransform().SetPosition({0, 0, z[i]});
    auto& r = e.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Sphere;
    // Solid keeps the default, opaque material.
    if (i != 2) r.SetMaterial(blended);
  }
  w_.Frames(1);
  // Floor, about 5 from the camera, would fall between Middle and Near if distance alone decided;
  // being opaque, it goes ahead of all blended draws.
  EXPECT_EQ(Drawn(system_->LastFrame()), (std::vector<std::string>{"Floor", "Solid", "Far", "Middle", "Near"}));
}

TEST_F(RenderSystemTest, HandsEachFrameToTheDrawer) {
  int frames = 0;
  size_t meshes = 0;
  system_->SetDrawer([&](const RenderFrame& f) {
    ++frames;
    meshes = f.meshes.size();
  });
  w_.Frames(3);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(meshes, 1u);
}

TEST_F(RenderSystemTest, ConsoleReportsTheLastFrame) {
  Console console(w_.world(), {[&](int n) { w_.Frames(n); }, 0.01f});
  AddRenderConsoleCommands(console);
  Console::Output out;
  // 20 frames of 0.01 s at 100 particles a second give the 20 expected further down.
  ASSERT_TRUE(console.Execute("frames 20", out));
  ASSERT_TRUE(console.Execute("render", out));
  // rfind() from position 0 can match only at the start, so this is a prefix test. It stops before
  // the particle count, which is checked on its own below.
  EXPECT_EQ(out.back().rfind("renderers 1 meshes 1 particles ", 0), 0u) << out.back();
  EXPECT_NE(out.back().find("lines 1 lights 2 camera /Camera"), std::string::npos) << out.back();
  ASSERT_TRUE(console.Execute("particles /Spray", out));
  EXPECT_EQ(out.back(), "20 playing");
  // A failed command both returns false and writes its error to the output.
  EXPECT_FALSE(console.Execute("particles /Floor", out));
  EXPECT_EQ(out.back(), "error: /Floor has no ParticleSystem");
}

}  // namespace
}  // namespace pc
