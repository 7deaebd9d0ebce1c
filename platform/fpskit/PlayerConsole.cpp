/*
 * Registers the `aim` and `goto` console commands. Both get the player and the target entity from
 * one helper, which reports its own errors, so the commands just return false when it fails.
 * `goto` then seeks a standing place on the navigation mesh, moves the player there and turns them
 * to the target.
 */
#include "platform/fpskit/PlayerConsole.h"

#include "platform/console/Console.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/navigation/NavMeshWorld.h"

namespace pc {

namespace {

constexpr float kStandOff = 0.8f;       // how far from the target the player ends up
constexpr float kSearchDistance = 3.0f;  // how far from the target a standing place is sought

// The player's controller and the entity a REF names, or an error line.
bool PlayerAndTarget(Console& c, std::string_view args, FirstPersonController*& player, Entity*& target,
                     Console::Output& out) {
  Console::Target t;
  std::string error;
  if (!c.Resolve(args, t, error)) return Console::Fail(out, error);
  // A reference can resolve without error and still name nothing, so this is checked apart; the
  // commands use target without testing it.
  if (t.missing) return Console::Fail(out, std::string(Console::Trim(args)) + " is missing");
  player = c.GetWorld().FindOne<FirstPersonController>();
  if (!player) return Console::Fail(out, "there is no active player");
  target = t.entity;
  return true;
}

}  // namespace

void AddPlayerConsoleCommands(Console& console) {
  console.Register("aim", [](Console& c, std::string_view args, Console::Output& out) {
    FirstPersonController* player = nullptr;
    Entity* target = nullptr;
    if (!PlayerAndTarget(c, args, player, target, out)) return false;
    player->LookAt(target->GetTransform().Position());
    out.push_back("ok");
    return true;
  });
  console.Register("goto", [](Console& c, std::string_view args, Console::Output& out) {
    FirstPersonController* player = nullptr;
    Entity* target = nullptr;
    if (!PlayerAndTarget(c, args, player, target, out)) return false;
    const auto* nav = c.GetWorld().GetSystem<NavMeshWorld>();
    if (!nav) return Console::Fail(out, "there is no navigation mesh");
    const glm::vec3 goal = target->GetTransform().Position();
    glm::vec3 away = player->GetTransform().Position() - goal;
    away.y = 0;
    // A player straight above, below or at the target has no sideways direction, and normalizing a
    // near-zero vector would give NaN, so +Z is used.
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec3(0, 0, 1);
    NavMeshHit hit;
    // Tries the player's side of the target first, then the target's own position. With the target
    // at the origin and the player at (4, 0, 0), the first search is around (0.8, 0, 0). The hit
    // may lie elsewhere within kSearchDistance.
    if (!nav->SamplePosition(goal + away * kStandOff, kSearchDistance, -1, hit) &&
        !nav->SamplePosition(goal, kSearchDistance, -1, hit))
      return Console::Fail(out, "no place to stand near " + target->Path());
    // Move first, then turn: the direction to the goal depends on where the player stands.
    player->Teleport(hit.position);
    player->LookAt(goal);
    out.push_back("ok");
    return true;
  });
}

}  // namespace pc
