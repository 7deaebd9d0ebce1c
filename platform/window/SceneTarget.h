#pragma once
// Where the 3D scene is drawn when the quality level asks for fewer pixels than the window has or
// for multisampling: a framebuffer of colour and depth at a scale of the window's size, with the
// level's samples, resolved and scaled into the window's framebuffer afterwards. At full scale
// without multisampling the scene goes straight into the window (a copy costs software GL about
// a quarter of a frame), and no target is made. The buffer is made at the level's own scale, the
// most it draws at; a lower scale (frames running late) draws into its lower left corner, so the
// scale can move from frame to frame without making buffers anew.
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/QualitySettings.h"
#include "platform/window/GlHandle.h"
#include "platform/window/GlProgram.h"

namespace pc {

// The size the scene is drawn at for a window of `window` pixels (at least 1 x 1).
glm::ivec2 ScenePixels(glm::ivec2 window, float renderScale);
// True when the scene needs a target of its own at these settings, drawn at `scale`.
bool NeedsSceneTarget(const QualitySettings& quality, float scale);

class SceneTarget {
 public:
  // Binds a framebuffer of ScenePixels(window, quality.renderScale) with quality.msaaSamples
  // (remade when either changes) and sets the viewport to ScenePixels(window, scale) of it. False
  // when the driver refuses the framebuffer; the caller then draws straight into the window.
  bool Begin(glm::ivec2 window, const QualitySettings& quality, float scale);
  // Resolves and scales what was drawn into framebuffer `into` (the window's) and binds that with
  // a viewport over the whole window.
  void End(GLuint into);

  glm::ivec2 Size() const { return drawn_; }  // of the last scene drawn
  int Samples() const { return samples_; }

 private:
  bool Make(glm::ivec2 size, int samples);
  bool DrawScaledUp();
  GLenum ScaleUpFilter() const;  // for drawn_ scaled up to window_
  GlFramebuffer framebuffer_;
  GlRenderbuffer color_;       // with samples
  GlTexture colorTexture_;     // without: drawn over the window by a quad
  std::optional<GlProgram> upscale_;
  GLint uvMaxAt_ = -1;
  GlVertexArray quad_;
  bool upscaleFailed_ = false;
  GlRenderbuffer depth_;
  glm::ivec2 size_{0};   // of the buffer
  glm::ivec2 drawn_{0};  // of the part drawn into
  glm::ivec2 window_{0};
  int samples_ = -1;
  bool failed_ = false;  // for this size and sample count
};

}  // namespace pc
