// Colliders as static geometry for navigation: which ones count, their triangles in world
// space, wound counter-clockwise seen from outside.
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

// Every triangle faces away from `inside` and lies within the collider's bounds.
void ExpectOutward(const Collider& c, glm::vec3 inside, size_t minTriangles) {
  TriangleSoup soup;
  c.AppendTriangles(soup);
  // The loop below reads indices three at a time, so a count that is no multiple of three stops
  // the helper here, before i + 2 could run past the end.
  ASSERT_EQ(soup.indices.size() % 3, 0u);
  EXPECT_GE(soup.indices.size() / 3, minTriangles) << c.GetEntity().Name();
  const Bounds b = c.WorldBounds();
  for (size_t i = 0; i < soup.indices.size(); i += 3) {
    const glm::vec3 a = soup.vertices[soup.indices[i]], p = soup.vertices[soup.indices[i + 1]],
                    q = soup.vertices[soup.indices[i + 2]];
    const glm::vec3 n = glm::cross(p - a, q - a);
    // A triangle squeezed to a line or a point has a zero cross product and so no facing; without
    // this skip its dot product of 0 would fail the check below.
    if (glm::length(n) < 1e-9f) continue;
    // The normal is compared with the direction from the inside point to the triangle's centroid,
    // which settles the facing for convex shapes like the ones tested here.
    EXPECT_GT(glm::dot(n, (a + p + q) / 3.0f - inside), 0) << c.GetEntity().Name() << " triangle " << i / 3;
    for (glm::vec3 v : {a, p, q}) EXPECT_TRUE(b.Contains(v, 1e-4f)) << c.GetEntity().Name();
  }
}

TEST(StaticGeometry, TrianglesFaceOutwardInWorldSpace) {
  test::TestWorld w;
  Entity& box = test::MakeBox(w, "Box", {1, 2, 3}, {2, 1, 4});
  box.GetTransform().SetRotation(EulerDegrees({10, 30, 50}));
  box.GetTransform().SetLocalScale({1, 2, 0.5f});
  ExpectOutward(*box.GetComponent<Collider>(), {1, 2, 3}, 12);

  Entity& ball = w.Create("Ball");
  ball.GetTransform().SetPosition({-4, 1, 0});
  auto& sphere = ball.AddComponent<SphereCollider>();
  sphere.center = {0, 1, 0};
  // The collider's centre adds to the entity's position: {-4, 1, 0} + {0, 1, 0} gives the inside
  // point {-4, 2, 0}.
  ExpectOutward(sphere, {-4, 2, 0}, 24);

  Entity& pipe = w.Create("Pipe");
  pipe.GetTransform().SetPosition({0, 0, -6});
  pipe.GetTransform().SetRotation(EulerDegrees({90, 0, 0}));  // lying along Z
  auto& capsule = pipe.AddComponent<CapsuleCollider>();
  capsule.height = 4;
  ExpectOutward(capsule, {0, 0, -6}, 24);
  // The height counts the round ends, so after the turn the bounds measure 4 along Z, not 4 plus
  // the diameter of 1.
  EXPECT_NEAR(capsule.WorldBounds().Size().z, 4.0f, 1e-4);
  EXPECT_NEAR(capsule.WorldBounds().Size().y, 1.0f, 1e-4);

  Entity& shelf = w.Create("Shelf");
  shelf.GetTransform().SetPosition({5, 0, 0});
  shelf.GetTransform().SetLocalScale({-1, 1, 1});  // mirrored
  auto& mesh = shelf.AddComponent<MeshCollider>();
  mesh.boxes = {MeshBox{{1, 0.5f, 0}, glm::vec3(1)}};
  // Mirroring takes the box's centre from x = 1 to -1, and the position moves it to 5 - 1 = 4. A
  // negative scale also reverses the winding, so the triangles pass only if their order is swapped
  // back.
  ExpectOutward(mesh, {4, 0.5f, 0}, 12);
}

TEST(StaticGeometry, OnlyActiveSolidCollidersWithoutABodyCount) {
  test::TestWorld w;
  Entity& floor = test::MakeBox(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  Entity& zone = test::MakeBox(w, "Zone", {0, 1, 0}, glm::vec3(1), true);
  Entity& crate = test::MakeBox(w, "Crate", {0, 1, 0}, glm::vec3(1));
  // A kinematic body is a body too, so the crate does not count even though no force moves it.
  crate.AddComponent<Rigidbody>().isKinematic = true;
  Entity& lid = test::MakeBox(w, "Lid", {0, 0, 0}, glm::vec3(1));
  lid.SetParent(&crate, false);
  Entity& hidden = test::MakeBox(w, "Hidden", {0, 0, 0}, glm::vec3(1));
  hidden.SetActive(false);

  EXPECT_TRUE(floor.GetComponent<Collider>()->IsStaticSolid());
  EXPECT_FALSE(zone.GetComponent<Collider>()->IsStaticSolid());
  EXPECT_FALSE(crate.GetComponent<Collider>()->IsStaticSolid());
  EXPECT_FALSE(lid.GetComponent<Collider>()->IsStaticSolid());  // rides on a body
  EXPECT_FALSE(hidden.GetComponent<Collider>()->IsStaticSolid());
  floor.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(floor.GetComponent<Collider>()->IsStaticSolid());

  // The floor's top faces point up, for navigation to walk on.
  floor.GetComponent<Collider>()->SetEnabled(true);
  TriangleSoup soup;
  floor.GetComponent<Collider>()->AppendTriangles(soup);
  int up = 0;
  for (size_t i = 0; i < soup.indices.size(); i += 3) {
    const glm::vec3 a = soup.vertices[soup.indices[i]];
    const glm::vec3 n = glm::normalize(glm::cross(soup.vertices[soup.indices[i + 1]] - a, soup.vertices[soup.indices[i + 2]] - a));
    // On this level box the sides give n.y = 0 and the bottom -1, so only the top passes, at
    // height -0.5 + 1 / 2 = 0.
    if (n.y > 0.99f) {
      ++up;
      EXPECT_NEAR(a.y, 0.0f, 1e-5);
    }
  }
  EXPECT_EQ(up, 2);
}

}  // namespace
}  // namespace pc
