#pragma once
// Entry point of the first-person controller kit: the player's body and looking, the on-screen
// joystick and look pad, and key bindings. It adds no system and no console commands.
namespace pc {
void RegisterFpsKitTypes();
}  // namespace pc
