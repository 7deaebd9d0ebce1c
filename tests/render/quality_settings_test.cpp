// Graphics quality levels: what each sets, and that it reaches the frames the render system
// collects (draw distance, particle share, the settings themselves) and the console read-out.
#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// A camera at the origin looking down -Z, boxes 5, 20, 40 and 80 m away, a spray of 100 a second.
constexpr std::string_view kScene = R"({"entities": [
  {"name": "Camera", "components": [{"type": "Camera", "main": true, "far": 200}]},
  {"name": "Near", "position": [0, 0, -5], "components": [{"type": "MeshRenderer", "shape": "box"}]},
  {"name": "Room", "position": [0, 0, -20], "components": [{"type": "MeshRenderer", "shape": "box"}]},
  {"name": "Hall", "position": [0, 0, -40], "components": [{"type": "MeshRenderer", "shape": "box"}]},
  {"name": "Garden", "position": [0, 0, -80], "components": [{"type": "MeshRenderer", "shape": "box"}]},
  {"name": "Spray", "position": [0, 0, -2], "components": [
    {"type": "ParticleSystem", "rate": 100, "lifetime": 10, "speed": 0, "maxParticles": 50}]}
]})";

TEST(QualitySettings, LevelsGrowFromCheapToFine) {
  for (int level = 0; level < World::kQualityLevelCount; ++level) {
    const QualitySettings& q = QualitySettings::ForLevel(level);
    EXPECT_EQ(q.level, level);
    EXPECT_GT(q.renderScale, 0.0f);
    EXPECT_LE(q.renderScale, 1.0f);
    // The lowest level has no lower neighbour to compare with.
    if (level == 0) continue;
    const QualitySettings& lower = QualitySettings::ForLevel(level - 1);
    EXPECT_GE(q.renderScale, lower.renderScale) << level;
    EXPECT_GE(q.msaaSamples, lower.msaaSamples) << level;
    EXPECT_GE(q.shadowMapSize, lower.shadowMapSize) << level;
    EXPECT_GE(q.particleShare, lower.particleShare) << level;
    // Draw distance has to grow strictly from level to level, while the other values may stay the
    // same.
    EXPECT_GT(q.drawDistance, lower.drawDistance) << level;
    EXPECT_GE(q.lightsPerDraw, lower.lightsPerDraw) << level;
    EXPECT_GE(q.pixelLights, lower.pixelLights) << level;
    EXPECT_GE(q.sunHighlight, lower.sunHighlight) << level;
    // As false is less than true, this lets per-vertex lighting go from on to off as the level
    // rises, but not back.
    EXPECT_LE(q.flatLitPerVertex, lower.flatLitPerVertex) << level;
    // Shadows fall on what is lit per pixel only.
    if (q.Shadows()) {
      // Every light of a draw must then be a per-pixel one, since a light handled per vertex could
      // not be shadowed.
      EXPECT_EQ(q.pixelLights, q.lightsPerDraw) << level;
      EXPECT_FALSE(q.flatLitPerVertex) << level;
    }
  }
  // The low levels draw no shadows; the settings panel's high level does, multisampled.
  EXPECT_FALSE(QualitySettings::ForLevel(0).Shadows());
  EXPECT_FALSE(QualitySettings::ForLevel(1).Shadows());
  EXPECT_TRUE(QualitySettings::ForLevel(4).Shadows());
  EXPECT_GT(QualitySettings::ForLevel(4).msaaSamples, 0);
  EXPECT_LT(QualitySettings::ForLevel(0).renderScale, 1.0f);
  // Compares addresses: a level out of range is clamped to the nearest end and gives the same
  // shared settings, not a copy.
  EXPECT_EQ(&QualitySettings::ForLevel(-1), &QualitySettings::ForLevel(0));
  EXPECT_EQ(&QualitySettings::ForLevel(99), &QualitySettings::ForLevel(World::kQualityLevelCount - 1));
}

TEST(QualitySettings, EachLevelReachesTheFrame) {
  struct Case {
    int level;
    // Names in draw order, which for these opaque boxes is their order in the scene.
    std::vector<std::string> drawn;
    // Level 0 gives 100 x 0.3 x 0.4 = 12. The share scales the cap of 50 as well: at level 4 the
    // 60 particles fit only because the cap has become 75.
    size_t particles;  // after 0.4 s
  };
  // The boxes stand between the draw distances: Room at 20 m is beyond level 1's 18 m but within
  // level 2's 30 m, and Hall at 40 m first shows at 45 m.
  const Case cases[] = {
      {0, {"Near"}, 12},                 // 12 m, 30% of 100/s and of 50 at most
      {1, {"Near"}, 24},                 // 18 m, 60%
      {2, {"Near", "Room"}, 40},         // 30 m, all
      {3, {"Near", "Room", "Hall"}, 40}, // 45 m
      {4, {"Near", "Room", "Hall"}, 60}, // 70 m, 150%: 60 in 0.4 s, 75 at most
      {5, {"Near", "Room", "Hall", "Garden"}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    test::TestWorld w;
    // Set before the scene loads, so that the whole 0.4 s of emission runs at this level's share.
    w->SetQualityLevel(c.level);
    std::vector<std::string> errors;
    ASSERT_TRUE(w.LoadSceneJson(kScene, &errors)) << (errors.empty() ? "" : errors[0]);
    w.Seconds(0.4f);
    // The frame is collected while the world steps, so it is read after Seconds().
    const RenderFrame& f = w->GetSystem<RenderSystem>()->LastFrame();
    const QualitySettings& q = QualitySettings::ForLevel(c.level);
    EXPECT_EQ(f.quality.level, c.level);
    EXPECT_EQ(f.quality.renderScale, q.renderScale);
    EXPECT_EQ(f.quality.msaaSamples, q.msaaSamples);
    EXPECT_EQ(f.quality.shadowMapSize, q.shadowMapSize);
    EXPECT_EQ(f.quality.lightsPerDraw, q.lightsPerDraw);
    std::vector<std::string> drawn;
    for (const MeshDraw& d : f.meshes) drawn.push_back(d.entity->Name());
    EXPECT_EQ(drawn, c.drawn);
    // Renderers beyond the draw distance are left out of this count too, not just out of the mesh
    // list.
    EXPECT_EQ(f.renderers, static_cast<int>(c.drawn.size()));
    EXPECT_NEAR(static_cast<double>(f.ParticleCount()), static_cast<double>(c.particles), 1.0);
  }
}

TEST(QualitySettings, ParticlesBeyondTheDrawDistanceAreNotDrawnButLive) {
  test::TestWorld w;
  // Level 0 draws up to 12 m and the spray is 20 m away; its speed of 0 keeps the particles from
  // drifting into range.
  w->SetQualityLevel(0);
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "Camera", "components": [{"type": "Camera", "main": true}]},
    {"name": "Spray", "position": [0, 0, -20], "components": [{"type": "ParticleSystem", "rate": 100, "speed": 0}]}
  ]})"));
  w.Seconds(0.5f);
  EXPECT_EQ(w->GetSystem<RenderSystem>()->LastFrame().particles.size(), 0u);
  // The particles are dropped from the frame's list, not from the simulation: the emitter goes on
  // filling up out of sight.
  EXPECT_GT(w->FindPath("/Spray")->GetComponent<ParticleSystem>()->ParticleCount(), 0u);
}

TEST(QualitySettings, ConsoleNamesTheActiveLevelAndItsValues) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(kScene));
  // The console steps the world through this callback, which is how "frames 1" below runs a frame.
  Console console(w.world(), {[&](int n) { w.Frames(n); }, 0.01f});
  AddRenderConsoleCommands(console);
  Console::Output out;
  const std::pair<int, std::string> cases[] = {
      {0, "quality 0 (Very Low) scale 0.5 msaa 0 shadows off particles 0.3 distance 12 lights 1 per pixel 1 highlight off"},
      {2, "quality 2 (Medium) scale 0.5-1 msaa 0 shadows off particles 1 distance 30 lights 4 per pixel 1 highlight off"},
      {4, "quality 4 (Very High) scale 1 msaa 2 shadows 1024px particles 1.5 distance 70 lights 4 per pixel 4 highlight on"},
  };
  for (const auto& [level, expected] : cases) {
    w->SetQualityLevel(level);
    // "render" describes the last collected frame, so a new level shows up only after one more
    // frame.
    ASSERT_TRUE(console.Execute("frames 1", out));
    ASSERT_TRUE(console.Execute("render", out));
    const std::string& line = out.back();
    // Compares just the tail of the line, as the counts in front of it are not the subject here.
    // The min() keeps the start position from wrapping below zero when the line is shorter than
    // expected; the whole line is then compared.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), expected.size())), expected) << line;
  }
}

}  // namespace
}  // namespace pc
