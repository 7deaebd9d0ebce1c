#pragma once
// Gathers what a frame draws into a RenderFrame: running mesh renderers, particle systems, lines,
// lights, the main camera and the ambient colour. The window's renderer installs a drawer that
// draws each frame; headless there is none and the last frame is only kept for inspection.
#include <functional>

#include "platform/core/System.h"
#include "platform/render/RenderFrame.h"

namespace pc {

class RenderSystem : public System {
 public:
  using Drawer = std::function<void(const RenderFrame&)>;

  // The frame as it would be drawn now, for a screen of `aspect` (width / height; 0: the
  // current Screen's).
  static RenderFrame Collect(World& world, float aspect = 0.0f);

  void Render(World& world) override;
  void SetDrawer(Drawer drawer) { drawer_ = std::move(drawer); }
  // The frame collected by the last Render.
  // The latest frame. Without a drawer (headless) it is collected only when asked for.
  const RenderFrame& LastFrame() const;
  uint64_t FramesCollected() const { return frames_; }

 private:
  Drawer drawer_;
  mutable RenderFrame last_;
  mutable bool stale_ = false;
  World* world_ = nullptr;
  uint64_t frames_ = 0;
};

}  // namespace pc
