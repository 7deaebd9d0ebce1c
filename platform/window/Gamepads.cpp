/*
 * Turns SDL controller events and stick positions into Input calls. Handle adds and drops pads in
 * pads_ and passes buttons on as their events arrive, while Poll reads the sticks of the open
 * pads. Since Poll does nothing when no pad is left, Handle itself centres both sticks when one is
 * removed.
 */
#include "platform/window/Gamepads.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/window/DeviceNames.h"

namespace pc {

glm::vec2 StickValue(Sint16 x, Sint16 y, float deadZone) {
  glm::vec2 v{static_cast<float>(x) / 32767.0f, -static_cast<float>(y) / 32767.0f};
  // -32768 / 32767 lands just beyond 1 in size, hence the clamp.
  v = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
  const float length = glm::length(v);
  if (length <= deadZone) return glm::vec2(0.0f);
  // A radial dead zone keeps diagonals diagonal.
  const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  // With a zone of 0.2, a push of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 in the same direction; a
  // centred stick has already returned, so length is not zero.
  return v / length * scaled;
}

Gamepads::Gamepads() {
  if (subsystem_.Failed()) log::Warning("gamepads: SDL's controller support did not start ({})", SDL_GetError());
}

bool Gamepads::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // SDL puts a device index in which here but an instance id in the removal event, so the map
      // is keyed by the id of the opened pad.
      SdlControllerPtr pad(SDL_GameControllerOpen(e.cdevice.which));
      if (!pad) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get()));
      log::Info("gamepad connected: {}", SDL_GameControllerName(pad.get()) ? SDL_GameControllerName(pad.get()) : "?");
      pads_[id] = std::move(pad);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads_.erase(e.cdevice.which) > 0) {
        input.SetMoveStick(glm::vec2(0.0f));
        input.SetLookStick(glm::vec2(0.0f));
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::string name = PadButtonName(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (name.empty()) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.Press(name);
      else input.Release(name);
      return true;
    }
    default: return false;
  }
}

void Gamepads::Poll(Input& input) const {
  if (pads_.empty()) return;
  glm::vec2 move{0.0f}, look{0.0f};
  for (const auto& [id, pad] : pads_) {
    SDL_GameController* p = pad.get();
    const glm::vec2 m = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY));
    const glm::vec2 l = StickValue(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTX),
                                   SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_RIGHTY));
    // The first pad in id order with a non-zero stick wins, separately for move and look, so two
    // pads can supply one each.
    if (move == glm::vec2(0.0f)) move = m;
    if (look == glm::vec2(0.0f)) look = l;
  }
  input.SetMoveStick(move);
  input.SetLookStick(look);
}

}  // namespace pc
