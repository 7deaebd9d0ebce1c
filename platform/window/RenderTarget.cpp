/*
 * Drawing goes into an offscreen framebuffer of colour and depth renderbuffers, and the colour is
 * then copied to framebuffer 0 or read back as bytes. Bind comes before the other two, since it
 * makes the buffers on first use and again whenever the size differs. Make records that size, and
 * the viewport, the blit and the read all go by it.
 */
#include "platform/window/RenderTarget.h"

namespace pc {

void RenderTarget::Make(glm::ivec2 size) {
  framebuffer_ = GlFramebuffer(gl::GenFramebuffer());
  color_ = GlRenderbuffer(gl::GenRenderbuffer());
  depth_ = GlRenderbuffer(gl::GenRenderbuffer());
  glBindRenderbuffer(GL_RENDERBUFFER, color_.Get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_.Get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.Get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.Get());
  size_ = size;
}

void RenderTarget::Bind(glm::ivec2 size) {
  // At least one pixel each way: 0×720 becomes 1×720, so the storage never has an empty side.
  size = glm::max(size, glm::ivec2(1));
  if (!framebuffer_ || size != size_) Make(size);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glViewport(0, 0, size_.x, size_.y);
}

void RenderTarget::BlitToWindow() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> RenderTarget::ReadPixels() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4);
  // Before the first Bind the size is 0×0 and there is nothing to read.
  if (pixels.empty()) return pixels;
  GLint previous = 0;
  // The read binding is put back afterwards, so a caller in the middle of other reads keeps its
  // own.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return pixels;
}

}  // namespace pc
