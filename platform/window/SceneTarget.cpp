/*
 * Draws the scene into an offscreen framebuffer and copies it over the window. Begin makes or
 * reuses the buffer and binds it, the caller draws, and End brings the picture to the window: by a
 * textured quad without samples, or by a blit with samples or when the quad's shader did not
 * build. size_ is what was allocated, drawn_ the lower left part in use and window_ the
 * destination; the filter and texture coordinates follow from these three. End belongs only after
 * a Begin that returned true.
 */
#include "platform/window/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace pc {

namespace {

// The scene's picture drawn over the whole window by a textured quad: in software GL about a
// third cheaper than glBlitFramebuffer, whose general blit shader runs for every window pixel.
constexpr const char* kUpscaleVertex = R"(#version 330 core
uniform vec2 uUvMax;
noperspective out vec2 vUv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vUv = corner * uUvMax;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Whether this copies pixels or blends them depends on the texture's filter, which DrawScaledUp
// sets before each draw.
constexpr const char* kUpscaleFragment = R"(#version 330 core
uniform sampler2D uScene;
noperspective in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace

// A 1280 x 720 window at 0.75 gives 960 x 540. The floor of one pixel matters for tiny or
// minimised windows: 3 * 0.1 rounds to 0, and a size of 0 would break the framebuffer and the
// divisions by drawn_ and size_.
glm::ivec2 ScenePixels(glm::ivec2 window, float renderScale) {
  const float scale = std::clamp(renderScale, 0.1f, 1.0f);
  return glm::max(glm::ivec2(glm::round(glm::vec2(window) * scale)), glm::ivec2(1));
}

bool NeedsSceneTarget(const QualitySettings& quality, float scale) { return scale < 1.0f || quality.msaaSamples > 0; }

// The buffer's size comes from quality.renderScale and the viewport from scale. With a 1280 x 720
// window, renderScale 0.75 and scale 0.5, the buffer is 960 x 540 and 640 x 360 of it is drawn.
bool SceneTarget::Begin(glm::ivec2 window, const QualitySettings& quality, float scale) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = std::clamp(quality.msaaSamples, 0, static_cast<int>(maxSamples));
  // A multisampled buffer resolves only into one of its own size, so with samples the scene is
  // drawn at the window's size.
  const glm::ivec2 size = samples > 0 ? glm::max(window, glm::ivec2(1)) : ScenePixels(window, quality.renderScale);
  window_ = window;
  // samples_ starts at -1, so the first call makes a buffer. Make records size and samples even
  // when it fails, so a refused combination is tried and logged once, not every frame.
  if (size != size_ || samples != samples_) {
    failed_ = !Make(size, samples);
    if (failed_) log::Warning("render: no {}x{} scene buffer with {} samples; drawing at window size", size.x, size.y, samples);
  }
  if (failed_) return false;
  // Limited to size_ in case scale is above the quality level's own; with samples the whole buffer
  // is used, as a resolve cannot change size.
  drawn_ = samples > 0 ? size_ : glm::min(ScenePixels(window, scale), size_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  glViewport(0, 0, drawn_.x, drawn_.y);
  return true;
}

// Copies colour only; the scene's depth does not reach into.
void SceneTarget::End(GLuint into) {
  if (samples_ == 0 && !upscaleFailed_) {
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, window_.x, window_.y);
    if (DrawScaledUp()) return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
  // With samples both rectangles have the same size, as GL requires for a resolve. Without samples
  // this also does the scaling.
  glBlitFramebuffer(0, 0, drawn_.x, drawn_.y, 0, 0, window_.x, window_.y, GL_COLOR_BUFFER_BIT, ScaleUpFilter());
  glBindFramebuffer(GL_FRAMEBUFFER, into);
  glViewport(0, 0, window_.x, window_.y);
}

GLenum SceneTarget::ScaleUpFilter() const {
  // Whole multiples (half scale) copy each pixel to a block: sharp, and cheaper than blending.
  const bool whole = window_.x % drawn_.x == 0 && window_.y % drawn_.y == 0;
  // 1280 over 640 leaves no remainder and gives GL_NEAREST; 1280 over 960 leaves 320 and gives
  // GL_LINEAR.
  return whole ? GL_NEAREST : GL_LINEAR;
}

// Builds its program on first use. False means nothing was drawn and End must blit; upscaleFailed_
// then keeps End from trying again.
bool SceneTarget::DrawScaledUp() {
  if (!upscale_) {
    std::string error;
    upscale_ = GlProgram::Build(kUpscaleVertex, kUpscaleFragment, error);
    if (!upscale_) {
      log::Warning("render: the scene's upscale shader did not build ({}); blitting instead", error);
      upscaleFailed_ = true;
      return false;
    }
    uvMaxAt_ = upscale_->Uniform("uUvMax");
    glUseProgram(upscale_->Get());
    glUniform1i(upscale_->Uniform("uScene"), 0);
    quad_ = GlVertexArray(gl::GenVertexArray());
  }
  // The quad has to replace every window pixel, so nothing may reject or mix it. These states are
  // left off afterwards, and later drawing must enable what it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(upscale_->Get());
  // Ends the texture coordinates where the drawn part ends: 640 of 960 pixels gives 0.667, which
  // leaves out old pixels beyond it.
  glUniform2f(uvMaxAt_, static_cast<float>(drawn_.x) / static_cast<float>(size_.x),
              static_cast<float>(drawn_.y) / static_cast<float>(size_.y));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTexture_.Get());
  // Set at each draw because drawn_ can change from frame to frame while the texture stays.
  const auto filter = static_cast<GLint>(ScaleUpFilter());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // The corners come from gl_VertexID, so the vertex array holds no attributes, but a core profile
  // refuses to draw without one bound.
  glBindVertexArray(quad_.Get());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  return true;
}

// Colour and depth must have the same sample count or the framebuffer is incomplete, so both go
// through storage when multisampled. Exactly one of color_ and colorTexture_ is kept, and
// framebuffer 0 is bound on return.
bool SceneTarget::Make(glm::ivec2 size, int samples) {
  size_ = size;
  samples_ = samples;
  framebuffer_ = GlFramebuffer(gl::GenFramebuffer());
  depth_ = GlRenderbuffer(gl::GenRenderbuffer());
  auto storage = [&](const GlRenderbuffer& rb, GLenum format) {
    glBindRenderbuffer(GL_RENDERBUFFER, rb.Get());
    if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  };
  storage(depth_, GL_DEPTH_COMPONENT24);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Get());
  if (samples > 0) {
    color_ = GlRenderbuffer(gl::GenRenderbuffer());
    storage(color_, GL_RGBA8);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.Get());
    colorTexture_.Reset();
  } else {
    // Blue first in memory, as the window's own pixels are: the copy over it converts nothing.
    colorTexture_ = GlTexture(gl::GenTexture());
    glBindTexture(GL_TEXTURE_2D, colorTexture_.Get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists; this limit keeps the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_.Get(), 0);
    color_.Reset();
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.Get());
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace pc
