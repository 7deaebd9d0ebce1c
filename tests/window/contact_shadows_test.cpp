// Contact shadows: a soft patch on the floor under what stands on it, none under what hangs, is
// a floor itself or is as wide as a wall; the real living room's furniture gets them.
#include <gtest/gtest.h>

#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/ContactShadows.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

MeshDraw Draw(Entity* entity, glm::vec3 min, glm::vec3 max) {
  MeshDraw d;
  d.material = Material::Default();
  d.bounds.Encapsulate(min);
  d.bounds.Encapsulate(max);
  d.entity = entity;
  return d;
}

TEST(ContactShadows, PatchesGoUnderThingsStandingOnAFloorOnly) {
  test::TestWorld w;
  Entity& floor = w.Create("Floor");
  Entity& table = w.Create("Table");
  Entity& lamp = w.Create("Lamp");
  Entity& wall = w.Create("Wall");
  Entity& rug = w.Create("Rug");
  RenderFrame frame;
  frame.meshes = {
      Draw(&floor, {-3, -0.1f, -3}, {3, 0, 3}),
      // A table of a top and a leg: one patch under both, the leg touches the floor.
      Draw(&table, {-0.5f, 0.7f, -0.5f}, {0.5f, 0.75f, 0.5f}),
      Draw(&table, {-0.05f, 0.0f, -0.05f}, {0.05f, 0.7f, 0.05f}),
      Draw(&lamp, {-0.2f, 2.3f, -0.2f}, {0.2f, 2.8f, 0.2f}),  // hangs from the ceiling
      Draw(&wall, {-3, 0, 2.9f}, {3, 2.8f, 3.1f}),            // wider than any furniture
      Draw(&rug, {1, 0, 1}, {2.5f, 0.01f, 2.5f}),              // flat and wide: a floor itself
  };
  SceneGeometry g;
  AppendContactShadows(frame, g);
  ASSERT_EQ(g.vertices.size(), 8u) << "one patch, under the table";
  ASSERT_EQ(g.indices.size(), 30u);
  for (const SceneVertex& v : g.vertices) {
    EXPECT_NEAR(v.position.y, 0.01f, 1e-6f);  // just over the floor's top
    EXPECT_EQ(v.color.r, 0.0f);
  }
  // The middle is dark over the table's footprint, the rim clear and wider than it.
  EXPECT_GT(g.vertices[0].color.a, 0.2f);
  EXPECT_EQ(g.vertices[4].color.a, 0.0f);
  EXPECT_LT(g.vertices[4].position.x, -0.5f);
  EXPECT_GT(g.vertices[6].position.z, 0.5f);
  // Every triangle faces up, as a camera above sees it.
  for (size_t i = 0; i < g.indices.size(); i += 3) {
    const glm::vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                    c = g.vertices[g.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
  }
}

TEST(ContactShadows, UnderAThingOnARugThePatchLiesOnTheRug) {
  test::TestWorld w;
  Entity& floor = w.Create("Floor");
  Entity& rug = w.Create("Rug");
  Entity& table = w.Create("Table");
  RenderFrame frame;
  // The table's legs stand on the floor through the rug, which is the nearer top to show on.
  frame.meshes = {Draw(&floor, {-3, -0.1f, -3}, {3, 0, 3}), Draw(&rug, {-2, 0, -2}, {2, 0.02f, 2}),
                  Draw(&table, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.75f, 0.5f})};
  SceneGeometry g;
  AppendContactShadows(frame, g);
  ASSERT_EQ(g.vertices.size(), 8u);
  for (const SceneVertex& v : g.vertices) EXPECT_NEAR(v.position.y, 0.03f, 1e-6f);
}

TEST(ContactShadows, TheLivingRoomFurnitureSitsOnTheFloor) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("GamePlay"));
  w.Frames(2);
  SceneGeometry g;
  AppendContactShadows(RenderSystem::Collect(w.world()), g);
  // Sofa, coffee table, TV stand, bookshelf, the kitchen's table and chairs...: a dozen or more.
  EXPECT_GE(g.vertices.size() / 8, 12u);
}

}  // namespace
}  // namespace pc
