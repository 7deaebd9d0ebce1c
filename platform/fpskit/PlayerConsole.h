#pragma once
namespace pc {
class Console;
// Play-testing commands: `aim REF` turns the player to face an entity, `goto REF` places the
// player next to it on the navigation mesh (and facing it).
void AddPlayerConsoleCommands(Console& console);
}  // namespace pc
