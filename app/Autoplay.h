#pragma once
// A simple bot that plays the game the way a player would: it taps the menu's play button,
// closes the objective, walks the navigation mesh to the nearest live pest, turns to it, sprays
// it, takes the vacuum cleaner and cleans the bodies, and goes on to the next mission. It feeds
// only the player's inputs (taps and holds on the on-screen buttons, the move stick, look
// movement); what it knows of the scene is what a player sees.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/World.h"
#include "platform/navigation/NavMeshTypes.h"

class DoorController;
class DrawersController;
class PestHealth;
class SprayTool;
class ToolManager;
class VacuumCleaner;

namespace pc {
class Button;
class Collider;
class NavMesh;
class NavMeshWorld;
class Text;
class FirstPersonController;
class UiSystem;
}  // namespace pc

class Autoplay {
 public:
  // What the bot reads of a door, key or drawer it walks to.
  struct ThingParts {
    pc::Ref<pc::Entity> thing;
    pc::Ref<DrawersController> drawer;
    pc::Ref<DoorController> door;  // the door it belongs to
    pc::Ref<pc::Collider> collider;
  };

  // Runs one console line; what the bot taps in the world goes this way.
  using Command = std::function<void(const std::string& line)>;
  // Stops after `activities` finished activities (0: never).
  explicit Autoplay(int activities, Command command = {}) : activities_(activities), command_(std::move(command)) {}

  // Decides and feeds this frame's inputs; call before each world step.
  void BeforeFrame(pc::World& world);
  bool Done() const { return done_; }
  bool AllComplete() const { return failures_ == 0; }
  // One line per finished activity: activity, kills, cleans, game seconds, result.
  const std::vector<std::string>& Results() const { return results_; }
  // A moment worth a screenshot since the last call ("play-0.png" when the bot first sprays in
  // an activity, "complete-0.png" on the mission-complete panel), or empty.
  std::string TakeShot() { return std::exchange(shot_, {}); }

 private:
  enum class Tool { Spray, Vacuum };
  void OnSceneStart(pc::World& world);
  void Play(pc::World& world);
  bool EnsureTool(pc::World& world, ToolManager& tools, Tool wanted);
  PestHealth* PickTarget(pc::World& world, bool hunting, glm::vec3 from);
  // A locked door: fetch its key (opening the drawer that hides it) and open it, as a player
  // would, walking up, looking at each thing and tapping it once the game makes it tappable.
  // True while such an errand takes the bot's hands.
  bool RunErrand(pc::World& world, pc::FirstPersonController& player);
  // The nearest thing to tap on the way through a shut door with a key, or nullptr.
  pc::Entity* NextErrand(pc::World& world, glm::vec3 from) const;
  void WalkToward(pc::World& world, pc::FirstPersonController& player, glm::vec3 goal);
  // The point to walk to next on the way to `goal`: a corner of the route, planned anew when
  // the goal has moved or the route has grown old.
  glm::vec3 NextWaypoint(pc::World& world, glm::vec3 feet, glm::vec3 goal);
  // The nearest point of the walking surface within 3 m of `point`, in goalGround_.
  bool GroundUnder(const pc::NavMeshWorld& nav, glm::vec3 point);
  // An open door leaf stands off the walking surface, so a route may run into it: the way to
  // `next` then rounds the leaf's free end.
  glm::vec3 RoundOpenDoor(pc::World& world, glm::vec3 feet, glm::vec3 next) const;
  // Presses `key` for one frame, as a player's keyboard would.
  void PressKey(const char* key);
  static std::string CrouchKey();
  // Turns the view so the tool's ray points at `point`; returns the angle still off, in degrees.
  float AimAt(pc::FirstPersonController& player, const pc::Entity& rayOrigin, glm::vec3 point);
  void Hold(pc::World& world, pc::Button* button);
  void Finish(pc::World& world, const std::string& result);
  bool Tap(pc::World& world, const pc::Entity* entity);
  bool Ready(pc::World& world) const;  // a short pause between taps, as a hand needs

  // A counter on the screen ("Kills: 3 / 10"), read again only when its text changes.
  struct CounterLabel {
    std::string text;
    std::pair<int, int> value{0, 0};
    std::pair<int, int> Read(const pc::Ref<pc::Text>& label);
  };

  int activities_;
  Command command_;
  std::string shot_;
  bool playShotTaken_ = false;
  bool done_ = false;
  int failures_ = 0;
  std::vector<std::string> results_;

  std::string scene_;
  pc::Ref<pc::Entity> sceneMarker_;  // a root of the scene the bot is playing; gone after a load
  double sceneStart_ = 0;
  double lastTap_ = -1;
  bool resultTaken_ = false;
  pc::Ref<pc::Button> held_;
  pc::Ref<PestHealth> target_;
  double targetSince_ = 0;
  float bestDistance_ = 1e9f;
  double lastProgress_ = 0;
  double aimSettledAt_ = 0;  // last time the aim was close
  glm::vec3 lastFeet_{0.0f};
  double lastMoved_ = 0;
  double unstickUntil_ = -1;
  float unstickSide_ = 1.0f;
  std::string keyDown_;  // a key pressed last frame, released at the start of this one
  std::vector<std::pair<pc::Ref<PestHealth>, double>> skipped_;  // unreachable for now, until
  // The mesh path last planned toward a goal; its corners are walked in order.
  struct Route {
    std::vector<glm::vec3> corners;  // empty when no path was found
    size_t next = 0;                 // the corner walked to
    glm::vec3 goal{0.0f};
    double plannedAt = -1;
  };
  Route route_;
  std::weak_ptr<pc::NavMesh> goalGroundOn_;  // see GroundUnder
  glm::vec3 goalGroundAt_{0.0f};
  pc::NavMeshHit goalGround_;
  bool goalGroundFound_ = false;
  CounterLabel killsLabel_;
  pc::Ref<SprayTool> spray_;  // the tools' components, see KeptComponent
  pc::Ref<VacuumCleaner> vacuum_;
  pc::Ref<pc::Entity> errand_;  // the door, key or drawer being walked to
  ThingParts errandParts_;
  double errandSince_ = 0;
  double nextErrandLook_ = 0;  // when to look for an errand again after finding none
  std::vector<std::pair<pc::Ref<pc::Entity>, double>> errandsSkipped_;  // out of reach, until
};
