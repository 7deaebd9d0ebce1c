/*
 * Connects physics to the rest of the platform: component types go into the reflection registry, a
 * PhysicsWorld joins a world as a system, and two console commands query it. The commands look
 * that system up each time they run, not when registered. In a world without one they fail with a
 * message.
 */
#include "platform/physics/PhysicsLayer.h"

#include <cstdlib>
#include <string>

#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pc {

void RegisterPhysicsTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.Register<Collider>("Collider");  // first: the shapes inherit its fields
  r.Register<BoxCollider>("BoxCollider");
  r.Register<SphereCollider>("SphereCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  r.Register<MeshCollider>("MeshCollider");
  r.Register<Rigidbody>("Rigidbody");
  r.Register<CharacterBody>("CharacterBody");
}

void AddPhysicsSystem(World& world, const PlatformOptions&) { world.AddSystem(std::make_unique<PhysicsWorld>(world)); }

namespace {

// Appends each word of `args` as a float. On failure, `out` keeps the numbers read before the bad
// word.
bool ParseFloats(std::string_view args, std::vector<float>& out) {
  while (true) {
    const std::string_view word = Console::NextWord(args);
    if (word.empty()) return true;
    const std::string text(word);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The whole word must be a number: for "1.5x" strtof stops at the x, so the word is refused.
    if (end != text.c_str() + text.size()) return false;
    out.push_back(v);
  }
}

}  // namespace

void AddPhysicsConsoleCommands(Console& console) {
  // raycast OX OY OZ DX DY DZ [DISTANCE]: the first hit on every layer but IgnoreRaycast.
  console.Register("raycast", [](Console& c, std::string_view args, Console::Output& out) {
    std::vector<float> v;
    if (!ParseFloats(args, v) || (v.size() != 6 && v.size() != 7))
      return Console::Fail(out, "usage: raycast OX OY OZ DX DY DZ [DISTANCE]");
    PhysicsWorld* physics = PhysicsWorld::Of(c.GetWorld());
    if (!physics) return Console::Fail(out, "this world has no physics");
    RaycastHit hit;
    // Raycast normalizes the direction, so direction 0 0 2 with distance 5 reaches 5 units, not
    // 10. It also caps infinity at kMaxRayDistance, and a zero direction gives a miss.
    const float distance = v.size() == 7 ? v[6] : INFINITY;
    if (!physics->Raycast({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, distance, layers::RaycastDefault(), hit)) {
      out.push_back("miss");
    } else {
      out.push_back("hit " + hit.entity->Path() + " " + FormatFloat(hit.distance));
    }
    return true;
  });
  // physics: what the physics world holds.
  console.Register("physics", [](Console& c, std::string_view, Console::Output& out) {
    PhysicsWorld* physics = PhysicsWorld::Of(c.GetWorld());
    if (!physics) return Console::Fail(out, "this world has no physics");
    // Applies pending moves and rebuilds but tests no triggers, so new overlaps count only after a
    // physics step.
    physics->SyncTransforms();
    out.push_back("colliders " + std::to_string(physics->ColliderCount()) + " bodies " +
                  std::to_string(physics->BodyCount()) + " overlaps " + std::to_string(physics->TriggerPairCount()));
    return true;
  });
}

}  // namespace pc
