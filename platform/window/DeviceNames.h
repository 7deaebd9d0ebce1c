#pragma once
// The names Input.h knows for SDL's keys and gamepad buttons (see platform/fpskit/KeyNames.h for
// the full list). Keys the game has no name for answer an empty text and are not reported.
#include <SDL2/SDL.h>

#include <string>

namespace pc {

std::string KeyName(SDL_Scancode scancode);
std::string MouseButtonName(Uint8 button);
std::string PadButtonName(SDL_GameControllerButton button);

}  // namespace pc
