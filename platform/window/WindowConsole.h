#pragma once
// Console commands that need the window. `screenshot FILE` writes a PNG of what is on screen;
// a console without a window (headless) answers "error: no window".
#include <filesystem>
#include <functional>
#include <string>

namespace pc {

class Console;

// Writes the screen to a file; false with `error` set when it could not.
using TakeScreenshot = std::function<bool(const std::filesystem::path& file, std::string& error)>;

// `take` empty: the headless answer.
void AddWindowConsoleCommands(Console& console, TakeScreenshot take);

}  // namespace pc
