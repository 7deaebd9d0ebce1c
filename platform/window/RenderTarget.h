#pragma once
// The picture of a frame: the scene and the UI are drawn into this offscreen colour + depth
// target, which is then copied to the window. The last frame stays readable at any time, so a
// screenshot never depends on what a swap left in the window's back buffer.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlHandle.h"

namespace pc {

class RenderTarget {
 public:
  // Binds the target for drawing, remaking it first when `size` (pixels) changed.
  void Bind(glm::ivec2 size);
  // Copies the picture to the window's framebuffer (which stays bound).
  void BlitToWindow() const;
  glm::ivec2 Size() const { return size_; }
  // RGBA8 pixels of the last picture, row 0 at the bottom (as GL reads them).
  std::vector<uint8_t> ReadPixels() const;

 private:
  void Make(glm::ivec2 size);
  GlFramebuffer framebuffer_;
  GlRenderbuffer color_;
  GlRenderbuffer depth_;
  glm::ivec2 size_{0};
};

}  // namespace pc
