// Line ribbons and particle quads built on the CPU: they face the camera, keep each point's
// width and colour, and stay finite on awkward input.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/window/Billboards.h"

namespace pc {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The line runs along x and the eye sits on z, so each pair has to spread along y. Point i owns
// vertices 2i and 2i + 1: three points give six vertices, and their two segments twelve indices.
TEST(Ribbon, EachPointBecomesAPairAcrossTheLineFacingTheEyeAtItsOwnWidth) {
  const glm::vec3 eye{0, 0, 10};
  const std::vector<LinePoint> points = {{{-2, 0, 0}, {1, 0, 0, 1}, 0.2f},
                                         {{0, 0, 0}, {0, 1, 0, 1}, 0.4f},
                                         {{2, 0, 0}, {0, 0, 1, 0.5f}, 0.6f}};
  SceneGeometry g;
  AppendRibbon(points, eye, g);
  ASSERT_EQ(g.vertices.size(), 6u);
  ASSERT_EQ(g.indices.size(), 12u);  // two triangles per segment
  for (size_t i = 0; i < points.size(); ++i) {
    const SceneVertex& a = g.vertices[2 * i];
    const SceneVertex& b = g.vertices[2 * i + 1];
    const glm::vec3 across = b.position - a.position;
    EXPECT_NEAR(glm::length(across), points[i].width, 1e-5f);
    EXPECT_NEAR(glm::dot(across, glm::vec3(1, 0, 0)), 0.0f, 1e-5f) << "not across the line";
    // The tolerance is looser than above because the vector to the eye is about 10 long and scales
    // up any rounding error.
    EXPECT_NEAR(glm::dot(across, eye - points[i].position), 0.0f, 1e-4f) << "not facing the eye";
    EXPECT_EQ(a.color, points[i].color);
    // The texture's u runs along the line by point number: 0, 0.5, 1.
    EXPECT_FLOAT_EQ(a.uv.x, static_cast<float>(i) / 2.0f);
  }
}

TEST(Ribbon, AwkwardInputGivesNothingOrFiniteGeometry) {
  const glm::vec3 eye{0, 0, 10};
  struct Case {
    const char* what;
    std::vector<LinePoint> points;
    size_t vertices;
  };
  // The last three cases each take away a direction the ribbon could be built from: a repeated
  // point has no line direction, an end-on line is parallel to the view, and a point at the eye
  // has no view direction. Dividing by such a zero length would give NaN.
  const Case cases[] = {
      {"no points", {}, 0},
      {"one point", {{{0, 0, 0}, {1, 1, 1, 1}, 1.0f}}, 0},
      {"a repeated point", {{{0, 0, 0}, {1, 1, 1, 1}, 1.0f}, {{0, 0, 0}, {1, 1, 1, 1}, 1.0f}}, 4},
      {"seen end-on", {{{0, 0, 0}, {1, 1, 1, 1}, 1.0f}, {{0, 0, 5}, {1, 1, 1, 1}, 1.0f}}, 4},
      {"through the eye", {{{0, 0, 0}, {1, 1, 1, 1}, 1.0f}, {{0, 0, 10}, {1, 1, 1, 1}, 1.0f}}, 4},
  };
  for (const Case& c : cases) {
    SceneGeometry g;
    AppendRibbon(c.points, eye, g);
    EXPECT_EQ(g.vertices.size(), c.vertices) << c.what;
    for (const SceneVertex& v : g.vertices) {
      EXPECT_TRUE(Finite(v.position)) << c.what;
      EXPECT_TRUE(Finite(v.normal)) << c.what;
    }
  }
}

TEST(ParticleQuads, EachParticleIsASquareOfItsSizeInTheCameraPlaneAppendedAfterWhatIsThere) {
  const glm::vec3 right{1, 0, 0}, up{0, 1, 0}, back{0, 0, 1};
  SceneGeometry g;
  // A ribbon goes in first so that the quads start at a vertex number above zero, which shows
  // whether their indices are offset.
  AppendRibbon({{{0, 0, 0}, {1, 1, 1, 1}, 1.0f}, {{1, 0, 0}, {1, 1, 1, 1}, 1.0f}}, {0, 0, 5}, g);
  const size_t before = g.vertices.size();
  AppendParticleQuads({{{5, 5, 5}, 2.0f, {1, 0, 0, 1}}, {{0, 0, 0}, 0.5f, {0, 1, 0, 1}}}, right, up, back, g);
  ASSERT_EQ(g.vertices.size(), before + 8);
  const SceneVertex* q = &g.vertices[before];
  // Size is the full side: 2 around (5, 5, 5) reaches 1 each way, from (4, 4, 5) to (6, 6, 5).
  // Corners 0 and 2 are opposite.
  EXPECT_EQ(q[0].position, glm::vec3(4, 4, 5));
  EXPECT_EQ(q[2].position, glm::vec3(6, 6, 5));
  EXPECT_EQ(q[4 + 2].position - q[4].position, glm::vec3(0.5f, 0.5f, 0.0f));
  EXPECT_EQ(q[4].color, Color(0, 1, 0, 1));
  // The last twelve indices are the two quads' four triangles; one below `before` would point into
  // the ribbon.
  for (size_t i = g.indices.size() - 12; i < g.indices.size(); ++i) EXPECT_GE(g.indices[i], before);
}

}  // namespace
}  // namespace pc
