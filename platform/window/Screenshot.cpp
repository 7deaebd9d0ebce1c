/*
 * Reads the window's pixels back from GL, writes them as a PNG and picks unused file names. Rows
 * stay bottom up in memory and are flipped only while the file is written.
 */
#include "platform/window/Screenshot.h"

#include <GL/glew.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include <ctime>

#include <fmt/format.h>

namespace pc {

std::vector<uint8_t> ReadWindowPixels(glm::ivec2 size) {
  // Negative sizes count as 0, giving an empty result instead of wrapping to a huge allocation.
  std::vector<uint8_t> pixels(static_cast<size_t>(std::max(size.x, 0)) * static_cast<size_t>(std::max(size.y, 0)) * 4);
  if (pixels.empty()) return pixels;
  // Framebuffer 0 must be bound first, since GL_BACK is no valid read buffer for a framebuffer
  // object.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool WriteScreenshotPng(const std::filesystem::path& file, const std::vector<uint8_t>& rgbaBottomUp, glm::ivec2 size,
                        std::string& error) {
  const size_t expected = static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4;
  // The sign tests come first, so an expected count wrapped by a negative size never decides.
  if (size.x <= 0 || size.y <= 0 || rgbaBottomUp.size() != expected) {
    error = "nothing on screen to save";
    return false;
  }
  // The window's alpha is whatever blending left; a screenshot is opaque.
  std::vector<uint8_t> opaque = rgbaBottomUp;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  std::error_code ec;
  // A failure to make the directory is not reported here; it shows as the failed write below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(file.string().c_str(), size.x, size.y, 4, opaque.data(), size.x * 4);
  // The flip flag is global in stb, so it is put back for other writers.
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// Only picks a name and creates nothing: two calls within one second return the same path unless
// the first file was written in between, when the second ends in -2.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& dir) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = dir / fmt::format("pestcontrol-{}.png", stamp);
  for (int n = 2; std::filesystem::exists(path); ++n) path = dir / fmt::format("pestcontrol-{}-{}.png", stamp, n);
  return path;
}

}  // namespace pc
