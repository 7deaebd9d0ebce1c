// Ray casts: layers and IgnoreRaycast, the ray-hits-triggers setting, colliders that code moves,
// activation, every shape, bodies made of several colliders.
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::MakeBox;
using test::Physics;

const glm::vec3 kForward{0, 0, -1};

TEST(Raycast, MissesMaskedLayersAndNeverHitsIgnoreRaycast) {
  test::TestWorld w;
  const int wall = layers::Find("Wall"), pest = layers::Find("Pest");
  MakeBox(w, "Ignored", {0, 0, -2}, glm::vec3(1), false, layers::kIgnoreRaycast);
  Entity& wallBox = MakeBox(w, "Wall", {0, 0, -5}, glm::vec3(1), false, wall);
  MakeBox(w, "Pest", {0, 0, -10}, glm::vec3(1), false, pest);

  RaycastHit hit;
  // Every layer, IgnoreRaycast's bit included: the ignored box is still passed through.
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.entity, &wallBox);
  EXPECT_EQ(hit.collider, wallBox.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  EXPECT_NEAR(hit.point.z, -4.5f, 1e-3);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3);

  // Only the pest's layer: the wall in front is masked out.
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::Of(pest), hit));
  EXPECT_EQ(hit.entity->Name(), "Pest");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3);

  // Every layer but the pest's, and too short to reach the wall: nothing.
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask{~(1u << pest) & ~(1u << wall)}, hit));
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 4.4f, LayerMask::All(), hit));
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::Of(layers::kIgnoreRaycast), hit));

  // An entity's layer can change at any time.
  wallBox.SetLayer(layers::kIgnoreRaycast);
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.entity->Name(), "Pest");
}

TEST(Raycast, HitsTriggersByDefaultAndNotWhenSwitchedOff) {
  test::TestWorld w;
  MakeBox(w, "Trigger", {0, 0, -3}, glm::vec3(1), true);
  MakeBox(w, "Solid", {0, 0, -6}, glm::vec3(1));
  RaycastHit hit;
  EXPECT_TRUE(Physics(w).RaysHitTriggers());
  ASSERT_TRUE(Raycast(w.world(), {0, 0, 0}, kForward, INFINITY, layers::RaycastDefault(), hit));
  EXPECT_EQ(hit.entity->Name(), "Trigger");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);

  Physics(w).SetRaysHitTriggers(false);
  ASSERT_TRUE(Raycast(w.world(), {0, 0, 0}, kForward, INFINITY, layers::RaycastDefault(), hit));
  EXPECT_EQ(hit.entity->Name(), "Solid");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3);

  Physics(w).SetRaysHitTriggers(true);
  ASSERT_TRUE(Raycast(w.world(), {0, 0, 0}, kForward, INFINITY, layers::RaycastDefault(), hit));
  EXPECT_EQ(hit.entity->Name(), "Trigger");
}

TEST(Raycast, ColliderMovedByCodeIsHitAtItsNewPlaceAtOnce) {
  test::TestWorld w;
  Entity& box = MakeBox(w, "Box", {0, 0, -5}, glm::vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));

  // Moved between two ray casts, with no frame in between.
  box.GetTransform().SetPosition({10, 0, -5});
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  ASSERT_TRUE(Physics(w).Raycast({10, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);

  // Turned: a box rotated 45 degrees about Y shows its edge, half a diagonal nearer.
  box.GetTransform().SetRotation(EulerDegrees({0, 45, 0}));
  ASSERT_TRUE(Physics(w).Raycast({10, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.5f), 2e-3);
  box.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));

  // Scaled: four times larger, so a ray 1.5 to the side now meets it.
  box.GetTransform().SetLocalScale(glm::vec3(4));
  ASSERT_TRUE(Physics(w).Raycast({11.5f, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3);

  // A collider on a child follows its parent.
  Entity& parent = w.Create("Parent");
  Entity& child = MakeBox(w, "Child", {0, 0, 0}, glm::vec3(1));
  child.SetParent(&parent, false);
  child.GetTransform().SetLocalPosition({0, 0, -20});
  parent.GetTransform().SetPosition({-30, 0, 0});
  ASSERT_TRUE(Physics(w).Raycast({-30, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.entity, &child);
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3);

  // Still right after a few frames.
  w.Frames(5);
  ASSERT_TRUE(Physics(w).Raycast({-30, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.entity, &child);
}

TEST(Raycast, FollowsActivationAndDestruction) {
  test::TestWorld w;
  Entity& box = MakeBox(w, "Box", {0, 0, -5}, glm::vec3(1));
  RaycastHit hit;
  EXPECT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  box.SetActive(false);
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(Physics(w).ColliderCount(), 0u);
  box.SetActive(true);
  EXPECT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  box.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  box.GetComponent<Collider>()->SetEnabled(true);
  EXPECT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));

  w->Destroy(box);
  EXPECT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));  // until the frame ends
  w.Frames(1);
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(Physics(w).ColliderCount(), 0u);
}

TEST(Raycast, StartingInsideAColliderPassesThroughIt) {
  test::TestWorld w;
  MakeBox(w, "Around", {0, 0, 0}, glm::vec3(2));
  MakeBox(w, "Ahead", {0, 0, -5}, glm::vec3(1));
  Entity& ball = w.Create("Ball");
  ball.GetTransform().SetPosition({10, 0, 0});
  ball.AddComponent<SphereCollider>().radius = 1;
  MakeBox(w, "AheadOfBall", {10, 0, -5}, glm::vec3(1));
  // A player's body, with rays from where its camera would be and from its feet.
  Entity& body = w.Create("Body");
  body.GetTransform().SetPosition({20, 0, 0});
  auto& capsule = body.AddComponent<CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  MakeBox(w, "AheadOfBody", {20, 0, -5}, {1, 3, 1});
  const struct {
    glm::vec3 from;
    const char* hit;
  } cases[] = {
      {{0, 0, 0}, "Ahead"},
      {{10, 0.5f, 0}, "AheadOfBall"},
      {{20, 0.7f, 0}, "AheadOfBody"},
      {{20, -0.75f, 0.1f}, "AheadOfBody"},
      {{20, 0, -0.25f}, "AheadOfBody"},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics(w).Raycast(c.from, kForward, 100, LayerMask::All(), hit)) << c.hit;
    EXPECT_EQ(hit.entity->Name(), c.hit);
  }
}

TEST(Raycast, EveryShapeIsHitOnItsSurface) {
  test::TestWorld w;
  Entity& sphere = w.Create("Sphere");
  sphere.GetTransform().SetPosition({0, 0, -10});
  sphere.AddComponent<SphereCollider>().radius = 2;

  Entity& capsule = w.Create("Capsule");
  capsule.GetTransform().SetPosition({5, 0, -10});
  auto& cap = capsule.AddComponent<CapsuleCollider>();
  cap.radius = 0.5f;
  cap.height = 3;

  Entity& mesh = w.Create("Mesh");
  mesh.GetTransform().SetPosition({10, 0, 0});
  auto& m = mesh.AddComponent<MeshCollider>();
  m.triangles.vertices = {{-1, -1, -4}, {1, -1, -4}, {0, 1, -4}};  // a triangle facing +Z
  m.boxes = {MeshBox{{0, 0, -8}, glm::vec3(2)}};

  Entity& offset = w.Create("Offset");
  offset.GetTransform().SetPosition({15, 0, 0});
  auto& ob = offset.AddComponent<BoxCollider>();
  ob.center = {0, 0, -6};
  ob.size = glm::vec3(2);

  struct Case {
    glm::vec3 origin, direction;
    const char* entity;
    float distance;
  } cases[] = {
      {{0, 0, 0}, kForward, "Sphere", 8},
      {{0, 0, -10}, {1, 0, 0}, "Capsule", 4.5f},       // from the sphere's center: out of it, into the capsule
      {{5, 10, -10}, {0, -1, 0}, "Capsule", 8.5f},     // onto the top cap: 1.5 above the center
      {{10, 0, 0}, kForward, "Mesh", 4},
      {{10, 0.5f, -5}, kForward, "Mesh", 2},           // behind the triangle: the box set
      {{10, 0, -20}, {0, 0, 1}, "Mesh", 11},           // from behind: the box's far face
      {{15, 0, 0}, kForward, "Offset", 5},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics(w).Raycast(c.origin, c.direction, 100, LayerMask::All(), hit)) << c.entity;
    EXPECT_EQ(hit.entity->Name(), c.entity);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.entity;
    EXPECT_LT(glm::dot(hit.normal, c.direction), 0) << c.entity;
  }
}

TEST(Raycast, ReportsWhichColliderOfABodyWasHit) {
  test::TestWorld w;
  Entity& e = w.Create("Body");
  auto& rb = e.AddComponent<Rigidbody>();
  rb.isKinematic = true;
  auto& left = e.AddComponent<BoxCollider>();
  left.center = {-2, 0, 0};
  auto& right = e.AddComponent<SphereCollider>();
  right.center = {2, 0, 0};
  e.GetTransform().SetPosition({0, 0, -5});

  RaycastHit hit;
  ASSERT_TRUE(Physics(w).Raycast({-2, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.collider, &left);
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  ASSERT_TRUE(Physics(w).Raycast({2, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.collider, &right);
  EXPECT_EQ(hit.entity, &e);

  // The kinematic body follows its entity.
  e.GetTransform().SetPosition({0, 0, -8});
  ASSERT_TRUE(Physics(w).Raycast({2, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3);

  // A trigger rides along as an object of its own; a hit on it still names the running body.
  auto& sensor = e.AddComponent<SphereCollider>();
  sensor.isTrigger = true;
  sensor.center = {0, 0, 3};
  w.Frames(1);
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.collider, &sensor);
  EXPECT_EQ(hit.rigidbody, &rb);
  rb.SetEnabled(false);
  w.Frames(1);
  ASSERT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST(Raycast, NeedsAPhysicsSystemAndADirection) {
  test::TestWorld bare(0.01f, false);
  MakeBox(bare, "Box", {0, 0, -5}, glm::vec3(1));
  RaycastHit hit;
  EXPECT_FALSE(Raycast(bare.world(), {0, 0, 0}, kForward, 100, LayerMask::All(), hit));

  test::TestWorld w;
  MakeBox(w, "Box", {0, 0, -5}, glm::vec3(1));
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, {0, 0, 0}, 100, LayerMask::All(), hit));
  EXPECT_FALSE(Physics(w).Raycast({0, 0, 0}, kForward, 0, LayerMask::All(), hit));
  EXPECT_TRUE(Physics(w).Raycast({0, 0, 0}, kForward * 7.0f, 100, LayerMask::All(), hit));  // any length
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
}

}  // namespace
}  // namespace pc

// The ray cast tests boxes and spheres exactly itself (fast, and exact: Bullet's convex ray
// cast was found to miss some rays through the middle of a box's face). Checked here against a
// reference computed from the entities' transforms alone.
#include <optional>
#include <random>

namespace pc {
namespace {

// Distance along the unit ray to `c`'s surface, or none (also when it starts inside); `grow`
// widens the shape on every side.
std::optional<float> Reference(const Collider& c, glm::vec3 from, glm::vec3 dir, float grow = 0) {
  const Transform& t = c.GetEntity().GetTransform();
  const glm::vec3 o = glm::inverse(t.Rotation()) * (from - t.Position());
  const glm::vec3 d = glm::inverse(t.Rotation()) * dir;
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    const float r = sphere->radius + grow, b = glm::dot(o, d), k = glm::dot(o, o) - r * r;
    if (k <= 0 || b * b - k < 0) return std::nullopt;
    const float f = -b - std::sqrt(b * b - k);
    return f >= 0 ? std::optional<float>(f) : std::nullopt;
  }
  const glm::vec3 half = glm::vec3(static_cast<const BoxCollider&>(c).size) * 0.5f + grow;
  float enter = -INFINITY, leave = INFINITY;
  for (int i = 0; i < 3; ++i) {
    float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave && enter >= 0 ? std::optional<float>(enter) : std::nullopt;
}

// An entity anywhere within `spread` of the origin, turned any way.
Entity& PlacedAtRandom(test::TestWorld& w, const std::string& name, float spread, std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  Entity& e = w.Create(name);
  e.GetTransform().SetPosition(glm::vec3(u(rng), u(rng), u(rng)) * spread);
  e.GetTransform().SetRotation(EulerDegrees(glm::vec3(u(rng), u(rng), u(rng)) * 180.0f));
  return e;
}

// A sphere or a box of a random size on `e`.
Collider& AddRandomShape(Entity& e, bool sphere, std::mt19937& rng, std::uniform_real_distribution<float>& size) {
  if (sphere) {
    auto& c = e.AddComponent<SphereCollider>();
    c.radius = size(rng);
    return c;
  }
  auto& c = e.AddComponent<BoxCollider>();
  c.size = glm::vec3(size(rng), size(rng), size(rng));
  return c;
}

TEST(Raycast, ExactShapeTestsMatchAReference) {
  test::TestWorld w;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1), s(0.2f, 2.0f);
  std::vector<Collider*> shapes;
  for (int i = 0; i < 30; ++i) {
    Entity& e = PlacedAtRandom(w, "Shape" + std::to_string(i), 8.0f, rng);
    shapes.push_back(&AddRandomShape(e, i % 3 == 0, rng, s));
  }
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const glm::vec3 from = glm::vec3(u(rng), u(rng), u(rng)) * 12.0f;
    // Aimed near a shape, so that many rays hit and many graze an edge.
    const glm::vec3 aim = shapes[static_cast<size_t>(i) % shapes.size()]->GetEntity().GetTransform().Position() +
                          glm::vec3(u(rng), u(rng), u(rng));
    const glm::vec3 dir = glm::normalize(aim - from + glm::vec3(1e-3f));
    const Collider* nearest = nullptr;
    float best = 30;
    for (const Collider* c : shapes)
      if (auto f = Reference(*c, from, dir); f && *f < best) {
        best = *f;
        nearest = c;
      }
    RaycastHit hit;
    const bool ours = Raycast(w.world(), from, dir, 30, LayerMask::All(), hit);
    ASSERT_EQ(ours, nearest != nullptr) << i;
    if (!ours) continue;
    ++hits;
    EXPECT_EQ(hit.collider, nearest) << i;
    EXPECT_NEAR(hit.distance, best, 5e-3f) << i;  // grazing hits are ill-conditioned in floats
    EXPECT_NEAR(glm::length(hit.point - (from + dir * best)), 0.0f, 5e-3f) << i;
    EXPECT_LT(glm::dot(hit.normal, dir), 0.0f) << i;
    const Bounds b = hit.collider->WorldBounds();
    const Bounds grown{b.min - glm::vec3(1e-3f), b.max + glm::vec3(1e-3f)};
    EXPECT_TRUE(grown.Contains(hit.point)) << i;
  }
  EXPECT_GT(hits, 1000);
}

}  // namespace
}  // namespace pc

// Ray casts test only the objects whose bounds the ray meets, nearest first: checked against
// the reference over every shape while the scene changes under them (code moves static
// colliders and kinematic bodies, dynamic bodies drift, layers and trigger flags change,
// colliders come and go, frames step).
namespace pc {
namespace {

TEST(Raycast, ChangingSceneMatchesAReference) {
  test::TestWorld w;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1, 1), s(0.3f, 2.0f);
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  const int sceneLayers[] = {layers::kDefault, layers::Find("Wall"), layers::Find("Pest"), layers::kIgnoreRaycast};
  auto place = [&](Entity& e) {
    e.GetTransform().SetPosition(glm::vec3(u(rng), u(rng), u(rng)) * 8.0f);
    e.GetTransform().SetRotation(EulerDegrees(glm::vec3(u(rng), u(rng), u(rng)) * 180.0f));
  };
  std::vector<Collider*> shapes;
  auto add = [&](int kind) {  // 0 static, 1 kinematic body, 2 drifting dynamic body
    Entity& e = w.Create("Shape" + std::to_string(shapes.size()));
    e.SetLayer(sceneLayers[pick(rng) % 4]);
    place(e);
    if (kind > 0) {
      auto& rb = e.AddComponent<Rigidbody>();
      rb.isKinematic = kind == 1;
      rb.useGravity = false;
      if (kind == 2) rb.SetVelocity(glm::vec3(u(rng), u(rng), u(rng)) * 10.0f);
    }
    // Bodies are spheres (as pests are): Bullet's convex ray cast rounds a box's edges by its margin.
    shapes.push_back(&AddRandomShape(e, kind > 0 || shapes.size() % 3 == 0, rng, s));
    shapes.back()->isTrigger = pick(rng) % 4 == 0;
  };
  for (int i = 0; i < 24; ++i) add(i % 6 == 1 ? 1 : i % 6 == 4 ? 2 : 0);

  const LayerMask masks[] = {LayerMask::All(), layers::RaycastDefault(),
                             LayerMask::Of(sceneLayers[1]), LayerMask{~(1u << sceneLayers[2])}};
  int hits = 0;
  for (int round = 0; round < 40; ++round) {
    for (int change = 0; change < 3; ++change) {
      Collider& c = *shapes[static_cast<size_t>(pick(rng)) % shapes.size()];
      Entity& e = c.GetEntity();
      switch (pick(rng) % 7) {
        case 0: case 1: place(e); break;
        case 2: e.SetLayer(sceneLayers[pick(rng) % 4]); break;
        case 3: e.SetActive(!e.ActiveSelf()); break;
        case 4: c.isTrigger = !c.isTrigger; c.Refresh(); break;
        case 5: Physics(w).SetRaysHitTriggers(!Physics(w).RaysHitTriggers()); break;
        case 6: add(pick(rng) % 3); break;
      }
    }
    if (round % 2 == 1) w.Frames(1);
    for (int i = 0; i < 60; ++i) {
      const glm::vec3 from = glm::vec3(u(rng), u(rng), u(rng)) * 12.0f;
      const glm::vec3 aim = shapes[static_cast<size_t>(pick(rng)) % shapes.size()]->GetEntity().GetTransform().Position() +
                            glm::vec3(u(rng), u(rng), u(rng));
      const glm::vec3 dir = glm::normalize(aim - from + glm::vec3(1e-3f));
      const LayerMask mask = masks[pick(rng) % 4];
      // The nearest shape, and with every shape a little thinner and a little thicker: a ray on
      // which they differ grazes a surface, where either answer is right. (Shapes on bodies go
      // through Bullet's convex ray cast, good to a couple of centimetres.)
      auto nearestOf = [&](float grow) {
        std::pair<const Collider*, float> nearest{nullptr, 30.0f};
        for (const Collider* c : shapes) {
          const int layer = c->GetEntity().Layer();
          if (!c->IsActiveAndEnabled() || layer == layers::kIgnoreRaycast || !((mask.bits >> layer) & 1u)) continue;
          if (c->isTrigger && !Physics(w).RaysHitTriggers()) continue;
          if (auto f = Reference(*c, from, dir, grow); f && *f < nearest.second) nearest = {c, *f};
        }
        return nearest;
      };
      const auto [nearest, best] = nearestOf(0.0f);
      if (nearestOf(-0.02f).first != nearest || nearestOf(0.02f).first != nearest) continue;
      RaycastHit hit;
      const bool ours = Raycast(w.world(), from, dir, 30, mask, hit);
      ASSERT_EQ(ours, nearest != nullptr) << round << " " << i;
      if (!ours) continue;
      ++hits;
      EXPECT_EQ(hit.collider, nearest) << round << " " << i;
      EXPECT_NEAR(hit.distance, best, 0.03f) << round << " " << i;
    }
  }
  EXPECT_GT(hits, 600);
}

}  // namespace
}  // namespace pc

// Round shapes against Bullet's rayTest on the same world.
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/ExactOverlap.h"

namespace pc {
namespace {

// Capsules and the spheres of bodies (a player, a flying pest) are tested exactly too: Bullet's
// convex ray cast agrees but for rays that graze a shape (within a centimetre, where its
// tolerance decides) and for where it puts a hit (up to a couple of centimetres off).
TEST(Raycast, RoundShapesAgreeWithBulletAwayFromTheSurface) {
  test::TestWorld w;
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> u(-1, 1), s(0.1f, 0.8f);
  struct Round {
    Entity* entity;
    glm::vec3 centre;  // local
    float radius, halfSpine;
  };
  std::vector<Round> shapes;
  for (int i = 0; i < 16; ++i) {
    Entity& e = PlacedAtRandom(w, "Round" + std::to_string(i), 6.0f, rng);
    if (i % 2 == 0) {
      auto& capsule = e.AddComponent<CapsuleCollider>();
      capsule.radius = s(rng);
      capsule.height = capsule.radius * 2 + (i % 4 == 0 ? 0.0f : s(rng) * 2);  // (some with no straight part)
      shapes.push_back({&e, glm::vec3(0), capsule.radius, capsule.height * 0.5f - capsule.radius});
    } else {
      auto& rb = e.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      auto& sphere = e.AddComponent<SphereCollider>();
      sphere.radius = s(rng);
      sphere.center = glm::vec3(u(rng), u(rng), u(rng)) * 0.3f;
      shapes.push_back({&e, sphere.center, sphere.radius, 0.0f});
    }
  }
  w.Frames(1);
  detail::PhysicsImpl& impl = *detail::PhysicsAccess::Impl(w.world());
  // How near the segment comes to a shape's surface, or starts from one.
  const auto graze = [&](glm::vec3 a, glm::vec3 b) {
    float nearest = INFINITY;
    for (const Round& r : shapes) {
      const Transform& t = r.entity->GetTransform();
      const glm::vec3 axis = t.Rotation() * glm::vec3(0, r.halfSpine, 0), c = t.Position() + t.Rotation() * r.centre;
      const float d = std::sqrt(detail::SegmentsDistance2(detail::ToBt(a), detail::ToBt(b), detail::ToBt(c - axis),
                                                          detail::ToBt(c + axis)));
      const float start = std::sqrt(detail::SegmentsDistance2(detail::ToBt(a), detail::ToBt(a), detail::ToBt(c - axis),
                                                              detail::ToBt(c + axis)));
      nearest = std::min({nearest, std::fabs(d - r.radius), std::fabs(start - r.radius)});
    }
    return nearest;
  };
  int hits = 0, misses = 0;
  for (int i = 0; i < 4000; ++i) {
    // Aimed at a shape's centre, offset so that rays hit, graze and pass close by; some long.
    const glm::vec3 from = glm::vec3(u(rng), u(rng), u(rng)) * 10.0f;
    const glm::vec3 aim = shapes[static_cast<size_t>(i) % shapes.size()].entity->GetTransform().Position() +
                          glm::vec3(u(rng), u(rng), u(rng)) * 1.2f;
    const float length = i % 5 == 0 ? 1000.0f : 25.0f;
    const glm::vec3 dir = glm::normalize(aim - from);
    RaycastHit hit;
    const bool ours = Raycast(w.world(), from, dir, length, LayerMask::All(), hit);
    btCollisionWorld::ClosestRayResultCallback bullet(detail::ToBt(from), detail::ToBt(from + dir * length));
    bullet.m_collisionFilterGroup = detail::kAllGroups;  // ours meet every object
    impl.dynamics.rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
    // (A ray grazing one shape may find another behind it in either answer.)
    if (graze(from, from + dir * length) < 0.01f) continue;
    ASSERT_EQ(ours, bullet.hasHit()) << i;
    if (!ours) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_EQ(hit.collider, impl.ColliderOf(bullet.m_collisionObject, -1)) << i;
    EXPECT_NEAR(hit.distance, bullet.m_closestHitFraction * length, 0.03f) << i;
    // On the surface: as far from the spine as the radius.
    const Round& r = *std::find_if(shapes.begin(), shapes.end(), [&](const Round& x) { return x.entity == hit.entity; });
    const Transform& t = r.entity->GetTransform();
    const glm::vec3 axis = t.Rotation() * glm::vec3(0, r.halfSpine, 0), c = t.Position() + t.Rotation() * r.centre;
    const float d = std::sqrt(detail::SegmentsDistance2(detail::ToBt(hit.point), detail::ToBt(hit.point),
                                                        detail::ToBt(c - axis), detail::ToBt(c + axis)));
    EXPECT_NEAR(d, r.radius, 1e-3f) << i;
    EXPECT_LT(glm::dot(hit.normal, dir), 0.0f) << i;
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(misses, 1000);
}

}  // namespace
}  // namespace pc
