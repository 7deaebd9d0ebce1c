#pragma once
// Lays out the running canvases and lists the UI elements in draw order.
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/UiGeometry.h"

namespace pc {

class Canvas;

// One laid-out element. Valid until the scene changes: use at once.
struct UiNode {
  Entity* entity = nullptr;
  const Canvas* canvas = nullptr;
  PixelRect rect;           // screen pixels
  glm::vec2 scale{1.0f};    // screen pixels per reference pixel here
};

// Writes each UiRect's screen rect for a screen of `screen` pixels and returns the elements back
// to front: canvases by sortOrder (ties in scene order, depth first), and within a canvas parents
// before children, earlier siblings before later ones. An entity without a UiRect takes its
// parent's rect. `canvases` may come in any order; a canvas is laid out only while it runs and is
// the first Canvas of its entity.
std::vector<UiNode> LayOutUi(std::vector<const Canvas*> canvases, glm::vec2 screen);

// The active canvas whose tree holds `entity` (itself included), or nullptr.
const Canvas* CanvasOf(const Entity& entity);

}  // namespace pc
