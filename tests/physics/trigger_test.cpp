// Trigger volumes: enter once per entry, leave on exit, leave at once on deactivation and
// destruction, for every pairing of body kinds, both sides notified.
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::Journal;
using test::MakeBox;
using test::TriggerJournal;

enum class Body { None, Kinematic, Character };

void GiveBody(Entity& e, Body body) {
  if (body == Body::Kinematic) {
    auto& rb = e.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
  }
}

Entity& MakePest(test::TestWorld& w, Body body, glm::vec3 position) {
  if (body == Body::Character) {
    Entity& e = w.Create("Pest");
    e.GetTransform().SetPosition(position);
    auto& c = e.AddComponent<CharacterBody>();
    c.radius = 0.1f;
    c.height = 0.2f;
    return e;
  }
  Entity& e = MakeBox(w, "Pest", position, glm::vec3(0.2f));
  GiveBody(e, body);
  return e;
}

struct Pairing {
  Body trigger, pest;
  const char* name;
};

class TriggerPairing : public ::testing::TestWithParam<Pairing> {};

// One physics step per frame.
constexpr float kFrame = World::kPhysicsStep;

TEST_P(TriggerPairing, EnterOnceLeaveOnExitAndOnDeactivation) {
  test::TestWorld w(kFrame);
  Journal j;
  Entity& trigger = MakeBox(w, "Trigger", {0, 0, 0}, glm::vec3(2), true);
  GiveBody(trigger, GetParam().trigger);
  trigger.AddComponent<TriggerJournal>(&j);
  Entity& pest = MakePest(w, GetParam().pest, {-3, 0, 0});
  pest.AddComponent<TriggerJournal>(&j);

  w.Frames(3);
  EXPECT_TRUE(j.empty());

  // In: both sides hear of it, the trigger's first.
  pest.GetTransform().SetPosition({-0.5f, 0, 0});
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger enter Pest", "Pest enter Trigger"}));

  // Moving about inside: nothing more.
  for (int i = 0; i < 10; ++i) {
    pest.GetTransform().Translate({0.1f, 0.02f, 0});
    w.Frames(1);
  }
  EXPECT_EQ(j.size(), 2u);

  // Out.
  pest.GetTransform().SetPosition({3, 0, 0});
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger enter Pest", "Pest enter Trigger", "Trigger leave Pest", "Pest leave Trigger"}));
  j.clear();

  // In again, then the pest is deactivated: the trigger hears at once; the inactive pest does not.
  pest.GetTransform().SetPosition({0, 0, 0});
  w.Frames(1);
  ASSERT_EQ(j.size(), 2u);
  j.clear();
  pest.SetActive(false);
  EXPECT_EQ(j, (Journal{"Trigger leave Pest"}));
  w.Frames(3);
  EXPECT_EQ(j.size(), 1u);

  // Back: it enters again at the next step.
  pest.SetActive(true);
  EXPECT_EQ(j.size(), 1u);
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger leave Pest", "Trigger enter Pest", "Pest enter Trigger"}));
  j.clear();

  // The trigger's entity deactivated: the pest hears.
  trigger.SetActive(false);
  EXPECT_EQ(j, (Journal{"Pest leave Trigger"}));
  trigger.SetActive(true);
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Pest leave Trigger", "Trigger enter Pest", "Pest enter Trigger"}));
  j.clear();

  // Only the trigger collider switched off: both entities stay active, both hear.
  trigger.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(j, (Journal{"Trigger leave Pest", "Pest leave Trigger"}));
  trigger.GetComponent<Collider>()->SetEnabled(true);
  w.Frames(1);
  j.clear();

  // Destroyed (at the end of the frame): the trigger hears then.
  w->Destroy(pest);
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger leave Pest"}));
  EXPECT_EQ(test::Physics(w).TriggerPairCount(), 0u);
  w.Frames(2);
  EXPECT_EQ(j.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerPairing,
                         ::testing::Values(Pairing{Body::None, Body::None, "StaticTriggerStaticPest"},
                                           Pairing{Body::None, Body::Kinematic, "StaticTriggerKinematicPest"},
                                           Pairing{Body::Kinematic, Body::Kinematic, "KinematicTriggerKinematicPest"},
                                           Pairing{Body::Kinematic, Body::None, "KinematicTriggerStaticPest"},
                                           Pairing{Body::None, Body::Character, "StaticTriggerCharacter"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trigger, DynamicBodyFallsThroughATriggerOntoTheFloor) {
  test::TestWorld w(kFrame);
  Journal j;
  MakeBox(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  MakeBox(w, "Trigger", {0, 2, 0}, {2, 1, 2}, true).AddComponent<TriggerJournal>(&j);
  Entity& ball = w.Create("Ball");
  ball.GetTransform().SetPosition({0, 5, 0});
  ball.AddComponent<SphereCollider>().radius = 0.25f;
  ball.AddComponent<Rigidbody>();
  w.Seconds(3);
  EXPECT_EQ(j, (Journal{"Trigger enter Ball", "Trigger leave Ball"}));
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.02f);
}

TEST(Trigger, EachColliderOfABodyCountsAndOnlyThoseTouching) {
  test::TestWorld w(kFrame);
  Journal j;
  MakeBox(w, "Trigger", {0, 0, 0}, glm::vec3(1), true).AddComponent<TriggerJournal>(&j);
  Entity& body = w.Create("Body");
  body.AddComponent<Rigidbody>().isKinematic = true;
  auto& near = body.AddComponent<BoxCollider>();
  near.size = glm::vec3(0.5f);
  auto& far = body.AddComponent<BoxCollider>();
  far.size = glm::vec3(0.5f);
  far.center = {0, 0, 5};

  struct Seen : Component {
    std::vector<Collider*>* out;
    explicit Seen(std::vector<Collider*>* o) : out(o) {}
    void OnTriggerEnter(Collider& other) override { out->push_back(&other); }
  };
  std::vector<Collider*> seen;
  w.world().FindPath("/Trigger")->AddComponent<Seen>(&seen);

  body.GetTransform().SetPosition({0, 0, 0});
  w.Frames(1);
  EXPECT_EQ(seen, (std::vector<Collider*>{&near}));
  body.GetTransform().SetPosition({0, 0, -5});  // now the far box is inside
  w.Frames(1);
  EXPECT_EQ(seen, (std::vector<Collider*>{&near, &far}));
  // In one step the near box left and the far one entered: leaves go out before enters.
  EXPECT_EQ(j, (Journal{"Trigger enter Body", "Trigger leave Body", "Trigger enter Body"}));
}

TEST(Trigger, DisabledComponentsHearNothingAndHandlersMayDeactivateTheOther) {
  test::TestWorld w(kFrame);
  Journal j;
  Entity& trigger = MakeBox(w, "Trigger", {0, 0, 0}, glm::vec3(2), true);
  auto& quiet = trigger.AddComponent<TriggerJournal>(&j);
  quiet.SetEnabled(false);

  // A swatter-like handler: whatever enters is switched off on the spot.
  struct Zapper : Component {
    Journal* j;
    explicit Zapper(Journal* journal) : j(journal) {}
    void OnTriggerEnter(Collider& other) override {
      j->push_back("zap " + other.GetEntity().Name());
      other.GetEntity().SetActive(false);
    }
    void OnTriggerLeave(Collider& other) override { j->push_back("gone " + other.GetEntity().Name()); }
  };
  trigger.AddComponent<Zapper>(&j);
  Entity& pest = MakeBox(w, "Pest", {0, 0, 0}, glm::vec3(0.2f));
  pest.AddComponent<TriggerJournal>(&j);
  w.Frames(1);
  // The pest never hears of its entry: it was switched off before its turn.
  EXPECT_EQ(j, (Journal{"zap Pest", "gone Pest"}));
  w.Frames(3);
  EXPECT_EQ(j.size(), 2u);
}

// Box against box goes to Bullet's general test, whose answer stands while neither object
// moves: a solid that grows or shrinks where it stands, or a trigger that moves, is asked again.
TEST(Trigger, ABoxTriggerHearsOfASolidChangingInPlaceAndOfItsOwnMoves) {
  test::TestWorld w(kFrame);
  Journal j;
  Entity& trigger = MakeBox(w, "Trigger", {0, 0, 0}, glm::vec3(2), true);
  trigger.AddComponent<TriggerJournal>(&j);
  // A slab turned 45° off the trigger's corner at (1, 1): its bounds overlap the trigger's,
  // the slab itself reaches its corner only when thicker than 2·√2.
  Entity& slab = MakeBox(w, "Slab", {2, 2, 0}, {2.4f, 1, 2});
  slab.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  auto& box = *slab.GetComponent<BoxCollider>();
  w.Frames(2);
  EXPECT_TRUE(j.empty());

  box.size = glm::vec3(3.2f, 1, 2);
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger enter Slab"}));
  box.size = glm::vec3(2.4f, 1, 2);
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"Trigger enter Slab", "Trigger leave Slab"}));
  j.clear();

  trigger.GetTransform().SetPosition({0.3f, 0.3f, 0});  // its corner now 0.99 from the slab's middle
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger enter Slab"}));
  trigger.GetTransform().SetPosition({0, 0, 0});
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"Trigger enter Slab", "Trigger leave Slab"}));
}

TEST(Trigger, TwoTriggersMeetOnceAndStaticSolidsNeverPair) {
  test::TestWorld w(kFrame);
  Journal j;
  MakeBox(w, "A", {0, 0, 0}, glm::vec3(2), true).AddComponent<TriggerJournal>(&j);
  MakeBox(w, "B", {0.5f, 0, 0}, glm::vec3(2), true).AddComponent<TriggerJournal>(&j);
  MakeBox(w, "Wall", {5, 0, 0}, glm::vec3(2)).AddComponent<TriggerJournal>(&j);
  MakeBox(w, "Wall2", {5.5f, 0, 0}, glm::vec3(2)).AddComponent<TriggerJournal>(&j);
  w.Frames(2);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(test::Physics(w).TriggerPairCount(), 1u);
}

}  // namespace
}  // namespace pc

// The pairs the trigger tests find (exact tests, answers kept for unmoved pairs, bounds that do
// not meet skipped) against Bullet's general test of every trigger with every collider, while
// code moves, turns and resizes them.
#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace pc {
namespace {

// Bullet's closest points of two objects: their distance, or none when they are far apart.
std::optional<float> BulletDistance(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
  struct Result : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      distance = std::min(distance.value_or(BT_LARGE_FLOAT), cp.getDistance());
      return 0;
    }
    std::optional<float> distance;
  } result;
  world.contactPairTest(&a, &b, result);
  return result.distance;
}

btCollisionObject* ObjectOf(Collider& c) {
  detail::ColliderState* s = detail::PhysicsAccess::Existing(c);
  if (!s || !s->registered) return nullptr;
  if (s->object) return s->object.get();
  detail::BodyState* b = s->body ? detail::PhysicsAccess::Existing(*s->body) : nullptr;
  return b ? b->body.get() : nullptr;
}

TEST(Trigger, PairsMatchBulletsGeneralTestOnAChangingScene) {
  test::TestWorld w(World::kPhysicsStep);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(-1, 1), size(0.3f, 1.5f);
  std::vector<Collider*> colliders;
  auto place = [&](Entity& e) {
    e.GetTransform().SetPosition(glm::vec3(u(rng), u(rng), u(rng)) * 2.0f);
    e.GetTransform().SetRotation(EulerDegrees(glm::vec3(u(rng), u(rng), u(rng)) * 180.0f));
  };
  for (int i = 0; i < 14; ++i) {
    Entity& e = w.Create("C" + std::to_string(i));
    place(e);
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: {
        auto& box = e.AddComponent<BoxCollider>();
        box.size = glm::vec3(size(rng), size(rng), size(rng));
        c = &box;
        break;
      }
      case 1: {
        auto& sphere = e.AddComponent<SphereCollider>();
        sphere.radius = size(rng) * 0.5f;
        c = &sphere;
        break;
      }
      case 2: {
        auto& capsule = e.AddComponent<CapsuleCollider>();
        capsule.radius = size(rng) * 0.3f;
        capsule.height = size(rng) * 2;
        c = &capsule;
        break;
      }
    }
    c->isTrigger = i < 7;
    if (i % 5 == 4) {
      auto& rb = e.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      rb.useGravity = false;
    }
    colliders.push_back(c);
  }
  detail::PhysicsImpl& impl = *detail::PhysicsAccess::Impl(w.world());
  int touching = 0;
  for (int round = 0; round < 150; ++round) {
    for (int change = 0; change < 3; ++change) {
      Collider& c = *colliders[static_cast<size_t>(rng()) % colliders.size()];
      if (rng() % 4 == 0) {
        if (auto* box = dynamic_cast<BoxCollider*>(&c)) box->size = glm::vec3(size(rng), size(rng), size(rng));
      } else {
        place(c.GetEntity());
      }
    }
    w.Frames(1);
    using Pair = std::pair<const Collider*, const Collider*>;
    const auto ordered = [](const Collider* a, const Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; };
    std::set<Pair> ours, bullets, grazing;
    for (const detail::TriggerPair& p : impl.pairs) ours.insert(ordered(p.a, p.b));
    for (Collider* trigger : colliders) {
      if (!trigger->isTrigger) continue;
      for (Collider* other : colliders) {
        btCollisionObject *a = ObjectOf(*trigger), *b = ObjectOf(*other);
        if (other == trigger || !a || !b) continue;
        const std::optional<float> distance = BulletDistance(impl.dynamics, *a, *b);
        if (distance && std::fabs(*distance) < 2e-3f) grazing.insert(ordered(trigger, other));
        else if (distance && *distance <= 0) bullets.insert(ordered(trigger, other));
      }
    }
    for (const Pair& p : grazing) {
      ours.erase(p);
      bullets.erase(p);
    }
    EXPECT_EQ(ours, bullets) << round;
    touching += static_cast<int>(bullets.size());
  }
  EXPECT_GT(touching, 300);
}

}  // namespace
}  // namespace pc
