// Line renderers: colour and width interpolated along the line, points in world or local space.
#include <gtest/gtest.h>

#include <limits>

#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

class RenderLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world owns the component, so this pointer is good for as long as w_ lives.
    line_ = &w_.Create("Beam").AddComponent<LineRenderer>();
    line_->startColor = {1, 0, 0, 1};
    line_->endColor = {0, 0, 1, 0};
    line_->startWidth = 0.2f;
    line_->endWidth = 0.0f;
  }
  test::TestWorld w_;
  LineRenderer* line_ = nullptr;
};

TEST_F(RenderLineTest, ColourAndWidthRunFromStartToEnd) {
  struct Case {
    float t;
    Color color;
    float width;
  };
  // Each value is start + (end - start) × t. At 0.25 red falls from 1 to 0.75, blue rises to 0.25
  // and the width goes from 0.2 to 0.15. NaN fails every comparison, so a plain clamp may let it
  // through; here it has to give the start values.
  const Case cases[] = {
      {0.0f, {1, 0, 0, 1}, 0.2f},         {0.25f, {0.75f, 0, 0.25f, 0.75f}, 0.15f},
      {1.0f, {0, 0, 1, 0}, 0.0f},         {-3.0f, {1, 0, 0, 1}, 0.2f},  // clamped
      {7.0f, {0, 0, 1, 0}, 0.0f},         {NAN, {1, 0, 0, 1}, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const Color got = line_->ColorAt(c.t);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.color[k], 1e-6f);
    EXPECT_NEAR(line_->WidthAt(c.t), c.width, 1e-6f);
  }
}

TEST_F(RenderLineTest, DrawGivesEachPointItsColourAndWidth) {
  line_->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  EXPECT_EQ(line_->PositionCount(), 5);
  const RenderFrame f = RenderSystem::Collect(w_.world());
  ASSERT_EQ(f.lines.size(), 1u);
  const auto& points = f.lines[0].points;
  ASSERT_EQ(points.size(), 5u);
  // Five points make four steps, so the second point sits at t = 1/4 and the third at 1/2.
  EXPECT_NEAR(points[1].width, 0.15f, 1e-6f);
  EXPECT_NEAR(points[2].color.r, 0.5f, 1e-6f);
  EXPECT_EQ(points[4].color, line_->endColor);
  // No material was set, so the line is drawn with the shared sprite material.
  EXPECT_EQ(f.lines[0].material, Material::DefaultSprites());

  line_->SetPositionCount(1);  // one point is no line
  EXPECT_TRUE(RenderSystem::Collect(w_.world()).lines.empty());
}

TEST_F(RenderLineTest, LocalPointsFollowTheEntity) {
  Entity& e = line_->GetEntity();
  e.GetTransform().SetPosition({10, 0, 0});
  e.GetTransform().SetLocalScale(glm::vec3(2.0f));
  line_->SetPositions({{0, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(line_->WorldPositions()[1], glm::vec3(0, 1, 0));  // world space by default
  line_->useWorldSpace = false;
  // Scale applies before position: (0, 1, 0) doubled is (0, 2, 0), then moved by 10 along x.
  EXPECT_EQ(line_->WorldPositions()[1], glm::vec3(10, 2, 0));
}

TEST_F(RenderLineTest, PointsOutOfRangeAreIgnored) {
  line_->SetPositionCount(2);
  line_->SetPosition(1, {0, 3, 0});
  // With two points the valid indexes are 0 and 1, so both 2 and -1 must change nothing, not even
  // the count.
  line_->SetPosition(2, {9, 9, 9});
  line_->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(line_->GetPosition(1), glm::vec3(0, 3, 0));
  // Reading outside the range gives the origin instead of failing.
  EXPECT_EQ(line_->GetPosition(5), glm::vec3(0));
  EXPECT_EQ(line_->PositionCount(), 2);
  // The count is held between 0 and kMaxPoints, so a huge value does not turn into a huge
  // allocation and a negative one empties the line.
  line_->SetPositionCount(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(line_->PositionCount(), LineRenderer::kMaxPoints);
  line_->SetPositionCount(-4);
  EXPECT_EQ(line_->PositionCount(), 0);
}

}  // namespace
}  // namespace pc
