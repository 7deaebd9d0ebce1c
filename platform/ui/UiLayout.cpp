/*
 * Turns the running canvases into one flat list of elements, back to front. DrawOrder picks and
 * sorts the canvases, then LayOut walks each canvas's tree, passing the parent's rect and scale
 * down and storing each UiRect's result on the way. Drawing reads the list forward and pointer
 * lookup reads it backward, so its order decides both what covers what and what gets the pointer.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

namespace pc {

namespace {
const Canvas* OwnCanvas(const Entity& e) {
  const Canvas* c = e.GetComponent<Canvas>();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

size_t SiblingIndex(const Entity& e) {
  if (const Entity* parent = e.Parent()) {
    for (size_t i = 0; i < parent->ChildCount(); ++i)
      if (parent->Child(i) == &e) return i;
  } else {
    const auto& roots = e.GetWorld().Roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == &e) return i;
  }
  // Not found among its siblings: sorts after them.
  return SIZE_MAX;
}

// Where an entity comes in a depth-first walk of the scene: its index among its siblings at each
// level, root first. Comparing two of them compares their places in the walk.
std::vector<size_t> TreePosition(const Entity& e) {
  std::vector<size_t> position;
  for (const Entity* at = &e; at; at = at->Parent()) position.push_back(SiblingIndex(*at));
  std::reverse(position.begin(), position.end());
  return position;
}

// The canvases that are laid out, in draw order.
std::vector<const Canvas*> DrawOrder(const std::vector<const Canvas*>& candidates) {
  struct Placed {
    const Canvas* canvas;
    std::vector<size_t> position;
  };
  std::vector<Placed> running;
  // The comparison with OwnCanvas drops stopped canvases and a second Canvas on the same entity,
  // which would otherwise list the same tree twice.
  for (const Canvas* c : candidates)
    if (c && OwnCanvas(c->GetEntity()) == c) running.push_back({c, TreePosition(c->GetEntity())});
  std::sort(running.begin(), running.end(), [](const Placed& a, const Placed& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    // Vectors compare level by level, and a prefix comes first: {0, 2} sorts before {0, 2, 1}, and
    // both before {1}. A nested canvas thus draws over the one around it when their sortOrder is
    // equal.
    return a.position < b.position;
  });
  std::vector<const Canvas*> out;
  for (const Placed& p : running) out.push_back(p.canvas);
  return out;
}

bool IsCanvasEntity(const Entity& e, const std::vector<const Canvas*>& canvases) {
  return std::any_of(canvases.begin(), canvases.end(), [&](const Canvas* c) { return &c->GetEntity() == &e; });
}

void LayOut(Entity& e, const Canvas& canvas, const std::vector<const Canvas*>& canvases, const PixelRect& parent,
            glm::vec2 scale, std::vector<UiNode>& out) {
  if (!e.ActiveInHierarchy()) return;
  const bool isRoot = &e == &canvas.GetEntity();
  // Only running canvases count here, so the tree under a stopped nested canvas is laid out as
  // part of the outer one.
  if (!isRoot && IsCanvasEntity(e, canvases)) return;  // laid out as a root of its own
  // The canvas's own entity keeps the whole screen rect, even if it has a UiRect.
  PixelRect rect = parent;
  if (!isRoot)
    if (UiRect* r = e.GetComponent<UiRect>()) {
      rect = r->Place(parent, scale);
      r->SetScreenRect(rect);
      // Place has already applied this entity's scale to its own rect, so only the children get it
      // here. With a scale of 2 and a local scale of 0.5, one reference pixel below is one screen
      // pixel. The absolute value keeps a mirrored parent from giving its children negative sizes.
      scale *= glm::abs(glm::vec2(e.GetTransform().LocalScale()));
    }
  out.push_back({&e, &canvas, rect, scale});
  for (size_t i = 0; i < e.ChildCount(); ++i) LayOut(*e.Child(i), canvas, canvases, rect, scale, out);
}
}  // namespace

std::vector<UiNode> LayOutUi(std::vector<const Canvas*> canvases, glm::vec2 screen) {
  canvases = DrawOrder(canvases);
  std::vector<UiNode> nodes;
  for (const Canvas* c : canvases)
    LayOut(c->GetEntity(), *c, canvases, Canvas::ScreenRect(screen), glm::vec2(c->ScaleFor(screen)), nodes);
  return nodes;
}

const Canvas* CanvasOf(const Entity& entity) {
  // The nearest running canvas wins; a stopped one on the way up is passed over.
  for (const Entity* e = &entity; e; e = e->Parent())
    if (const Canvas* c = OwnCanvas(*e)) return c;
  return nullptr;
}

}  // namespace pc
