#pragma once
// Console commands that need the window. `screenshot FILE` writes a PNG of what is on screen;
// `drawn` says what the last 3D scene cost: the pixels it was drawn at (fewer than the window's
// while the quality level holds the frame rate), draws, triangles, parts culled. A console
// without a window (headless) answers both with "error: no window".
#include <filesystem>
#include <functional>
#include <string>

namespace pc {

class Console;

// Writes the screen to a file; false with `error` set when it could not.
using TakeScreenshot = std::function<bool(const std::filesystem::path& file, std::string& error)>;

// The `drawn` line, e.g. "drawn 896x504 of 1280x720 draws 54 triangles 3816 culled 695".
using DescribeScene = std::function<std::string()>;

// `take` and `describe` empty: the headless answers.
void AddWindowConsoleCommands(Console& console, TakeScreenshot take, DescribeScene describe);

}  // namespace pc
