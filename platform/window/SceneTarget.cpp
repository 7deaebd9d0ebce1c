#include "platform/window/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace pc {

glm::ivec2 ScenePixels(glm::ivec2 window, float renderScale) {
  const float scale = std::clamp(renderScale, 0.1f, 1.0f);
  return glm::max(glm::ivec2(glm::round(glm::vec2(window) * scale)), glm::ivec2(1));
}

bool NeedsSceneTarget(const QualitySettings& quality, float scale) { return scale < 1.0f || quality.msaaSamples > 0; }

bool SceneTarget::Begin(glm::ivec2 window, const QualitySettings& quality, float scale) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = std::clamp(quality.msaaSamples, 0, static_cast<int>(maxSamples));
  // A multisampled buffer resolves only into one of its own size, so with samples the scene is
  // drawn at the window's size.
  const glm::ivec2 size = samples > 0 ? glm::max(window, glm::ivec2(1)) : ScenePixels(window, quality.renderScale);
  window_ = window;
  if (size != size_ || samples != samples_) {
    failed_ = !Make(size, samples);
    if (failed_) log::Warning("render: no {}x{} scene buffer with {} samples; drawing at window size", size.x, size.y, samples);
  }
  if (failed_) return false;
  drawn_ = samples > 0 ? size_ : glm::min(ScenePixels(window, scale), size_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glViewport(0, 0, drawn_.x, drawn_.y);
  return true;
}

void SceneTarget::End(GLuint into) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
  // Whole multiples (half scale) copy each pixel to a block: sharp, and cheaper than blending.
  const bool whole = drawn_ == window_ || (window_.x % drawn_.x == 0 && window_.y % drawn_.y == 0);
  const GLenum filter = whole ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, drawn_.x, drawn_.y, 0, 0, window_.x, window_.y, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, into);
  glViewport(0, 0, window_.x, window_.y);
}

bool SceneTarget::Make(glm::ivec2 size, int samples) {
  size_ = size;
  samples_ = samples;
  framebuffer_ = GlFramebuffer(gl::GenFramebuffer());
  color_ = GlRenderbuffer(gl::GenRenderbuffer());
  depth_ = GlRenderbuffer(gl::GenRenderbuffer());
  auto storage = [&](const GlRenderbuffer& rb, GLenum format) {
    glBindRenderbuffer(GL_RENDERBUFFER, rb.Get());
    if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  };
  storage(color_, GL_RGBA8);
  storage(depth_, GL_DEPTH_COMPONENT24);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.Get());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.Get());
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace pc
