#pragma once
namespace pc {
class Console;
// `key NAME down|up`, `look DX DY`, `stick move|look X Y`: the player's inputs from the console.
void AddInputConsoleCommands(Console& console);
}  // namespace pc
