/*
 * Turns input into a view direction and a body movement, once per frame. The angles, vertical
 * speed and eye height kept here are the source of truth: each frame changes them and then writes
 * them out to the player entity, the camera root and the CharacterBody. Turning comes before
 * walking, so a step follows the heading of the same frame. Crouching and jumping only change
 * state, which the next frame's walk and eye movement carry out.
 */
#include "platform/fpskit/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fpskit/KeyNames.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderChecks.h"

namespace pc {

namespace {
constexpr float kGroundStickSpeed = 1.0f;  // units per second

// One way of walking: its authored keys, the first replaced by the player's binding when
// `action` is given.
struct MoveKeys {
  // Only a reference, so the key list must outlive this value; the callers here pass the
  // controller's own lists.
  const std::vector<std::string>& authored;
  std::optional<BoundAction> action;
};

// With an action, {"W", "Up"} is tested as the bound key and then "Up", since index 0 is skipped.
// The min keeps the start inside an empty list.
bool AnyHeld(const Input& input, const MoveKeys& keys) {
  size_t first = 0;
  if (keys.action) {
    if (input.Held(player_options::BoundKey(*keys.action))) return true;
    first = 1;
  }
  return std::any_of(keys.authored.begin() + static_cast<std::ptrdiff_t>(std::min(first, keys.authored.size())),
                     keys.authored.end(), [&](const std::string& k) { return input.Held(k); });
}

// Holding both opposite ways gives 1 - 1 = 0, so they cancel.
float KeyAxis(const Input& input, const MoveKeys& positive, const MoveKeys& negative) {
  return (AnyHeld(input, positive) ? 1.0f : 0.0f) - (AnyHeld(input, negative) ? 1.0f : 0.0f);
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Climbs the parent chain from `inner`. An entity counts as within itself, which is why Check
// rules out the player entity separately.
bool Within(const Entity& inner, const Entity& outer) {
  for (const Entity* e = &inner; e; e = e->Parent())
    if (e == &outer) return true;
  return false;
}
}  // namespace

void FirstPersonController::Describe(TypeBuilder<FirstPersonController>& t) {
  using C = FirstPersonController;
  t.Field("walkSpeed", &C::walkSpeed, checks::NotNegative)
      .Field("crouchSpeed", &C::crouchSpeed, checks::NotNegative)
      .Field("gravity", &C::gravity, checks::NotNegative)
      .Field("jumpHeight", &C::jumpHeight, checks::NotNegative)
      .Field("lookSensitivity", &C::lookSensitivity, checks::NotNegative)
      .Field("touchLookSensitivity", &C::touchLookSensitivity, checks::NotNegative)
      .Field("stickLookSpeed", &C::stickLookSpeed, checks::NotNegative)
      .Field("minPitch", &C::minPitch, checks::Within(-90.0f, 90.0f))
      .Field("maxPitch", &C::maxPitch, checks::Within(-90.0f, 90.0f))
      .Field("cameraRoot", &C::cameraRoot)
      .Field("standingEyeHeight", &C::standingEyeHeight, checks::NotNegative)
      .Field("crouchingEyeHeight", &C::crouchingEyeHeight, checks::NotNegative)
      .Field("eyeHeightSpeed", &C::eyeHeightSpeed, checks::NotNegative)
      .Field("forwardKeys", &C::forwardKeys, &CheckKeyNames)
      .Field("backKeys", &C::backKeys, &CheckKeyNames)
      .Field("leftKeys", &C::leftKeys, &CheckKeyNames)
      .Field("rightKeys", &C::rightKeys, &CheckKeyNames)
      .Field("joystick", &C::joystick)
      .Field("lookPad", &C::lookPad)
      .Field("playerOptions", &C::playerOptions)
      .Private("yaw", &C::yaw_)
      .Private("pitch", &C::pitch_)
      .Private("crouching", &C::crouching_)
      .Private("verticalSpeed", &C::verticalSpeed_)
      .Private("eyeHeight", &C::eyeHeight_)
      .Op("Crouch", &C::Crouch)
      .Op("StandUp", &C::StandUp)
      .Op("ToggleCrouch", &C::ToggleCrouch)
      .Op("Jump", &C::Jump)
      .Validate(&C::Check);
}

// ---------------------------------------------------------------- run points

void FirstPersonController::OnCreate() {
  // Only the walking is lost without a body: Walk returns early, while looking and eye height
  // still work.
  if (!GetEntity().GetComponent<CharacterBody>())
    log::Error("{}: the FirstPersonController has no CharacterBody to move", GetEntity().Path());
  // Start from the authored placement: the body's heading, the camera's tilt.
  yaw_ = YawOf(GetTransform().Rotation());
  if (const Entity* eyes = cameraRoot.Get()) pitch_ = PitchOf(eyes->GetTransform().LocalRotation());
  pitch_ = ClampPitch(pitch_);
  // Starting at the target height avoids a glide up from 0 in the first frames.
  eyeHeight_ = TargetEyeHeight();
  ApplyLook();
  PlaceEyes();
  ApplyFieldOfView();
}

void FirstPersonController::OnFrame() {
  const float dt = GetWorld().DeltaTime();
  // Written as a negated comparison so that a NaN time step is refused as well.
  if (!(dt > 0.0f)) return;  // paused: mouse movement meanwhile is dropped, not stored up
  Turn(dt);
  Walk(dt);
  FollowEyeHeight(dt);
  ApplyFieldOfView();
}

// ---------------------------------------------------------------- public operations

void FirstPersonController::Crouch() {
  crouching_ = true;
  if (CharacterBody* body = Body()) body->SetCrouched(true);
}

// When there is no room the call simply ends, and nothing here tries again later; the caller has
// to ask once more. Without a body there is nothing to collide with, so standing always succeeds.
void FirstPersonController::StandUp() {
  if (!crouching_) return;
  CharacterBody* body = Body();
  if (body && !body->CanStandUp(body->height)) return;
  crouching_ = false;
  if (body) body->SetCrouched(false);
}

void FirstPersonController::ToggleCrouch() {
  if (crouching_) StandUp();
  else Crouch();
}

// Sets only the launch speed; the next Walk lifts the body.
void FirstPersonController::Jump() {
  const CharacterBody* body = Body();
  if (!body || !body->IsGrounded() || crouching_ || !(jumpHeight > 0.0f)) return;
  // The speed that gravity uses up over jumpHeight: 9.81 and a height of 1 give the root of 19.62,
  // about 4.43 units per second. With gravity at 0 the result is 0 and there is no jump.
  verticalSpeed_ = std::sqrt(2.0f * gravity * jumpHeight);
}

// Both the frame's turning and outside callers set angles through here, so wrapping and pitch
// limits hold for either. Non-finite values are refused because each turn builds on the stored
// angles, and a NaN would never leave them.
void FirstPersonController::SetLookAngles(float yaw, float pitch) {
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) {
    log::Error("{}: look angles must be finite numbers of degrees", GetEntity().Path());
    return;
  }
  yaw_ = WrapDegrees(yaw);
  pitch_ = ClampPitch(pitch);
  ApplyLook();
}

void FirstPersonController::LookAt(glm::vec3 point) {
  if (!Finite(point)) {
    log::Error("{}: cannot look at a point that is not a finite position", GetEntity().Path());
    return;
  }
  // Measured from the eyes, not the feet, so the pitch is right for the height the camera has now,
  // even halfway through a crouch.
  const glm::vec3 direction = point - EyePosition();
  if (glm::length(direction) < 1e-5f) return;  // already there: any way is as good
  const ViewAngles toward = AnglesToward(direction);
  SetLookAngles(toward.yaw, toward.pitch);
}

void FirstPersonController::Teleport(glm::vec3 position) {
  if (!Finite(position)) {
    log::Error("{}: cannot teleport to a position that is not finite", GetEntity().Path());
    return;
  }
  GetTransform().SetPosition(position);
  // Otherwise a fall before the teleport would go on at its old speed from the new place.
  verticalSpeed_ = 0.0f;
}

// Without a camera root the eyes are taken to be eyeHeight_ straight above the entity.
glm::vec3 FirstPersonController::EyePosition() const {
  if (const Entity* eyes = cameraRoot.Get()) return eyes->GetTransform().Position();
  return GetTransform().Position() + glm::vec3(0.0f, eyeHeight_, 0.0f);
}

// ---------------------------------------------------------------- helpers

std::string FirstPersonController::Check(const FirstPersonController& c) {
  if (c.minPitch > c.maxPitch) return "minPitch must not be above maxPitch";
  if (!c.GetEntity().GetComponent<CharacterBody>()) return "a FirstPersonController needs a CharacterBody on its entity";
  // The root has to inherit the player's yaw and add its own pitch. Were it the player itself,
  // ApplyLook would write both rotations to one transform and the pitch would replace the yaw.
  if (const Entity* eyes = c.cameraRoot.Get(); eyes && (eyes == &c.GetEntity() || !Within(*eyes, c.GetEntity())))
    return "cameraRoot must be an entity below the player";
  return {};
}

float FirstPersonController::ClampPitch(float pitch) const {
  // Limits set the wrong way round by code still give a usable range.
  return std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
}

CharacterBody* FirstPersonController::Body() const { return GetEntity().GetComponent<CharacterBody>(); }

glm::vec2 FirstPersonController::MoveInput() const {
  const Input& input = Input::Current();
  // Without player options there is no action, and the authored list is used whole.
  auto keys = [this](const std::vector<std::string>& authored, BoundAction action) {
    return MoveKeys{authored, playerOptions ? std::optional(action) : std::nullopt};
  };
  glm::vec2 move(0.0f);
  if (input.AnyHeld())  // most frames of a touch or gamepad player hold no key
    move = {KeyAxis(input, keys(rightKeys, BoundAction::MoveRight), keys(leftKeys, BoundAction::MoveLeft)),
            KeyAxis(input, keys(forwardKeys, BoundAction::MoveForward), keys(backKeys, BoundAction::MoveBack))};
  move += input.MoveStick();
  if (const Joystick* stick = joystick.Get()) move += stick->Value();
  // Only longer input is shortened: forward plus right is (1, 1), length 1.41, and becomes about
  // (0.71, 0.71), so diagonals are no faster. A half-tilted stick stays at 0.5 and walks at half
  // speed.
  if (const float length = glm::length(move); length > 1.0f) move /= length;
  return move;
}

void FirstPersonController::Turn(float dt) {
  const Input& input = Input::Current();
  // Screen-style deltas: x right, y down.
  glm::vec2 turn = input.LookDelta() * lookSensitivity;
  if (const LookPad* pad = lookPad.Get()) turn += pad->Delta() * touchLookSensitivity;
  const glm::vec2 stick = input.LookStick();
  // A stick gives a rate and so needs the time step, while the mouse and pad already give the
  // movement of the frame. Its y points up, hence the sign change. Full tilt at 120 degrees per
  // second over 0.02 s turns 2.4 degrees.
  turn += glm::vec2(stick.x, -stick.y) * stickLookSpeed * dt;
  if (playerOptions) {
    turn *= player_options::LookSensitivity();
    if (player_options::InvertLook()) turn.y = -turn.y;
  }
  if (turn == glm::vec2(0.0f)) return;
  // Right and down both lower the angles: 10 pixels right at 0.15 take 1.5 degrees off the yaw.
  SetLookAngles(yaw_ - turn.x, pitch_ - turn.y);
}

void FirstPersonController::Walk(float dt) {
  CharacterBody* body = Body();
  if (!body) return;
  const glm::vec2 input = MoveInput();
  glm::vec3 across(0.0f);
  if (input != glm::vec2(0.0f)) {  // a player standing still needs no heading
    const glm::quat heading = YawRotation(yaw_);
    // Forward is the negative z axis. Only the yaw is used, so looking up or down does not change
    // the walking speed.
    across = (heading * glm::vec3(1, 0, 0) * input.x + heading * glm::vec3(0, 0, -1) * input.y) *
             (crouching_ ? crouchSpeed : walkSpeed);
  }
  // Gravity is applied even on the ground, so each step presses down a little when gravity is on
  // and the body can meet the floor.
  verticalSpeed_ -= gravity * dt;
  // The grounded state and collision flags are read after this call because they must describe
  // this step. Only a downward speed is reset on the ground, so a jump that still counts as
  // grounded keeps its lift.
  body->Move((across + glm::vec3(0.0f, verticalSpeed_, 0.0f)) * dt);
  // Landing and bumping the head both end the vertical motion; on the ground a little downward
  // speed keeps the body settled on the floor and on stairs going down.
  if (body->IsGrounded() && verticalSpeed_ < 0.0f) verticalSpeed_ = -kGroundStickSpeed;
  if ((body->LastCollisionFlags() & CharacterBody::kAbove) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
}

void FirstPersonController::FollowEyeHeight(float dt) {
  const float target = TargetEyeHeight();
  if (eyeHeight_ == target) return;
  const float step = eyeHeightSpeed * dt;
  // Moves by one step, or lands exactly on the target when it is nearer than that, so the equality
  // test above ends the motion. From 1.6 to 0.9 at speed 4 and 0.05 s a frame, the height goes
  // 1.4, 1.2, 1.0, 0.9.
  eyeHeight_ = eyeHeightSpeed > 0.0f && std::abs(target - eyeHeight_) > step
                   ? eyeHeight_ + std::copysign(step, target - eyeHeight_)
                   : target;
  PlaceEyes();
}

void FirstPersonController::ApplyLook() {
  GetTransform().SetRotation(YawRotation(yaw_));
  // The pitch is a local rotation, added to the yaw the root gets from the player.
  if (Entity* eyes = cameraRoot.Get()) eyes->GetTransform().SetLocalRotation(PitchRotation(pitch_));
}

void FirstPersonController::ApplyFieldOfView() {
  if (!playerOptions) return;
  const std::optional<float> chosen = player_options::FieldOfView();
  Entity* eyes = cameraRoot.Get();
  // With no chosen value the cameras keep the field of view they have.
  if (!chosen || !eyes) return;
  eyes->ForEachComponentInChildren<Camera>([&](Camera& camera) { camera.fieldOfView = *chosen; });
}

void FirstPersonController::PlaceEyes() {
  if (Entity* eyes = cameraRoot.Get()) {
    Transform& t = eyes->GetTransform();
    glm::vec3 p = t.LocalPosition();
    // Only the height is replaced; a sideways or forward offset of the root stays.
    p.y = eyeHeight_;
    t.SetLocalPosition(p);
  }
}

}  // namespace pc
