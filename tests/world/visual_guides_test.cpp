// The glowing route line and scrolling textures.
#include <gtest/gtest.h>

#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/GameScene.h"
#include "tests/world/WorldTestSupport.h"
#include "world/GlowingNavMeshPathToTarget.h"
#include "world/UVscroll.h"

namespace pc::test {
namespace {

TEST(GlowingNavMeshPathToTarget, TheLineFollowsTheRouteAndEmptiesWithoutTargetOrRoute) {
  GameScene g("GamePlay", 0);  // the house and its baked navigation mesh
  g.Frames(1);
  Entity& guide = g.world().CreateEntity("Guide");
  guide.GetTransform().SetPosition({3, 0, -2});  // living room
  auto& line = guide.AddComponent<LineRenderer>();
  line.SetPositions({{0, 0, 0}, {1, 1, 1}});
  auto& glow = guide.AddComponent<GlowingNavMeshPathToTarget>();
  g.Frames(1);
  EXPECT_EQ(line.PositionCount(), 0);  // no target
  EXPECT_EQ(line.material, Material::DefaultSprites());
  EXPECT_EQ(line.startColor, Color(0, 1, 1, 1));
  EXPECT_EQ(line.endColor, Color(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(line.startWidth, 0.2f);
  EXPECT_FLOAT_EQ(line.endWidth, 0.2f);

  Entity& goal = g.world().CreateEntity("Goal");
  goal.GetTransform().SetPosition({-3, 0, 3});  // the bathroom: round a corner or two
  glow.targetPoint = &goal;
  g.Frames(1);
  ASSERT_GE(line.PositionCount(), 3);
  EXPECT_LT(glm::distance(line.GetPosition(0), glm::vec3(3, 0, -2)), 0.3f);
  EXPECT_LT(glm::distance(line.GetPosition(line.PositionCount() - 1), glm::vec3(-3, 0, 3)), 0.3f);

  // A few steps along the route keep its corners and draw the line out from the guide's new
  // place; walking further plans it again from there.
  const std::vector<glm::vec3> planned = line.positions;
  guide.GetTransform().SetPosition({3, 0, -1.9f});
  g.Frames(1);
  ASSERT_EQ(line.PositionCount(), static_cast<int>(planned.size()));
  EXPECT_EQ(line.GetPosition(0), glm::vec3(3, 0, -1.9f));
  EXPECT_EQ(line.GetPosition(1), planned[1]);
  guide.GetTransform().SetPosition({-3, 0, 2.5f});  // by the goal: one straight stretch
  g.Frames(1);
  ASSERT_EQ(line.PositionCount(), 2);
  EXPECT_LT(glm::distance(line.GetPosition(0), glm::vec3(-3, 0, 2.5f)), 0.3f);

  goal.GetTransform().SetPosition({40, 0, 40});  // off the mesh: no route
  g.Frames(1);
  EXPECT_EQ(line.PositionCount(), 0);

  goal.GetTransform().SetPosition({3.5f, 0, -2});
  g.Frames(1);
  EXPECT_GE(line.PositionCount(), 2);
  g.world().Destroy(goal);
  g.Frames(2);
  EXPECT_EQ(line.PositionCount(), 0);
}

class UvScroll : public WorldTest {
 protected:
  void LoadScreen(const std::string& scroll) {
    Load(R"({"name": "Tv", "components": [{"type": "MeshRenderer", "shape": "box", "materials": ["TvScreen"]},
              {"type": "UVscroll", )" + scroll + R"(}]},
            {"name": "Other", "components": [{"type": "MeshRenderer", "shape": "box", "materials": ["TvScreen"]}]})");
  }
  glm::vec2 Offset(const std::string& path) {
    return C<MeshRenderer>(path).MaterialAt(0)->GetTextureOffset(Material::kMainTex);
  }
};

TEST_F(UvScroll, TheOffsetIsTheClockTimesTheSpeedAndStandsStillWhilePaused) {
  LoadScreen(R"("scrollSpeedX": 0.5, "scrollSpeedY": 0.25)");
  w.Frames(10);
  const float t = static_cast<float>(w->Clock());
  EXPECT_NEAR(Offset("/Tv").x, t * 0.5f, 1e-5f);
  EXPECT_NEAR(Offset("/Tv").y, t * 0.25f, 1e-5f);
  EXPECT_EQ(Offset("/Other"), glm::vec2(0, 0));  // the shared material is left alone

  const glm::vec2 paused = Offset("/Tv");
  w->SetTimeScale(0);
  w.Frames(30);
  EXPECT_EQ(Offset("/Tv"), paused);
  w->SetTimeScale(1);
  w.Frames(1);
  EXPECT_NEAR(Offset("/Tv").x, paused.x + 0.005f, 1e-5f);
}

TEST_F(UvScroll, StillSpeedsAndAMissingMaterialChangeNothing) {
  LoadScreen(R"("scrollSpeedX": 0, "scrollSpeedY": 0)");
  w.Frames(10);
  EXPECT_EQ(Offset("/Tv"), glm::vec2(0, 0));
  LoadScreen(R"("materialId": 3)");
  w.Frames(10);
  EXPECT_FALSE(C<MeshRenderer>("/Tv").HasMaterialInstance(0));
}

}  // namespace
}  // namespace pc::test
