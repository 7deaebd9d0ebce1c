/*
 * Maps SDL codes to the game's own input names by range arithmetic where the codes run in
 * sequence, and by a switch elsewhere. An empty result means the input has no name here, so
 * callers need to check for it.
 */
#include "platform/window/DeviceNames.h"

namespace pc {

std::string KeyName(SDL_Scancode s) {
  // Scancodes, not key codes: W/A/S/D stay where they are on any keyboard layout.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('A' + (s - SDL_SCANCODE_A)));
  // SDL numbers the digit row 1 to 9 and then 0, so 0 needs its own line below. The offset from 1
  // gives the character: the 5 key is 4 steps on, and '1' + 4 is '5'.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (s - SDL_SCANCODE_1)));
  if (s == SDL_SCANCODE_0) return "0";
  // F1 to F12 are consecutive codes; F13 and above lie elsewhere and end up with an empty name.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_RETURN:
    // Both Enter keys share one name, so the game can't tell them apart.
    case SDL_SCANCODE_KP_ENTER: return "Return";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_GRAVE: return "Backquote";
    case SDL_SCANCODE_LSHIFT: return "LeftShift";
    case SDL_SCANCODE_RSHIFT: return "RightShift";
    case SDL_SCANCODE_LCTRL: return "LeftCtrl";
    case SDL_SCANCODE_RCTRL: return "RightCtrl";
    default: return {};
  }
}

std::string MouseButtonName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return "MouseLeft";
    case SDL_BUTTON_RIGHT: return "MouseRight";
    case SDL_BUTTON_MIDDLE: return "MouseMiddle";
    // Side buttons have no name.
    default: return {};
  }
}

// Covers buttons only: SDL reports the analogue triggers as axes, so they don't come through here.
std::string PadButtonName(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "PadLeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "PadRightStick";
    // The pad's cross moves through menus as the arrow keys do.
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    default: return {};
  }
}

}  // namespace pc
