// Fields of colliders and bodies written directly, without a setter or Refresh: the next physics
// step builds their objects anew, whatever kind of collider and whether it is part of a body.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsInternal.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::Physics;

struct FieldChange {
  const char* name;
  bool inBody;                          // the collider is a kinematic body's
  std::function<Collider&(Entity&)> add;  // the collider, 1 m wide about the entity
  std::function<void(Entity&)> change;  // makes it reach to z = -1.5 (or leave the ray's layers)
  float before, after;                  // where a ray from z = -5 along +z hits (0: no hit)
};

TEST(FieldChanges, WrittenFieldsApplyAtTheNextStep) {
  const auto box = [](Entity& e) -> Collider& { return e.AddComponent<BoxCollider>(); };
  const auto sphere = [](Entity& e) -> Collider& { return e.AddComponent<SphereCollider>(); };
  const auto capsule = [](Entity& e) -> Collider& {
    auto& c = e.AddComponent<CapsuleCollider>();
    c.height = 1;
    return c;
  };
  const FieldChange cases[] = {
      {"box size", false, box, [](Entity& e) { e.GetComponent<BoxCollider>()->size = glm::vec3(3); }, 4.5f, 3.5f},
      {"box centre", false, box, [](Entity& e) { e.GetComponent<BoxCollider>()->center = {0, 0, -1}; }, 4.5f, 3.5f},
      {"box trigger", false, box, [](Entity& e) { e.GetComponent<BoxCollider>()->isTrigger = true; }, 4.5f, 0},
      {"sphere radius", false, sphere, [](Entity& e) { e.GetComponent<SphereCollider>()->radius = 1.5f; }, 4.5f, 3.5f},
      {"capsule radius", false, capsule, [](Entity& e) { e.GetComponent<CapsuleCollider>()->radius = 1.5f; }, 4.5f, 3.5f},
      {"box size in a body", true, box, [](Entity& e) { e.GetComponent<BoxCollider>()->size = glm::vec3(3); }, 4.5f, 3.5f},
      {"body let go", true, box, [](Entity& e) { e.GetComponent<Rigidbody>()->isKinematic = false; }, 4.5f, 4.5f},
  };
  for (const FieldChange& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w(World::kPhysicsStep);
    Physics(w).SetRaysHitTriggers(false);
    Physics(w).SetGravity({0, 0, 0});
    Entity& e = w.Create("Thing");
    c.add(e);
    if (c.inBody) e.AddComponent<Rigidbody>().isKinematic = true;
    w.Frames(2);
    const auto hitAt = [&] {
      RaycastHit hit;
      return Physics(w).Raycast({0, 0, -5}, {0, 0, 1}, 10, LayerMask::All(), hit) ? hit.distance : 0.0f;
    };
    EXPECT_NEAR(hitAt(), c.before, 1e-3f);
    c.change(e);
    w.Frames(2);
    EXPECT_NEAR(hitAt(), c.after, 1e-3f);
    if (!c.inBody) continue;
    const Rigidbody& rb = *e.GetComponent<Rigidbody>();
    EXPECT_EQ(detail::PhysicsAccess::Existing(rb)->kinematic, rb.isKinematic);  // built as the field says
  }
}

// A field written on one box of many, and a box that goes: the step still finds the change.
TEST(FieldChanges, OneChangedBoxAmongManyAndAfterOthersGo) {
  test::TestWorld w(World::kPhysicsStep);
  std::vector<Entity*> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back(&test::MakeBox(w, "Box", {i * 3.0f, 0, 0}, glm::vec3(1)));
  w.Frames(2);
  w.world().Destroy(*boxes[3]);
  w.Frames(2);
  boxes[9]->GetComponent<BoxCollider>()->size = glm::vec3(3);
  w.Frames(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics(w).Raycast({27, 0, -5}, {0, 0, 1}, 10, LayerMask::All(), hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

}  // namespace
}  // namespace pc
