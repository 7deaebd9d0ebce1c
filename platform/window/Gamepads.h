#pragma once
// Game controllers through SDL_GameController: opened as they are plugged in, buttons reported
// as Pad* keys, the sticks as Input's MoveStick and LookStick.
#include <map>

#include <glm/glm.hpp>

#include "platform/window/SdlHandles.h"

namespace pc {

class Input;

// A stick's two axes (SDL's -32768..32767, y down) as -1..1 with y up; a dead zone around the
// centre reads as zero and the rest is rescaled so the edge of the zone is zero, not a jump.
glm::vec2 StickValue(Sint16 x, Sint16 y, float deadZone = 0.2f);

class Gamepads {
 public:
  Gamepads();
  // Device and button events; false for any other event.
  bool Handle(const SDL_Event& event, Input& input);
  // The sticks of the first controller that is pushed, once per frame.
  void Poll(Input& input) const;
  size_t Count() const { return pads_.size(); }

 private:
  SdlSubsystem subsystem_{SDL_INIT_GAMECONTROLLER};
  std::map<SDL_JoystickID, SdlControllerPtr> pads_;
};

}  // namespace pc
