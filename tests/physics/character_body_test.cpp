// The character body: collide-and-slide along walls, steps up to stepOffset, the grounded flag,
// crouching and whether there is room to stand up. The caller applies gravity, as the
// first-person controller will.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::Journal;
using test::MakeBox;

constexpr float kGravityStep = -0.05f;  // what a controller adds each move while grounded

// A player standing at the origin on a floor whose top is y = 0; the entity is at the feet.
CharacterBody& MakePlayer(test::TestWorld& w, glm::vec3 feet = {0, 0, 0}) {
  MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
  Entity& e = w.Create("Player");
  e.SetTag("Player");
  e.GetTransform().SetPosition(feet);
  auto& body = e.AddComponent<CharacterBody>();
  body.center = {0, 1, 0};
  body.radius = 0.5f;
  body.height = 2;
  body.stepOffset = 0.3f;
  body.crouchHeight = 1;
  return body;
}

// Walks `steps` moves of `step` along x with gravity.
void Walk(CharacterBody& body, glm::vec3 step, int steps) {
  for (int i = 0; i < steps; ++i) body.Move(step + glm::vec3(0, kGravityStep, 0));
}

TEST(CharacterBody, StandsOnTheFloorAndIsGrounded) {
  test::TestWorld w;
  CharacterBody& body = MakePlayer(w, {0, 0.5f, 0});
  EXPECT_FALSE(body.IsGrounded());
  Walk(body, {0, 0, 0}, 20);  // falls the half unit, then rests
  EXPECT_TRUE(body.IsGrounded());
  EXPECT_EQ(body.LastCollisionFlags(), CharacterBody::kBelow);
  EXPECT_NEAR(body.GetTransform().Position().y, 0.0f, 2 * CharacterBody::kSkin);
}

TEST(CharacterBody, WalkingIntoAWallStopsAndSlidesAlongIt) {
  test::TestWorld w;
  CharacterBody& body = MakePlayer(w);
  MakeBox(w, "Wall", {2.1f, 1.5f, 0}, {0.2f, 3, 10});  // its face at x = 2
  Walk(body, {0, 0, 0}, 2);

  Walk(body, {0.1f, 0, 0}, 40);
  const glm::vec3 p = body.GetTransform().Position();
  EXPECT_NEAR(p.x, 2 - 0.5f, 0.03f);
  EXPECT_GT(p.x, 2 - 0.5f - 0.03f);
  EXPECT_LE(p.x, 1.5f);
  EXPECT_NEAR(p.y, 0.0f, 0.02f);
  EXPECT_TRUE(body.IsGrounded());
  EXPECT_TRUE(body.LastCollisionFlags() & CharacterBody::kSides);

  // Diagonally into the wall: the push along it survives.
  Walk(body, {0.1f, 0, 0.1f}, 10);
  const glm::vec3 q = body.GetTransform().Position();
  EXPECT_LE(q.x, 1.5f);
  EXPECT_NEAR(q.z, 1.0f, 0.05f);
}

TEST(CharacterBody, WalksUpALowStepButNotAHighOne) {
  test::TestWorld w;
  CharacterBody& body = MakePlayer(w);
  MakeBox(w, "Step", {3, 0.1f, 0}, {2, 0.2f, 4});        // 0.2 high, from x = 2 to 4
  MakeBox(w, "Ledge", {3, 0.25f, 10}, {2, 0.5f, 4});     // 0.5 high, beyond stepOffset
  Walk(body, {0, 0, 0}, 2);

  Walk(body, {0.05f, 0, 0}, 60);  // to x = 3, on the step
  glm::vec3 p = body.GetTransform().Position();
  EXPECT_NEAR(p.x, 3.0f, 0.02f);
  EXPECT_NEAR(p.y, 0.2f, 0.02f);
  EXPECT_TRUE(body.IsGrounded());

  Walk(body, {0.05f, 0, 0}, 40);  // off the far side, back down to the floor
  p = body.GetTransform().Position();
  EXPECT_NEAR(p.x, 5.0f, 0.02f);
  EXPECT_NEAR(p.y, 0.0f, 0.02f);

  body.GetTransform().SetPosition({0, 0, 10});
  Walk(body, {0, 0, 0}, 2);
  Walk(body, {0.05f, 0, 0}, 60);
  p = body.GetTransform().Position();
  EXPECT_GT(p.x, 2 - 0.5f - 0.05f);  // stopped at the ledge, on the floor
  EXPECT_LT(p.x, 2.0f);
  EXPECT_LT(p.y, 0.05f);
}

TEST(CharacterBody, StopsASkinAwayFromAWallHoweverItIsTurned) {
  const glm::vec3 turns[] = {{0, 0, 0}, {0, 30, 0}, {0, 45, 0}, {0, 90, 0}, {0, -160, 0}, {180, 30, 0}};
  for (const glm::vec3 turn : turns) {
    test::TestWorld w;
    CharacterBody& body = MakePlayer(w);
    // A wall whose -x face is 2.04 ahead of the player, walked at square on.
    const glm::quat rotation = EulerDegrees(turn);
    const glm::vec3 ahead = rotation * glm::vec3(1, 0, 0);
    Entity& wall = MakeBox(w, "Wall", ahead * 2.24f + glm::vec3(0, 1.5f, 0), {0.4f, 3, 6});
    wall.GetTransform().SetRotation(rotation);
    Walk(body, {0, 0, 0}, 2);

    Walk(body, ahead * 0.1f, 30);
    const glm::vec3 p = body.GetTransform().Position();
    const float gap = 2.04f - glm::dot(p, ahead) - body.radius;
    EXPECT_GE(gap, CharacterBody::kSkin - 1e-3f) << turn.x << " " << turn.y;
    EXPECT_LE(gap, 2 * CharacterBody::kSkin) << turn.x << " " << turn.y;
    EXPECT_NEAR(glm::length(p - ahead * glm::dot(p, ahead)), 0.0f, 0.01f) << turn.x << " " << turn.y;  // no drift
    EXPECT_TRUE(body.IsGrounded()) << turn.x << " " << turn.y;
  }
}

TEST(CharacterBody, WalksUpAGentleRampButNotASteepOne) {
  struct Ramp {
    float degrees;
    bool climbs;
  };
  for (const Ramp ramp : {Ramp{20, true}, Ramp{35, true}, Ramp{60, false}}) {
    test::TestWorld w;
    CharacterBody& body = MakePlayer(w);
    // A tilted slab (left to Bullet's general sweep) rising along x from the floor at x = 2.
    const glm::quat rotation = EulerDegrees({0, 0, ramp.degrees});
    Entity& slab = MakeBox(w, "Ramp", glm::vec3(2, 0, 0) + rotation * glm::vec3(3, -0.1f, 0), {6, 0.2f, 4});
    slab.GetTransform().SetRotation(rotation);
    Walk(body, {0, 0, 0}, 2);

    Walk(body, {0.05f, 0, 0}, 60);
    const glm::vec3 p = body.GetTransform().Position();
    if (ramp.climbs) {
      // On a slope the lowest point of the capsule stands r·(1/cos - 1) off the surface below its axis.
      const float slope = std::tan(glm::radians(ramp.degrees));
      const float lift = body.radius * (1 / std::cos(glm::radians(ramp.degrees)) - 1);
      EXPECT_GT(p.x, 2.5f) << ramp.degrees;
      EXPECT_NEAR(p.y, (p.x - 2) * slope + lift, 0.03f) << ramp.degrees;
      EXPECT_TRUE(body.IsGrounded()) << ramp.degrees;
    } else {
      EXPECT_LT(p.x, 2.0f) << ramp.degrees;
      EXPECT_LT(p.y, 0.05f) << ramp.degrees;
    }
  }
}

TEST(CharacterBody, CannotStandUpUnderALowCeiling) {
  test::TestWorld w;
  CharacterBody& body = MakePlayer(w);
  MakeBox(w, "Table", {5, 1.6f, 0}, {3, 0.2f, 3});  // underside at 1.5
  Walk(body, {0, 0, 0}, 2);
  EXPECT_TRUE(body.CanStandUp(2));

  // Standing, the player cannot walk under it.
  Walk(body, {0.1f, 0, 0}, 40);
  EXPECT_LT(body.GetTransform().Position().x, 5 - 1.5f - 0.5f + 0.05f);

  // Crouched (1 high) it can; there it cannot stand up, clear of it again it can.
  body.SetCrouched(true);
  EXPECT_NEAR(body.CurrentHeight(), 1.0f, 1e-6);
  EXPECT_NEAR(body.WorldBounds().min.y, 0.0f, 0.02f);  // the bottom stays
  EXPECT_NEAR(body.WorldBounds().max.y, 1.0f, 0.02f);
  Walk(body, {0.1f, 0, 0}, 20);
  EXPECT_NEAR(body.GetTransform().Position().x, 5.0f, 0.05f);
  EXPECT_FALSE(body.CanStandUp(2));
  EXPECT_TRUE(body.CanStandUp(1.4f));  // a little taller still fits
  Walk(body, {0.1f, 0, 0}, 30);
  EXPECT_TRUE(body.CanStandUp(2));
  body.SetCrouched(false);
  EXPECT_NEAR(body.WorldBounds().max.y, 2.0f, 0.02f);
}

// Crouching swaps the capsule in place: triggers, rays and the broadphase see the new size.
TEST(CharacterBody, TriggersAndRaysSeeItCrouchAndStandUp) {
  test::TestWorld w(World::kPhysicsStep);
  Journal j;
  CharacterBody& body = MakePlayer(w);
  MakeBox(w, "Shelf", {0, 1.75f, 0}, {2, 0.3f, 2}, true).AddComponent<test::TriggerJournal>(&j);  // 1.6 to 1.9
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"Shelf enter Player"}));
  const auto rayHits = [&](float y) {
    RaycastHit hit;
    return Raycast(w.world(), {-3, y, 0}, {1, 0, 0}, 6, LayerMask::All(), hit) && hit.collider == &body;
  };
  EXPECT_TRUE(rayHits(1.4f));
  body.SetCrouched(true);
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"Shelf enter Player", "Shelf leave Player"}));
  EXPECT_FALSE(rayHits(1.4f));
  EXPECT_TRUE(rayHits(0.6f));
  body.SetCrouched(false);
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"Shelf enter Player", "Shelf leave Player", "Shelf enter Player"}));
  EXPECT_TRUE(rayHits(1.4f));
}

TEST(CharacterBody, IgnoresTriggersAndDynamicBodiesButTriggersSeeIt) {
  test::TestWorld w(World::kPhysicsStep);
  Journal j;
  CharacterBody& body = MakePlayer(w);
  MakeBox(w, "Zone", {3, 1, 0}, {1, 2, 4}, true).AddComponent<test::TriggerJournal>(&j);
  Entity& ball = w.Create("Ball");
  ball.GetTransform().SetPosition({6, 0.3f, 0});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<Rigidbody>().useGravity = false;
  w.Frames(1);

  for (int i = 0; i < 50; ++i) {
    body.Move({0.1f, kGravityStep, 0});
    w.Frames(1);
  }
  EXPECT_NEAR(body.GetTransform().Position().x, 5.0f, 0.02f);  // straight through both
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0], "Zone enter Player");
  EXPECT_EQ(j[1], "Zone leave Player");
}

// A body standing still moves the same way every frame, which it does not work out again while
// nothing near it changes: whatever changes under it counts at once.
TEST(CharacterBody, StandingStillNoticesAnyChangeOfTheGroundUnderIt) {
  struct Case {
    const char* name;
    bool hovering;  // the body held 2 cm over the pad, switched off at first
    std::function<void(Entity& pad, Entity& ball)> change;
    bool groundedAfter;
  };
  const Case cases[] = {
      {"nothing", false, [](Entity&, Entity&) {}, true},
      {"a ball passing clear of the body", false,
       [](Entity&, Entity& ball) { ball.GetTransform().SetPosition({0.9f, 3.6f, 0}); }, true},
      {"pad lowered", false, [](Entity& pad, Entity&) { pad.GetTransform().Translate({0, -1, 0}); }, false},
      {"pad pushed aside", false, [](Entity& pad, Entity&) { pad.GetTransform().Translate({3, 0, 0}); }, false},
      {"pad switched off", false, [](Entity& pad, Entity&) { pad.SetActive(false); }, false},
      {"pad shrunk", false,
       [](Entity& pad, Entity&) {
         auto* box = pad.GetComponent<BoxCollider>();
         box->size = glm::vec3(0.2f, 1, 0.2f);
         box->center = {2, 0, 0};
         box->Refresh();
       },
       false},
      {"pad made a trigger", false,
       [](Entity& pad, Entity&) {
         auto* box = pad.GetComponent<BoxCollider>();
         box->isTrigger = true;
         box->Refresh();
       },
       false},
      {"pad switched on under the hovering body", true, [](Entity& pad, Entity&) { pad.SetActive(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld w(World::kPhysicsStep);
    CharacterBody& body = MakePlayer(w, {0, c.hovering ? 3.02f : 3.0f, 0});
    Entity& pad = MakeBox(w, "Pad", {0, 2.5f, 0}, {2, 1, 2});  // its top at y = 3
    pad.AddComponent<Rigidbody>().isKinematic = true;
    pad.SetActive(!c.hovering);
    Entity& ball = w.Create("Ball");  // a flying pest, kept moving a little
    ball.GetTransform().SetPosition({2.5f, 3.6f, 0});
    ball.AddComponent<SphereCollider>().radius = 0.1f;
    ball.AddComponent<Rigidbody>().isKinematic = true;
    const glm::vec3 still(0, c.hovering ? 0.0f : kGravityStep, 0);
    for (int i = 0; i < 10; ++i) {
      body.Move(still);
      ball.GetTransform().Translate({0, 0, i % 2 ? 0.01f : -0.01f});
      w.Frames(1);
    }
    ASSERT_EQ(body.IsGrounded(), !c.hovering);
    const float standing = body.GetTransform().Position().y;

    c.change(pad, ball);
    w.Frames(1);
    body.Move(still);
    EXPECT_EQ(body.IsGrounded(), c.groundedAfter);
    EXPECT_EQ((body.LastCollisionFlags() & CharacterBody::kBelow) != 0, c.groundedAfter);
    if (c.groundedAfter) EXPECT_EQ(body.GetTransform().Position().y, standing);
    else EXPECT_LT(body.GetTransform().Position().y, standing - 0.5f * CharacterBody::kSkin);
  }
}

// The same on random worlds: a body kept from frame to frame gives, bit for bit, the answers of
// a body made afresh at the same place each frame, while boxes and balls move, turn and switch
// on and off all about it (some through it, some over the floor it stands on).
TEST(CharacterBody, StandingStillGivesTheAnswersOfAFreshBodyOnRandomWorlds) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    test::TestWorld kept(World::kPhysicsStep), fresh(World::kPhysicsStep);
    struct Twin {
      test::TestWorld& w;
      std::vector<Entity*> movers;
      Entity* player = nullptr;
    };
    Twin twins[] = {{kept, {}}, {fresh, {}}};
    for (Twin& t : twins) {
      MakeBox(t.w, "Floor", {0, -0.5f, 0}, {6, 1, 6});
      std::mt19937 rng(seed);
      std::uniform_real_distribution<float> u(-1, 1);
      for (int i = 0; i < 12; ++i) {
        Entity& e = t.w.Create("Mover" + std::to_string(i));
        e.GetTransform().SetPosition({u(rng) * 1.5f, 0.3f + u(rng) * 0.3f, u(rng) * 1.5f});
        if (i % 2) e.AddComponent<SphereCollider>().radius = 0.15f + 0.1f * u(rng);
        else e.AddComponent<BoxCollider>().size = glm::vec3(0.3f, 0.2f, 0.4f) + 0.1f * u(rng);
        if (i % 3) e.AddComponent<Rigidbody>().isKinematic = true;
        t.movers.push_back(&e);
      }
    }
    std::mt19937 rng(seed * 7919u);
    std::uniform_real_distribution<float> u(-1, 1);
    glm::vec3 feet(0, 0.02f, 0);
    int grounded = 0;
    for (int frame = 0; frame < 300; ++frame) {
      // The same changes in both worlds.
      std::vector<float> draws(36);
      for (float& d : draws) d = u(rng);
      for (Twin& t : twins) {
        for (size_t i = 0; i < t.movers.size(); ++i) {
          Entity& e = *t.movers[i];
          const float* d = &draws[3 * i];
          if (d[0] > 0.9f) e.SetActive(!e.ActiveSelf());
          else if (d[0] > 0.3f) e.GetTransform().Translate(glm::vec3(d[1], d[2] * 0.5f, d[1] * d[2]) * 0.05f);
          else if (d[0] > 0.1f) e.GetTransform().SetRotation(EulerDegrees(glm::vec3(0, d[1] * 180, 0)));
        }
        if (t.player && &t.w == &fresh) {
          fresh->DestroyImmediate(*t.player);
          t.player = nullptr;
        }
        if (!t.player) {
          t.player = &t.w.Create("Player");
          t.player->GetTransform().SetPosition(feet);
          auto& body = t.player->AddComponent<CharacterBody>();
          body.center = {0, 1, 0};
          body.radius = 0.4f;
        }
      }
      auto& a = *twins[0].player->GetComponent<CharacterBody>();
      auto& b = *twins[1].player->GetComponent<CharacterBody>();
      a.Move({0, kGravityStep, 0});
      b.Move({0, kGravityStep, 0});
      ASSERT_EQ(a.GetTransform().Position(), b.GetTransform().Position()) << seed << " " << frame;
      ASSERT_EQ(a.IsGrounded(), b.IsGrounded()) << seed << " " << frame;
      ASSERT_EQ(a.LastCollisionFlags(), b.LastCollisionFlags()) << seed << " " << frame;
      feet = a.GetTransform().Position();
      grounded += a.IsGrounded();
      kept.Frames(1);
      fresh.Frames(1);
    }
    EXPECT_GT(grounded, 100) << seed;
  }
}

TEST(CharacterBody, WithoutPhysicsItJustMoves) {
  test::TestWorld w(0.01f, false);
  Entity& e = w.Create("Player");
  auto& body = e.AddComponent<CharacterBody>();
  body.Move({1, 2, 3});
  EXPECT_EQ(e.GetTransform().Position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(body.CanStandUp(5));
}

}  // namespace
}  // namespace pc
