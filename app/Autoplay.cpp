#include "app/Autoplay.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/MainMenu.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelMissionManager.h"
#include "gameplay/PlayerPrefsManager.h"
#include "pests/PestHealth.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Reflection.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/fpskit/ViewAngles.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tools/SprayTool.h"
#include "tools/ToolManager.h"
#include "tools/VacuumCleaner.h"
#include "world/ClickableObject.h"
#include "world/DoorController.h"
#include "world/DrawersController.h"
#include "world/KeyPickup.h"

namespace {

constexpr int kHoldFinger = 7;          // the finger that holds a tool's button
constexpr double kTapPause = 0.25;      // seconds between two taps
constexpr float kSprayReach = 2.2f;     // how close to walk before spraying (the spray reaches 3)
constexpr float kVacuumReach = 3.5f;    // and before vacuuming (the suction reaches 5)
constexpr float kMaxTurnPerFrame = 9.0f;  // degrees: a quick but human turn
constexpr float kAimGain = 0.5f;          // the share of the aim's error turned in one frame
constexpr float kFireWithin = 4.0f;       // degrees off the pest to start using the tool
constexpr float kStopFiringBeyond = 12.0f;  // ... and to stop again
constexpr double kGiveUpAfter = 6.0;    // seconds without getting closer before trying another pest
constexpr double kSkipFor = 15.0;
constexpr double kCrouchAfter = 2.0;  // seconds without getting closer before going on crouched
constexpr double kReplanAfter = 0.25;        // seconds a walking route is followed before planning again
constexpr float kReplanWhenGoalMoves = 0.3f;  // metres, flat
constexpr float kCornerReached = 0.15f;       // flat distance at which the walk heads for the next corner
constexpr float kTapReach = 1.3f;             // flat distance from which a door, key or drawer is tapped
constexpr double kErrandGiveUp = 25.0;        // seconds before an errand is left for a while

// "Kills:    3 / 10" → {3, 10}.
std::pair<int, int> Counter(const pc::Ref<pc::Text>& label) {
  int count = 0, quota = 0;
  if (const pc::Text* t = label.Get()) {
    const std::string& s = t->GetText();
    const size_t colon = s.find(':');
    if (colon != std::string::npos) std::sscanf(s.c_str() + colon + 1, "%d / %d", &count, &quota);
  }
  return {count, quota};
}

// The first button in `root`'s subtree whose tap calls `operation`.
pc::Button* ButtonCalling(pc::Entity* root, std::string_view operation) {
  if (!root || !root->ActiveInHierarchy()) return nullptr;
  if (auto* b = root->GetComponent<pc::Button>())
    for (const auto& entry : b->onClick.Entries())
      if (entry.op && entry.op->name == operation) return b;
  for (size_t i = 0; i < root->ChildCount(); ++i)
    if (pc::Button* b = ButtonCalling(root->Child(i), operation)) return b;
  return nullptr;
}

pc::Button* ButtonCallingAnywhere(pc::World& world, std::string_view operation) {
  for (const auto& root : world.Roots())
    if (pc::Button* b = ButtonCalling(root.get(), operation)) return b;
  return nullptr;
}

bool Shown(const pc::Ref<pc::Entity>& e) { return e && e->ActiveInHierarchy(); }

// The `T` of `entity`, found once and kept while it stays there (asked every frame).
template <class T>
T* KeptComponent(const pc::Ref<pc::Entity>& entity, pc::Ref<T>& kept) {
  pc::Entity* e = entity.Get();
  if (T* c = kept.Get(); c && !c->IsDestroyed() && &c->GetEntity() == e) return c;
  kept = e ? e->GetComponent<T>() : nullptr;
  return kept.Get();
}

// Whether a straight ray from `from` reaches the pest before anything else (walls, furniture).
bool InSight(pc::World& world, glm::vec3 from, const PestHealth& pest) {
  const glm::vec3 to = pest.GetTransform().Position();
  const float length = glm::distance(from, to);
  if (length < 1e-3f) return true;
  pc::RaycastHit hit;
  if (!pc::Raycast(world, from, (to - from) / length, length + 0.3f, pc::layers::RaycastDefault(), hit)) return false;
  for (const pc::Entity* e = hit.entity; e; e = e->Parent())
    if (e == &pest.GetEntity()) return true;
  return false;
}

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// The door an entity belongs to (a door's leaf carries its tap), or nullptr.
DoorController* DoorOf(pc::Entity* e) {
  for (; e; e = e->Parent())
    if (auto* door = e->GetComponent<DoorController>()) return door;
  return nullptr;
}

// The parts of a door, key or drawer the bot reads (the door is the one a leaf belongs to).
Autoplay::ThingParts PartsOf(pc::Entity& e) {
  return {&e, e.GetComponent<DrawersController>(), DoorOf(&e), e.GetComponent<pc::Collider>()};
}

template <class T>
bool Gone(const pc::Ref<T>& part) {
  return part.IsSet() && (!part || part->IsDestroyed());
}

// Whether a door, key or drawer errand is over: the key taken, the drawer or door open.
bool ErrandDone(pc::Entity& e, const Autoplay::ThingParts& parts) {
  if (!e.ActiveInHierarchy()) return true;
  if (const DrawersController* drawer = parts.drawer.Get()) return drawer->isDrawerOpen;
  if (const DoorController* door = parts.door.Get()) return door->isDoorOpen;
  return false;
}
bool ErrandDone(pc::Entity& e) { return ErrandDone(e, PartsOf(e)); }

// Where to look to tap a thing: the middle of its collider (a drawer's pivot lies at its back,
// inside the furniture; a door's at its hinge), or its position when it has none.
glm::vec3 TapPoint(const pc::Entity& e, const Autoplay::ThingParts& parts) {
  const pc::Collider* collider = parts.collider.Get();
  const pc::Bounds b = collider ? collider->WorldBounds() : pc::Bounds{};
  return b.IsEmpty() ? e.GetTransform().Position() : b.Center();
}

// Where to stand to tap a thing: in front of a door on the side one comes from (the middle of a
// doorway is as near to the room behind it, whose route may run through other shut doors), by
// any other thing itself.
glm::vec3 ErrandGoal(const Autoplay::ThingParts& parts, glm::vec3 tapPoint, glm::vec3 feet) {
  constexpr float kInFront = 0.7f;
  const pc::Collider* collider = parts.collider.Get();
  if (!parts.door || !collider) return tapPoint;
  const glm::vec3 size = collider->WorldBounds().Size();
  const glm::vec3 across = size.x < size.z ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);  // a leaf is thin across
  return tapPoint + across * (glm::dot(feet - tapPoint, across) < 0 ? -kInFront : kInFront);
}

// The drawer whose opening reveals `hidden`.
DrawersController* DrawerRevealing(pc::World& world, const pc::Entity& hidden) {
  const pc::TypeInfo* type = pc::TypeRegistry::Instance().Of<DrawersController>();
  for (pc::Component* c : world.FindAll(*type)) {
    auto* drawer = static_cast<DrawersController*>(c);
    for (const auto& entry : drawer->WaitEventOpenDrawer.Entries())
      if (entry.target.Get() == &hidden) return drawer;
  }
  return nullptr;
}

// Trace lines on standard error when PESTCONTROL_AUTOPLAY_TRACE is set (read once).
bool Tracing() {
  static const bool on = std::getenv("PESTCONTROL_AUTOPLAY_TRACE") != nullptr;
  return on;
}

}  // namespace

// ---------------------------------------------------------------- the frame

void Autoplay::BeforeFrame(pc::World& world) {
  pc::Input::Current().SetMoveStick({0, 0});
  if (!keyDown_.empty()) {
    pc::Input::Current().Release(keyDown_);
    keyDown_.clear();
  }
  if (done_) return;
  // A full-screen ad covers the game: the player watches it to its end, then closes it.
  if (auto* ads = world.GetSystem<pc::ads::AdsService>(); ads && ads->FullScreen()) {
    if (ads->FullScreen()->Finished() && Ready(world) && ads->CloseFullScreen()) lastTap_ = world.UnscaledClock();
    return;
  }
  // A scene load replaces every root: a reload of the same scene is a new start too.
  if (world.SceneName() != scene_ || !sceneMarker_) OnSceneStart(world);

  if (scene_ == "MainMenu") {
    auto* menu = world.FindOne<MainMenu>();
    if (menu && !Shown(menu->loading) && Ready(world)) Tap(world, menu->playImg ? &menu->playImg->GetEntity() : nullptr);
    return;
  }
  GameManager* gm = GameManager::instance.Get();
  if (scene_ != "GamePlay" || !gm) return;

  if (Shown(gm->missionCompletePanel) || Shown(gm->missionFailedPanel)) {
    Hold(world, nullptr);
    const bool won = Shown(gm->missionCompletePanel);
    if (!resultTaken_) Finish(world, won ? "complete" : "failed");
    if (!done_ && Ready(world))
      if (pc::Button* next = ButtonCalling((won ? gm->missionCompletePanel : gm->missionFailedPanel).Get(),
                                           won ? "NextMission" : "Restart"))
        Tap(world, &next->GetEntity());
    return;
  }
  if (Shown(gm->pausePanel)) {
    if (Ready(world))
      if (pc::Button* resume = ButtonCalling(gm->pausePanel.Get(), "Resume")) Tap(world, &resume->GetEntity());
    return;
  }
  if (Shown(gm->objectivePanel)) {
    pc::Button* close = ButtonCalling(gm->objectivePanel.Get(), "ObjectiveOff");
    if (close && close->IsInteractable() && Ready(world)) Tap(world, &close->GetEntity());
    return;
  }
  if (Shown(gm->playerControls)) Play(world);
}

void Autoplay::OnSceneStart(pc::World& world) {
  scene_ = world.SceneName();
  sceneStart_ = world.Clock();
  sceneMarker_.Reset();
  for (const auto& root : world.Roots())
    if (!root->SurvivesSceneLoad()) {
      sceneMarker_ = root.get();
      break;
    }
  resultTaken_ = false;
  playShotTaken_ = false;
  held_.Reset();
  target_.Reset();
  skipped_.clear();
  route_ = {};
  errand_.Reset();
  errandsSkipped_.clear();
  nextErrandLook_ = 0;
}

void Autoplay::Play(pc::World& world) {
  auto* player = world.FindOne<pc::FirstPersonController>();
  auto* tools = world.FindOne<ToolManager>();
  auto* mission = world.FindOne<LevelMissionManager>();
  if (!player || !tools || !mission) return;
  const auto [kills, quota] = killsLabel_.Read(mission->killsText);
  const bool hunting = kills < quota;
  if (!EnsureTool(world, *tools, hunting ? Tool::Spray : Tool::Vacuum)) return;

  // An empty tank or battery: its refill button shows; a player taps it.
  SprayTool* spray = KeptComponent(tools->sprayTool, spray_);
  VacuumCleaner* vacuum = KeptComponent(tools->vacuumCleanerTool, vacuum_);
  pc::Button* refill = hunting ? (spray ? spray->refillButton.Get() : nullptr) : (vacuum ? vacuum->rechargeButton.Get() : nullptr);
  if (refill && refill->GetEntity().ActiveInHierarchy() && refill->IsInteractable()) {
    Hold(world, nullptr);
    if (Ready(world)) Tap(world, &refill->GetEntity());
    return;
  }

  if (RunErrand(world, *player)) return;

  const glm::vec3 feet = player->GetTransform().Position();
  PestHealth* pest = target_.Get();
  const bool stillWanted = pest && pest->GetEntity().ActiveInHierarchy() &&
                           (hunting ? !pest->isDead : (pest->isDead && !pest->isBeingSucked));
  if (!stillWanted) {
    Hold(world, nullptr);
    pest = PickTarget(world, hunting, feet);
    target_ = pest;
    targetSince_ = lastProgress_ = aimSettledAt_ = world.Clock();
    bestDistance_ = 1e9f;
  }
  if (!pest) return;

  const glm::vec3 where = pest->GetTransform().Position();
  // Walk until the pest is within the tool's reach of the eyes (fliers may be high above).
  const float distance = glm::distance(where, player->EyePosition());
  if (distance < bestDistance_ - 0.2f) {
    bestDistance_ = distance;
    lastProgress_ = world.Clock();
  }
  const float reach = hunting ? kSprayReach : kVacuumReach;
  pc::Entity* origin = hunting ? (spray ? &spray->GetEntity() : nullptr) : (vacuum ? vacuum->suctionPoint.Get() : nullptr);
  pc::Button* trigger = hunting ? (spray ? spray->sprayButton.Get() : nullptr) : (vacuum ? vacuum->vacuumButton.Get() : nullptr);
  if (!origin || !trigger) return;
  // The tool's own ray must reach the pest: the nozzle sits below and beside the eyes.
  if (distance > reach || !InSight(world, origin->GetTransform().Position(), *pest)) {
    Hold(world, nullptr);
    if (Tracing())
      fmt::print(stderr, "{:.2f} walk {} d={:.2f} kills={} feet=({:.1f},{:.1f}) pest=({:.1f},{:.1f},{:.1f})\n", world.Clock(),
                 pest->GetEntity().Path(), distance, kills, feet.x, feet.z, where.x, where.y, where.z);
    if (world.Clock() - lastProgress_ > kGiveUpAfter) {
      if (Tracing()) fmt::print(stderr, "{:.2f} skip (walk) {}\n", world.Clock(), pest->GetEntity().Path());
      skipped_.emplace_back(target_, world.Clock() + kSkipFor);
      target_.Reset();
      return;
    }
    // Getting no closer: something low may hang in the way (a sprayed mosquito stays where it
    // died), so go on crouched, as a player would; stand again once getting closer.
    const bool stalled = world.Clock() - lastProgress_ > kCrouchAfter;
    if (stalled != player->IsCrouching()) PressKey(CrouchKey().c_str());
    // Caught on a door edge or a corner: back off to one side for a moment, then try again.
    if (glm::distance(feet, lastFeet_) > 0.05f) {
      lastFeet_ = feet;
      lastMoved_ = world.Clock();
    }
    if (world.Clock() < unstickUntil_) {
      pc::Input::Current().SetMoveStick({unstickSide_, -0.6f});
    } else if (world.Clock() - lastMoved_ > 1.0) {
      unstickSide_ = -unstickSide_;
      unstickUntil_ = world.Clock() + 0.6;
      lastMoved_ = world.Clock();
    } else {
      WalkToward(world, *player, where);
    }
    aimSettledAt_ = world.Clock();
    return;
  }
  if (player->IsCrouching()) PressKey(CrouchKey().c_str());  // aim standing
  // Too steep to look at (the view stops short of straight down or up): step back from it.
  const float steepness = std::abs(pc::AnglesToward(where - player->EyePosition()).pitch);
  if (steepness > 62.0f || glm::length(Flat(where - feet)) < 0.5f) pc::Input::Current().SetMoveStick({0, -0.7f});
  const float off = AimAt(*player, *origin, where);
  // An aim that never comes close enough to use the tool is out of the view's reach (too steep,
  // or the tool's nozzle points off the view): step back for a better angle, and leave that pest
  // for now if it stays so.
  if (off < kFireWithin || (held_.Get() == trigger && off <= kStopFiringBeyond)) aimSettledAt_ = world.Clock();
  const double unsettled = world.Clock() - aimSettledAt_;
  if (unsettled > 5.0) {
    if (Tracing()) fmt::print(stderr, "{:.2f} skip (aim) {}\n", world.Clock(), pest->GetEntity().Path());
    skipped_.emplace_back(target_, world.Clock() + kSkipFor);
    target_.Reset();
    Hold(world, nullptr);
    return;
  }
  if (unsettled > 1.0) pc::Input::Current().SetMoveStick({0, -0.8f});
  if (Tracing()) {
    pc::RaycastHit hit;
    const bool any = pc::Raycast(world, origin->GetTransform().Position(), origin->GetTransform().Forward(), 6.0f,
                                 pc::layers::RaycastDefault(), hit);
    fmt::print(stderr, "{:.2f} {} d={:.2f} off={:.1f} held={} ray={} at {:.2f} pest=({:.2f},{:.2f},{:.2f})\n", world.Clock(),
               pest->GetEntity().Path(), distance, off, static_cast<bool>(held_), any && hit.entity ? hit.entity->Path() : "-",
               hit.distance, where.x, where.y, where.z);
  }
  if (off < kFireWithin) {
    Hold(world, trigger);
    if (hunting && !playShotTaken_) {
      playShotTaken_ = true;
      shot_ = fmt::format("play-{}.png", PlayerPrefsManager::ActivityPref());
    }
  }
  else if (off > kStopFiringBeyond) Hold(world, nullptr);
}

// ---------------------------------------------------------------- doors and keys

bool Autoplay::RunErrand(pc::World& world, pc::FirstPersonController& player) {
  const glm::vec3 feet = player.GetTransform().Position();
  // The errand's parts are looked up again only when one of them has gone.
  auto parts = [this]() -> const ThingParts& {
    pc::Entity* thing = errand_.Get();
    if (thing && (errandParts_.thing.Get() != thing || Gone(errandParts_.drawer) || Gone(errandParts_.door) ||
                  Gone(errandParts_.collider)))
      errandParts_ = PartsOf(*thing);
    return errandParts_;
  };
  if (!errand_ || ErrandDone(*errand_, parts())) {
    // Looking over the level's doors and keys walks the whole scene: once a second is enough
    // while there is nothing to do.
    if (world.Clock() < nextErrandLook_) return false;
    errand_ = NextErrand(world, feet);
    errandSince_ = world.Clock();
    if (!errand_) nextErrandLook_ = world.Clock() + 1.0;
  }
  pc::Entity* thing = errand_.Get();
  if (!thing || !player.cameraRoot) return false;
  Hold(world, nullptr);
  if (world.Clock() - errandSince_ > kErrandGiveUp) {
    if (Tracing()) fmt::print(stderr, "{:.2f} skip (errand) {}\n", world.Clock(), thing->Path());
    errandsSkipped_.emplace_back(errand_, world.Clock() + 60.0);
    errand_.Reset();
    return false;
  }
  const glm::vec3 where = TapPoint(*thing, parts());
  if (glm::length(Flat(where - feet)) > kTapReach) {
    if (Tracing()) fmt::print(stderr, "{:.2f} errand walk {}\n", world.Clock(), thing->Path());
    WalkToward(world, player, ErrandGoal(parts(), where, feet));
    return true;
  }
  AimAt(player, *player.cameraRoot, where);
  // The tap counts only once the game's own detector has made the thing tappable. It goes
  // through the console, as every fed input of a run does, so a journal replays it.
  const auto* tappable = thing->GetComponent<ClickableObject>();
  if (tappable && tappable->clickableItem && Ready(world)) {
    if (Tracing()) fmt::print(stderr, "{:.2f} errand tap {}\n", world.Clock(), thing->Path());
    if (command_) command_("tap " + thing->Path());
    lastTap_ = world.UnscaledClock();
  }
  return true;
}

pc::Entity* Autoplay::NextErrand(pc::World& world, glm::vec3 from) const {
  const pc::TypeInfo* doorType = pc::TypeRegistry::Instance().Of<DoorController>();
  if (!doorType) return nullptr;
  // Keys of the level, hidden ones included (inside a part of the level that is shown).
  std::vector<KeyPickup*> keys;
  if (const pc::TypeInfo* keyType = pc::TypeRegistry::Instance().Of<KeyPickup>())
    for (pc::Component* c : world.AllOfType(*keyType)) {
      const pc::Entity* parent = c->GetEntity().Parent();
      if (!c->IsDestroyed() && (!parent || parent->ActiveInHierarchy())) keys.push_back(static_cast<KeyPickup*>(c));
    }
  const std::string carried = pc::SettingsStore::Active().GetString("CurrentKey", "");
  pc::Entity* best = nullptr;
  float bestDistance = 1e9f;
  auto consider = [&](pc::Entity* e) {
    if (!e || ErrandDone(*e)) return;
    if (std::any_of(errandsSkipped_.begin(), errandsSkipped_.end(),
                    [&](const auto& s) { return s.first.Get() == e && s.second > world.Clock(); }))
      return;
    const float d = glm::distance(e->GetTransform().Position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  };
  // A key in hand is used on its door before another is picked up (one replaces the other).
  for (pc::Component* c : world.FindAll(*doorType)) {
    auto* door = static_cast<DoorController*>(c);
    auto* leaf = door->GetEntity().GetComponentInChildren<ClickableObject>();
    if (leaf && !door->isDoorOpen && !door->correctKey.empty() && !door->Unlocked() && carried == door->correctKey)
      consider(&leaf->GetEntity());
  }
  if (best) return best;
  for (pc::Component* c : world.FindAll(*doorType)) {
    auto* door = static_cast<DoorController*>(c);
    if (door->isDoorOpen || door->correctKey.empty()) continue;  // doors without a key open as one walks up
    auto* leaf = door->GetEntity().GetComponentInChildren<ClickableObject>();
    if (!leaf) continue;
    if (door->Unlocked()) {
      consider(&leaf->GetEntity());
      continue;
    }
    for (KeyPickup* key : keys) {
      if (key->keyId != door->correctKey) continue;
      if (key->GetEntity().ActiveInHierarchy()) consider(&key->GetEntity());
      else if (DrawersController* drawer = DrawerRevealing(world, key->GetEntity())) consider(&drawer->GetEntity());
    }
  }
  return best;
}

// ---------------------------------------------------------------- decisions

bool Autoplay::EnsureTool(pc::World& world, ToolManager& tools, Tool wanted) {
  const pc::Ref<pc::Entity>& inHand = wanted == Tool::Spray ? tools.sprayTool : tools.vacuumCleanerTool;
  const bool panelOpen = Shown(tools.toolPanel);
  if (Shown(inHand)) {
    if (panelOpen && Ready(world))  // close the panel again so it does not cover the view
      if (pc::Button* toggle = ButtonCallingAnywhere(world, "ToggleToolPanel")) Tap(world, &toggle->GetEntity());
    return !panelOpen;
  }
  Hold(world, nullptr);
  if (!Ready(world)) return false;
  if (!panelOpen) {
    if (pc::Button* toggle = ButtonCallingAnywhere(world, "ToggleToolPanel")) Tap(world, &toggle->GetEntity());
    return false;
  }
  const pc::Ref<pc::Button>& choice = wanted == Tool::Spray ? tools.sprayButton : tools.vacuumButton;
  if (choice) Tap(world, &choice->GetEntity());
  return false;
}

PestHealth* Autoplay::PickTarget(pc::World& world, bool hunting, glm::vec3 from) {
  const pc::TypeInfo* type = pc::TypeRegistry::Instance().Of<PestHealth>();
  if (!type) return nullptr;
  std::erase_if(skipped_, [&](const auto& s) { return !s.first || s.second < world.Clock(); });
  PestHealth* best = nullptr;
  float bestDistance = 1e9f;
  for (pc::Component* c : world.FindAll(*type)) {
    auto* pest = static_cast<PestHealth*>(c);
    const bool wanted = hunting ? (!pest->isDead && pest->pestType != PestHealth::PestType::Rodent)
                                : (pest->isDead && !pest->isBeingSucked);
    if (!wanted) continue;
    if (std::any_of(skipped_.begin(), skipped_.end(), [&](const auto& s) { return s.first.Get() == pest; })) continue;
    const float d = glm::distance(pest->GetTransform().Position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = pest;
    }
  }
  return best;
}

// The player's own crouch key, as a player would press it.
std::string Autoplay::CrouchKey() { return pc::player_options::BoundKey(pc::BoundAction::Crouch); }

void Autoplay::PressKey(const char* key) {
  if (!keyDown_.empty()) return;  // one key a frame: the last is released first
  pc::Input::Current().Press(key);
  keyDown_ = key;
}

void Autoplay::WalkToward(pc::World& world, pc::FirstPersonController& player, glm::vec3 goal) {
  const glm::vec3 feet = player.GetTransform().Position();
  const glm::vec3 next = RoundOpenDoor(world, feet, NextWaypoint(world, feet, goal));
  const glm::vec3 along = Flat(next - feet);
  if (glm::length(along) < 1e-3f) return;
  const pc::ViewAngles now = player.LookAngles();
  const pc::ViewAngles want = pc::AnglesToward(along);
  const float yawOff = pc::WrapDegrees(want.yaw - now.yaw);
  const float pitchOff = -10.0f - now.pitch;  // look a little down, ahead
  const float s = std::max(player.lookSensitivity, 1e-4f);
  pc::Input::Current().AddLookDelta({-std::clamp(yawOff, -kMaxTurnPerFrame, kMaxTurnPerFrame) / s,
                                     -std::clamp(pitchOff, -kMaxTurnPerFrame, kMaxTurnPerFrame) / s});
  pc::Input::Current().SetMoveStick({0, std::abs(yawOff) < 35.0f ? 1.0f : 0.15f});
}

glm::vec3 Autoplay::RoundOpenDoor(pc::World& world, glm::vec3 feet, glm::vec3 next) const {
  constexpr float kLookAhead = 1.5f, kBodyRadius = 0.35f, kPastTheEnd = 0.45f;
  const glm::vec3 along = Flat(next - feet);
  const float length = glm::length(along);
  if (length < 1e-3f) return next;
  const glm::vec3 direction = along / length;
  // Knee high, from just outside the player's own body.
  const glm::vec3 from = feet + glm::vec3(0, 0.5f, 0) + direction * kBodyRadius;
  pc::RaycastHit hit;
  if (!pc::Raycast(world, from, direction, std::min(length, kLookAhead), pc::layers::RaycastDefault(), hit) || !hit.entity)
    return next;
  const DoorController* door = DoorOf(hit.entity);
  const auto* leaf = hit.entity->GetComponent<pc::Collider>();
  const pc::Entity* hinge = hit.entity->Parent();
  if (!door || !door->isDoorOpen || !leaf || !hinge) return next;
  // The leaf's free end lies as far beyond its middle as the hinge lies before it.
  const glm::vec3 hingeAt = Flat(hinge->GetTransform().Position());
  const glm::vec3 middle = Flat(leaf->WorldBounds().Center());
  const glm::vec3 outward = middle - hingeAt;
  if (glm::length(outward) < 1e-3f) return next;
  const glm::vec3 around = hingeAt + 2.0f * outward + glm::normalize(outward) * kPastTheEnd;
  return {around.x, feet.y, around.z};
}

glm::vec3 Autoplay::NextWaypoint(pc::World& world, glm::vec3 feet, glm::vec3 goal) {
  // Planning every frame costs more than the game's own navigation; a route a few tenths of a
  // second old still leads the same way while its goal stays put.
  const bool stale = world.Clock() - route_.plannedAt > kReplanAfter || world.Clock() < route_.plannedAt ||
                     glm::length(Flat(goal - route_.goal)) > kReplanWhenGoalMoves;
  if (stale) {
    route_ = {};
    route_.goal = goal;
    route_.plannedAt = world.Clock();
    const auto* nav = world.GetSystem<pc::NavMeshWorld>();
    pc::NavMeshPath path;
    if (nav && GroundUnder(*nav, Flat(goal)) && nav->CalculatePath(feet, goalGround_.position, -1, path))
      route_.corners = std::move(path.corners);
  }
  if (route_.corners.empty()) return goal;
  while (route_.next + 1 < route_.corners.size() &&
         glm::length(Flat(route_.corners[route_.next] - feet)) <= kCornerReached)
    ++route_.next;
  return route_.corners[route_.next];
}

// A goal that stays put (a body on the floor, a door) keeps the point of the mesh found under it.
bool Autoplay::GroundUnder(const pc::NavMeshWorld& nav, glm::vec3 point) {
  const std::shared_ptr<pc::NavMesh>& mesh = nav.Mesh();
  if (!mesh || goalGroundOn_.lock() != mesh || goalGroundAt_ != point) {
    goalGroundOn_ = mesh;
    goalGroundAt_ = point;
    goalGroundFound_ = nav.SamplePosition(point, 3.0f, -1, goalGround_);
  }
  return goalGroundFound_;
}

float Autoplay::AimAt(pc::FirstPersonController& player, const pc::Entity& rayOrigin, glm::vec3 point) {
  const glm::vec3 from = rayOrigin.GetTransform().Position();
  const glm::vec3 current = rayOrigin.GetTransform().Forward();
  const glm::vec3 wanted = point - from;
  if (glm::length(wanted) < 1e-4f) return 0.0f;
  const pc::ViewAngles now = pc::AnglesToward(current);
  const pc::ViewAngles want = pc::AnglesToward(wanted);
  // Part of the way each frame: the tool's ray starts off the eyes and swings with the view, so
  // turning by the whole angle overshoots a near target and the aim would hunt about it.
  const float yawOff = kAimGain * pc::WrapDegrees(want.yaw - now.yaw);
  const float pitchOff = kAimGain * (want.pitch - now.pitch);
  const float s = std::max(player.lookSensitivity, 1e-4f);
  pc::Input::Current().AddLookDelta({-std::clamp(yawOff, -kMaxTurnPerFrame, kMaxTurnPerFrame) / s,
                                     -std::clamp(pitchOff, -kMaxTurnPerFrame, kMaxTurnPerFrame) / s});
  const float cosine = glm::dot(glm::normalize(current), glm::normalize(wanted));
  return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
}

// ---------------------------------------------------------------- hands

void Autoplay::Hold(pc::World& world, pc::Button* button) {
  auto* ui = world.GetSystem<pc::UiSystem>();
  if (!ui || held_.Get() == button) return;
  pc::PixelRect rect;
  if (pc::Button* old = held_.Get(); old && ui->RectOf(old->GetEntity(), rect)) ui->PointerUp(rect.Center(), kHoldFinger);
  held_.Reset();
  if (button && ui->RectOf(button->GetEntity(), rect)) {
    ui->PointerDown(rect.Center(), kHoldFinger);
    held_ = button;
  }
}

bool Autoplay::Tap(pc::World& world, const pc::Entity* entity) {
  auto* ui = world.GetSystem<pc::UiSystem>();
  pc::PixelRect rect;
  if (!ui || !entity || !ui->RectOf(*entity, rect)) return false;
  lastTap_ = world.UnscaledClock();
  return ui->Tap(rect.Center());
}

std::pair<int, int> Autoplay::CounterLabel::Read(const pc::Ref<pc::Text>& label) {
  const pc::Text* t = label.Get();
  if (!t) return {0, 0};
  if (t->GetText() != text) {
    text = t->GetText();
    value = Counter(label);
  }
  return value;
}

bool Autoplay::Ready(pc::World& world) const { return world.UnscaledClock() - lastTap_ >= kTapPause; }

void Autoplay::Finish(pc::World& world, const std::string& result) {
  resultTaken_ = true;
  auto* mission = world.FindOne<LevelMissionManager>();
  const auto [kills, quota] = mission ? Counter(mission->killsText) : std::pair<int, int>{0, 0};
  const auto [cleans, cleanQuota] = mission ? Counter(mission->cleanedText) : std::pair<int, int>{0, 0};
  (void)quota;
  (void)cleanQuota;
  results_.push_back(fmt::format("activity {}: kills {}, cleans {}, {:.1f} s, {}", PlayerPrefsManager::ActivityPref(),
                                 kills, cleans, world.Clock() - sceneStart_, result));
  if (result != "complete") ++failures_;
  else shot_ = fmt::format("complete-{}.png", PlayerPrefsManager::ActivityPref());
  if (activities_ > 0 && static_cast<int>(results_.size()) >= activities_) done_ = true;
}
