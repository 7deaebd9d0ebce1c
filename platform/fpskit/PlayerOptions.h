#pragma once
// The player's control options, kept in the settings store beside the volumes and read back
// whenever they are needed, so a change applies at once and is remembered across restarts:
//
//   key                 type   default   meaning
//   "LookSensitivity"   float  1.0       multiplies every way of looking (0.2 .. 3)
//   "InvertLook"        int    0         1: pushing the view up looks down
//   "FieldOfView"       float  none      the player camera's vertical degrees (50 .. 100);
//                                        unset, the camera keeps its authored angle
//   "Key.<action>"      text   below     the key bound to each desktop action (Input.h names)
//
// A stored value out of range is brought within it; a binding that names no key (a damaged or
// hand-edited store) reads as the action's default, with a warning once per bad value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

enum class BoundAction { MoveForward, MoveBack, MoveLeft, MoveRight, Crouch, Pause, Console, Screenshot };

struct BindableAction {
  BoundAction action;
  const char* name;        // "MoveForward"...: scene data and the store key's suffix
  const char* label;       // what the settings panel calls it
  const char* defaultKey;  // an Input.h name
};

namespace player_options {

constexpr const char* kLookSensitivityKey = "LookSensitivity";
constexpr const char* kInvertLookKey = "InvertLook";
constexpr const char* kFieldOfViewKey = "FieldOfView";
constexpr float kLookSensitivityDefault = 1.0f;
constexpr float kMinLookSensitivity = 0.2f;
constexpr float kMaxLookSensitivity = 3.0f;
constexpr float kFieldOfViewDefault = 65.0f;  // what the settings panel shows before any choice
constexpr float kMinFieldOfView = 50.0f;
constexpr float kMaxFieldOfView = 100.0f;

float LookSensitivity();
void SetLookSensitivity(float value);
bool InvertLook();
void SetInvertLook(bool value);
std::optional<float> FieldOfView();
void SetFieldOfView(float degrees);

// Every action the player can rebind, in the settings panel's order.
const std::vector<BindableAction>& Actions();
const BindableAction* FindAction(std::string_view name);
const BindableAction& Action(BoundAction action);
std::string StoreKey(const BindableAction& action);  // "Key.MoveForward"

// The key bound to `action`: the stored one, or its default when none or a damaged one is stored.
// The text stays valid until the settings store next changes.
const std::string& BoundKey(BoundAction action);
// Binds `key` (an Input.h name) to `action`. An action that held `key` takes the key `action`
// had, so no key ever does two things. False, changing nothing, when `key` is no key name.
bool Bind(BoundAction action, const std::string& key);

}  // namespace player_options
}  // namespace pc
