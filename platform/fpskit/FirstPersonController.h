#pragma once
// The player's first-person body: walks the entity's CharacterBody (walls, furniture, stairs,
// gravity) and turns the view. Yaw turns the player entity, pitch turns `cameraRoot`, the child
// holding the camera, which also sits at the eye height (standing or crouching). Everything runs
// in scaled time: at time scale 0, or while the player is inactive, nothing moves or turns.
//
// Walking input, summed and kept to length 1: the move keys (forwardKeys... below, by Input.h
// names), the gamepad's MoveStick and the on-screen `joystick`. Looking: the mouse's LookDelta
// (lookSensitivity degrees per pixel), the on-screen `lookPad` (touchLookSensitivity per
// reference pixel) and the gamepad's LookStick (stickLookSpeed degrees per second). Sticks and
// the joystick give y up = forward / look up.
//
// With `playerOptions` on, the player's own choices from the settings store come on top
// (PlayerOptions.h), read every frame so a change applies at once: the first key of each move
// list is the player's binding for that way, every way of looking is scaled by the look
// sensitivity and turned upside down by the inverted look, and the camera under `cameraRoot`
// takes the chosen field of view.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/fpskit/Joystick.h"
#include "platform/fpskit/LookPad.h"
#include "platform/fpskit/ViewAngles.h"

namespace pc {

class CharacterBody;

class FirstPersonController : public Component {
 public:
  static void Describe(TypeBuilder<FirstPersonController>& t);

  void Crouch();
  // Stands a crouching player up where there is room above the body; otherwise it stays crouched.
  void StandUp();
  void ToggleCrouch();
  bool IsCrouching() const { return crouching_; }
  // Leaves the ground when standing on it, jumping is on (jumpHeight above 0) and not crouching.
  void Jump();

  // Turns to these angles (degrees; pitch kept within the limits).
  void SetLookAngles(float yaw, float pitch);
  // Turns the eyes to face a world point.
  void LookAt(glm::vec3 point);
  ViewAngles LookAngles() const { return {yaw_, pitch_}; }
  // Puts the player's feet (the entity) at `position`, dropping any fall speed.
  void Teleport(glm::vec3 position);
  glm::vec3 EyePosition() const;

  float walkSpeed = 3.0f;   // units per second
  float crouchSpeed = 1.5f;
  float gravity = 9.81f;    // downward acceleration
  float jumpHeight = 0.0f;  // 0: no jumping
  float lookSensitivity = 0.15f;
  float touchLookSensitivity = 0.2f;
  float stickLookSpeed = 120.0f;
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  Ref<Entity> cameraRoot;
  float standingEyeHeight = 1.6f;  // cameraRoot's local height above the player's feet
  float crouchingEyeHeight = 0.9f;
  float eyeHeightSpeed = 4.0f;  // how fast the eyes follow a crouch, units per second; 0: at once
  std::vector<std::string> forwardKeys{"W", "Up"};
  std::vector<std::string> backKeys{"S", "Down"};
  std::vector<std::string> leftKeys{"A", "Left"};
  std::vector<std::string> rightKeys{"D", "Right"};
  Ref<Joystick> joystick;
  Ref<LookPad> lookPad;
  bool playerOptions = false;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override { verticalSpeed_ = 0.0f; }

 private:
  static std::string Check(const FirstPersonController& c);
  CharacterBody* Body() const;
  float ClampPitch(float pitch) const;
  // x right, y forward, length at most 1.
  glm::vec2 MoveInput() const;
  void Turn(float dt);
  void Walk(float dt);
  void FollowEyeHeight(float dt);
  void ApplyLook();
  void PlaceEyes();
  void ApplyFieldOfView();
  float TargetEyeHeight() const { return crouching_ ? crouchingEyeHeight : standingEyeHeight; }

  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float verticalSpeed_ = 0.0f;
  float eyeHeight_ = 0.0f;
  bool crouching_ = false;
};

}  // namespace pc
