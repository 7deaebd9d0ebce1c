// The free space a flying pest reckons around itself, against real ray casts: on randomised
// worlds whose colliders move, switch off and on and change layer between looks, every ray that
// stays in a ball the clearance calls clear, and every ray it calls clear along its length, must
// hit nothing.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "pests/ObstacleClearance.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace pc::test {
namespace {

glm::vec3 RandomUnit(std::mt19937& rng) {
  std::normal_distribution<float> n;
  const glm::vec3 v(n(rng), n(rng), n(rng));
  return glm::length(v) > 1e-4f ? glm::normalize(v) : glm::vec3(1, 0, 0);
}

TEST(ObstacleClearance, RaysItCallsClearMissOnRandomWorldsThatChange) {
  const LayerMask mask{(1u << layers::Find("Wall")) | (1u << layers::Find("Furniture"))};
  const int onMask[] = {layers::Find("Wall"), layers::Find("Furniture")};
  const int offMask[] = {layers::kDefault, layers::Find("Pest")};
  int clearLooks = 0, blockedLooks = 0, clearAlong = 0, blockedAlong = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TestWorld w;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-4.0f, 4.0f), size(0.1f, 1.5f), unit(0.0f, 1.0f);
    std::vector<Entity*> things;
    for (int i = 0; i < 30; ++i) {
      Entity& e = w.Create("thing");
      e.SetLayer(i % 3 == 0 ? offMask[i % 2] : onMask[i % 2]);
      e.GetTransform().SetPosition({coord(rng), coord(rng), coord(rng)});
      e.GetTransform().SetRotation(glm::angleAxis(unit(rng) * 6.3f, RandomUnit(rng)));
      switch (i % 4) {
        case 0: e.AddComponent<SphereCollider>().radius = size(rng) * 0.5f; break;
        case 1: {
          auto& capsule = e.AddComponent<CapsuleCollider>();
          capsule.radius = size(rng) * 0.3f;
          capsule.height = size(rng) * 2.0f;
          break;
        }
        default: e.AddComponent<BoxCollider>().size = glm::vec3(size(rng), size(rng), size(rng)); break;
      }
      if (i % 5 == 0) w.Create("part", &e).AddComponent<BoxCollider>().size = glm::vec3(size(rng));  // on Default below
      things.push_back(&e);
    }
    ObstacleClearance clearance;
    glm::vec3 point(coord(rng), coord(rng), coord(rng));
    // A door leaf swinging on its hinge the whole time beside where the looks start, as a door
    // opens by a flying pest: one obstacle that moves between every two looks.
    Entity& door = w.Create("door");
    door.SetLayer(onMask[0]);
    door.GetTransform().SetPosition(point + glm::vec3(0.3f, 0, 0.3f));
    Entity& leaf = w.Create("leaf", &door);
    leaf.GetTransform().SetLocalPosition({0.6f, 0, 0});
    leaf.AddComponent<BoxCollider>().size = glm::vec3(1.2f, 2.0f, 0.05f);
    glm::vec3 ahead(1, 0, 0);
    float aheadLength = 1;
    for (int look = 0; look < 400; ++look) {
      door.GetTransform().SetRotation(glm::angleAxis(std::sin(look * 0.05f) * 1.5f, glm::vec3(0, 1, 0)));
      // The world changes now and then between looks, as a scene does while pests fly.
      if (look % 7 == 3) {
        Entity& e = *things[rng() % things.size()];
        switch (rng() % 4) {
          case 0: e.GetTransform().Translate(RandomUnit(rng) * unit(rng)); break;
          case 1: e.SetActive(!e.ActiveSelf()); break;
          case 2: e.SetLayer(e.Layer() == onMask[0] ? offMask[0] : onMask[0]); break;
          default: e.Components().front()->SetEnabled(!e.Components().front()->Enabled()); break;
        }
      }
      // Mostly small steps, as a flier makes, with a jump elsewhere from time to time.
      point = look % 25 == 0 ? glm::vec3(coord(rng), coord(rng), coord(rng)) : point + RandomUnit(rng) * 0.05f;
      // A look ahead from the point, now and then straight along an axis, and in stretches along
      // much the same line as the look before, as a flier looks on its way.
      const glm::vec3 axes[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
      if (look % 40 < 25) {
        ahead = look % 5 == 0 ? axes[look % 3] : RandomUnit(rng);
        aheadLength = 0.2f + unit(rng) * 2.5f;
      } else {
        ahead = glm::normalize(ahead + RandomUnit(rng) * 0.02f);
      }
      // Whatever it kept from earlier looks, it answers as one that looks for the first time.
      const bool clear = clearance.ClearAlong(w.world(), point, point + ahead * aheadLength, mask);
      ASSERT_EQ(clear, ObstacleClearance().ClearAlong(w.world(), point, point + ahead * aheadLength, mask))
          << "seed " << seed << " look " << look;
      if (clear) {
        ++clearAlong;
        RaycastHit hit;
        ASSERT_FALSE(Raycast(w.world(), point, ahead, aheadLength, mask, hit))
            << "seed " << seed << " look " << look << ": hit " << hit.entity->Name() << " at " << hit.distance;
      } else {
        ++blockedAlong;
      }
      const float reach = 0.05f + unit(rng) * 0.4f;
      if (!clearance.Clear(w.world(), point, reach, mask)) {
        ++blockedLooks;
        continue;
      }
      ++clearLooks;
      for (int r = 0; r < 6; ++r) {
        // A ray from anywhere in the ball that ends inside it too.
        const glm::vec3 from = point + RandomUnit(rng) * (reach * 0.5f * unit(rng));
        const float length = reach - glm::distance(from, point);
        RaycastHit hit;
        ASSERT_FALSE(Raycast(w.world(), from, RandomUnit(rng), length, mask, hit))
            << "seed " << seed << " look " << look << ": hit " << hit.entity->Name() << " at " << hit.distance;
      }
    }
  }
  // Both answers came up often enough for the check to mean something.
  EXPECT_GT(clearLooks, 500);
  EXPECT_GT(blockedLooks, 100);
  EXPECT_GT(clearAlong, 500);
  EXPECT_GT(blockedAlong, 400);
}

// Box colliders are kept with a far thinner slack than round ones: rays that graze a box within
// millimetres of a face, an edge or a corner, on boxes turned every way, thin ones, static ones and
// ones on a kinematic body, must hit nothing wherever the clearance calls them clear.
TEST(ObstacleClearance, RaysGrazingABoxItCallsClearMissIt) {
  const LayerMask mask{1u << layers::Find("Wall")};
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), size(0.0005f, 1.5f);
  int clear = 0, blocked = 0;
  for (int world = 0; world < 12; ++world) {
    TestWorld w;
    Entity& e = w.Create("box");
    e.SetLayer(layers::Find("Wall"));
    const glm::quat turn = glm::angleAxis(unit(rng) * 6.3f, RandomUnit(rng));
    e.GetTransform().SetPosition({unit(rng), unit(rng), unit(rng)});
    e.GetTransform().SetRotation(world % 3 == 0 ? glm::quat(1, 0, 0, 0) : turn);
    const glm::vec3 half = glm::vec3(size(rng), size(rng), size(rng)) * (world % 4 == 1 ? 0.01f : 0.5f);
    e.AddComponent<BoxCollider>().size = half * 2.0f;
    if (world % 2) e.AddComponent<Rigidbody>().isKinematic = true;
    w.Frames(1);
    for (int look = 0; look < 300; ++look) {
      // A point just outside the box: on a face, pushed out along its axes by up to 2 cm each.
      glm::vec3 local = glm::mix(-half, half, glm::vec3(unit(rng), unit(rng), unit(rng)));
      const int axis = look % 3;
      local[axis] = (look % 2 ? 1.0f : -1.0f) * half[axis];
      for (int a = 0; a < 3; ++a)
        if (std::abs(local[a]) >= half[a] || look % 5 == 0) local[a] += std::copysign(unit(rng) * 0.02f, local[a]);
      const glm::vec3 point = e.GetTransform().Position() + e.GetTransform().Rotation() * local;
      const glm::vec3 along = RandomUnit(rng);
      const float length = 0.1f + unit(rng);
      const glm::vec3 from = point - along * (length * unit(rng));
      ObstacleClearance clearance;
      if (!clearance.ClearAlong(w.world(), from, from + along * length, mask)) {
        ++blocked;
        continue;
      }
      ++clear;
      RaycastHit hit;
      ASSERT_FALSE(Raycast(w.world(), from, along, length, mask, hit)) << "world " << world << " look " << look;
    }
  }
  EXPECT_GT(clear, 300);
  EXPECT_GT(blocked, 300);
}

// A door swings shut toward a pest hovering beside it while another pest hovers far off; each
// asks every frame. The near one must stop calling its free space clear before the leaf reaches
// it, though only that one obstacle moved.
TEST(ObstacleClearance, ADoorSwingingIntoTheFreeSpaceIsNoticed) {
  const LayerMask mask{1u << layers::Find("Wall")};
  TestWorld w;
  Entity& wall = w.Create("wall");
  wall.SetLayer(layers::Find("Wall"));
  wall.GetTransform().SetPosition({0, 0, -6});
  wall.AddComponent<BoxCollider>().size = glm::vec3(10.0f, 3.0f, 0.2f);
  Entity& hinge = w.Create("door");
  hinge.SetLayer(layers::Find("Wall"));
  Entity& leaf = w.Create("leaf", &hinge);
  leaf.GetTransform().SetLocalPosition({0.6f, 0, 0});
  leaf.AddComponent<BoxCollider>().size = glm::vec3(1.2f, 2.0f, 0.05f);
  const glm::vec3 near(0.8f, 0, 0.15f), far(0, 0, 4.5f);
  const float reach = 0.2f;
  ObstacleClearance nearClearance, farClearance;
  const glm::vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  bool nearWasClear = false, nearIsBlocked = false;
  for (int frame = 0; frame <= 60; ++frame) {
    // From pointing away (-x) to shut along +x, past the near pest.
    hinge.GetTransform().SetRotation(glm::angleAxis(glm::pi<float>() * (1.0f - frame / 60.0f), glm::vec3(0, 1, 0)));
    for (const auto& [point, clearance] : {std::pair{near, &nearClearance}, std::pair{far, &farClearance}}) {
      RaycastHit hit;
      if (clearance->ClearAlong(w.world(), point, point + glm::vec3(0, 0, -reach), mask)) {
        ASSERT_FALSE(Raycast(w.world(), point, {0, 0, -1}, reach, mask, hit)) << "frame " << frame;
      }
      const bool clear = clearance->Clear(w.world(), point, reach, mask);
      if (point == near) (clear ? nearWasClear : nearIsBlocked) = true;
      if (!clear) continue;
      for (const glm::vec3& axis : axes)
        ASSERT_FALSE(Raycast(w.world(), point, axis, reach, mask, hit)) << "frame " << frame;
    }
  }
  EXPECT_TRUE(nearWasClear);
  EXPECT_TRUE(nearIsBlocked);
}

}  // namespace
}  // namespace pc::test
