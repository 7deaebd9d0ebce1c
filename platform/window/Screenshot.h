#pragma once
// PNG screenshots of what the window shows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace pc {

// The RGBA8 pixels of the window's back buffer (size in pixels), row 0 at the bottom. The
// picture of a frame is there from its drawing until its swap.
std::vector<uint8_t> ReadWindowPixels(glm::ivec2 size);

// Writes RGBA8 pixels read from GL (row 0 at the bottom) as a PNG, opaque, top row first.
// False with `error` set when the file cannot be written.
bool WriteScreenshotPng(const std::filesystem::path& file, const std::vector<uint8_t>& rgbaBottomUp, glm::ivec2 size,
                        std::string& error);

// A fresh name for an F12 screenshot in `dir`: pestcontrol-YYYYMMDD-HHMMSS[-N].png.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dir);

}  // namespace pc
