// Physics components in scene data: their fields, and negative sizes, radii and masses as
// content errors with file and JSON path.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console/Console.h"
#include "platform/physics/PhysicsLayer.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

// Loads one scene holding a collider of each kind and a body, then checks it three ways: the
// fields as read back, what rays hit, and which colliders count as static geometry. The positions
// matter to the later rays, so moving an entity here changes the distances and names expected
// below.
TEST(PhysicsContent, ComponentsAndFieldsComeFromSceneData) {
  test::TestWorld w(World::kPhysicsStep);
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "Tool", "layer": "Tool", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 0.5, 0], "isTrigger": true}]},
    {"name": "Mosquito", "tag": "FlyingPest", "layer": "Pest", "position": [5, 1, 0], "components": [
      {"type": "SphereCollider", "radius": 0.2},
      {"type": "Rigidbody", "mass": 0.1, "isKinematic": true, "useGravity": false}]},
    {"name": "Pipe", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 4}]},
    {"name": "Room", "components": [{"type": "MeshCollider",
      "triangles": [[-5, 0, -5], [-5, 0, 5], [5, 0, 5]],
      "boxes": [{"center": [0, 1.5, -5], "size": [10, 3, 0.2]}]}]},
    {"name": "Player", "tag": "Player", "position": [0, 0.2, 2], "components": [
      {"type": "CharacterBody", "radius": 0.4, "height": 1.8, "stepOffset": 0.25, "crouchHeight": 1.1,
       "center": [0, 0.9, 0]}]}
  ]})"));
  auto* tool = w->FindPath("/Tool")->GetComponent<BoxCollider>();
  EXPECT_TRUE(tool->isTrigger);
  EXPECT_EQ(glm::vec3(tool->size), glm::vec3(1, 2, 1));
  // World bounds add the entity's position to the collider's centre: y is 1 + 0.5 = 1.5, and half
  // of the height 2 reaches 1 either way, giving 0.5 to 2.5.
  const Bounds b = tool->WorldBounds();
  EXPECT_NEAR(b.min.y, 0.5f, 1e-5);
  EXPECT_NEAR(b.max.y, 2.5f, 1e-5);

  auto* rb = w->FindPath("/Mosquito")->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass, 0.1f);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_FLOAT_EQ(w->FindPath("/Mosquito")->GetComponent<SphereCollider>()->radius, 0.2f);
  EXPECT_FLOAT_EQ(w->FindPath("/Pipe")->GetComponent<CapsuleCollider>()->height, 4.0f);
  auto* player = w->FindPath("/Player")->GetComponent<CharacterBody>();
  EXPECT_FLOAT_EQ(player->stepOffset, 0.25f);
  EXPECT_FLOAT_EQ(player->crouchHeight, 1.1f);

  // The scene is live: rays find what it holds.
  RaycastHit hit;
  // No frame has been run since the load, so the rays must find the colliders without a physics
  // step in between. This one drops from y = 5 onto the sphere, whose top is at 1.2.
  ASSERT_TRUE(Raycast(w.world(), {5, 5, 0}, {0, -1, 0}, 10, layers::RaycastDefault(), hit));
  EXPECT_EQ(hit.entity->Name(), "Mosquito");
  ASSERT_TRUE(Raycast(w.world(), {0, 1, 0}, {0, 0, -1}, 10, layers::RaycastDefault(), hit));
  EXPECT_EQ(hit.entity->Name(), "Room");  // starts inside the tool's trigger, so passes it
  // The room's box is centred at z = -5 and 0.2 thick, so its near face is at -4.9.
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3);
  w.Frames(2);
  EXPECT_FLOAT_EQ(w->FindPath("/Mosquito")->GetTransform().Position().y, 1.0f);  // kinematic: stays

  // Static geometry for navigation: the room and the pipe, not the trigger, the body or the player.
  int statics = 0;
  // One soup collects the triangles of all the static colliders, so the counts below are totals.
  // The lookup by the base type Collider must find something on each of the five entities, since
  // the result is used without a null check.
  TriangleSoup soup;
  for (const char* name : {"/Tool", "/Mosquito", "/Pipe", "/Room", "/Player"}) {
    auto* c = w->FindPath(name)->GetComponent<Collider>();
    if (!c->IsStaticSolid()) continue;
    ++statics;
    c->AppendTriangles(soup);
  }
  EXPECT_EQ(statics, 2);
  EXPECT_EQ(soup.indices.size() % 3, 0u);
  // Three indices make a triangle: 1 from the room's mesh, 12 from its box (two for each of six
  // faces), and at least 24 for the pipe's rounded shape.
  EXPECT_GE(soup.indices.size() / 3, 1u + 12u + 24u);
}

// Loading must not stop at the first mistake: six components give eight errors, three of them from
// the mesh alone. Zero is refused for a mass, while radius, height and stepOffset may be as low as
// 0.
TEST(PhysicsContent, NegativeSizesAreContentErrorsWithFileAndPath) {
  test::TestWorld w;
  std::vector<std::string> errors;
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [
    {"name": "A", "components": [
      {"type": "BoxCollider", "size": [1, -2, 1]},
      {"type": "SphereCollider", "radius": -0.5},
      {"type": "CapsuleCollider", "radius": 0.5, "height": -1},
      {"type": "Rigidbody", "mass": 0},
      {"type": "CharacterBody", "stepOffset": -0.1},
      {"type": "MeshCollider", "triangles": [[0, 0, 0], [1, 0, 0]], "boxes": [{"size": [1, 1, -1]}, {"centre": [0, 0, 0]}]}]}
  ]})", &errors));
  std::vector<std::string> expected = {
      "fixture.json: /entities/0/components/0/size: must not be negative (got (1, -2, 1))",
      "fixture.json: /entities/0/components/1/radius: -0.5 is out of range: expected at least 0",
      "fixture.json: /entities/0/components/2/height: -1 is out of range: expected at least 0",
      "fixture.json: /entities/0/components/3/mass: must be above zero (got 0)",
      "fixture.json: /entities/0/components/4/stepOffset: -0.1 is out of range: expected at least 0",
      "fixture.json: /entities/0/components/5/triangles: expected three vertices per triangle (got 2 vertices)",
      "fixture.json: /entities/0/components/5/boxes/0/size: must not be negative (got (1, 1, -1))",
      "fixture.json: /entities/0/components/5/boxes/1/centre: unknown key in a box (center, size)",
  };
  // Sorting both lists leaves the order of reporting open, but the comparison is still of whole
  // lists, so a missing, extra or reworded error fails.
  std::sort(errors.begin(), errors.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(errors, expected);
}

TEST(PhysicsContent, ConsoleCastsRaysAndPrintsBodies) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "Wall", "position": [0, 0, -5], "components": [{"type": "BoxCollider"}]},
    {"name": "Ball", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}
  ]})"));
  // The console's frame callback holds w by reference, so w has to be declared first and outlive
  // the console.
  Console console(w.world(), Console::Host{[&](int n) { w.Frames(n); }, w.FrameDelta()});
  AddPhysicsConsoleCommands(console);
  // Every command appends to the same output, a refused one included, so the single comparison at
  // the end checks the texts and their order.
  Console::Output out;
  EXPECT_TRUE(console.Execute("raycast 0 0 -1 0 0 -1", out));
  EXPECT_TRUE(console.Execute("raycast 0 0 -1 0 0 1 100", out));
  // The wall's near face is 3.5 away, beyond the limit of 2, so the ray that hit before now
  // misses.
  EXPECT_TRUE(console.Execute("raycast 0 0 -1 0 0 -1 2", out));
  EXPECT_TRUE(console.Execute("physics", out));
  EXPECT_FALSE(console.Execute("raycast 0 0", out));
  EXPECT_TRUE(console.Execute("call /Ball:Rigidbody SetKinematic true", out));
  EXPECT_TRUE(console.Execute("get /Ball:Rigidbody isKinematic", out));
  EXPECT_TRUE(console.Execute("get /Ball:SphereCollider radius", out));
  // From z = -1 the unit wall's face at -4.5 is 3.5 away, and the ball's surface at -0.5 is 0.5
  // away. The "true" comes from reading the field back after the call that set it, as the scene
  // leaves isKinematic out.
  EXPECT_EQ(out, (Console::Output{"hit /Wall 3.5", "hit /Ball 0.5", "miss", "colliders 2 bodies 1 overlaps 0",
                                  "error: usage: raycast OX OY OZ DX DY DZ [DISTANCE]", "ok", "true", "0.5"}));
}

}  // namespace
}  // namespace pc
