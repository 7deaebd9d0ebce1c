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

void FindCanvases(const Entity& e, std::vector<const Canvas*>& out) {
  if (!e.ActiveInHierarchy()) return;
  if (const Canvas* c = OwnCanvas(e)) out.push_back(c);
  for (size_t i = 0; i < e.ChildCount(); ++i) FindCanvases(*e.Child(i), out);
}

void LayOut(Entity& e, const Canvas& canvas, const PixelRect& parent, glm::vec2 scale, std::vector<UiNode>& out) {
  if (!e.ActiveInHierarchy()) return;
  if (const Canvas* own = OwnCanvas(e); own && own != &canvas) return;  // laid out as a root of its own
  PixelRect rect = parent;
  if (&e != &canvas.GetEntity())
    if (UiRect* r = e.GetComponent<UiRect>()) {
      rect = r->Place(parent, scale);
      r->SetScreenRect(rect);
      scale *= glm::abs(glm::vec2(e.GetTransform().LocalScale()));
    }
  out.push_back({&e, &canvas, rect, scale});
  for (size_t i = 0; i < e.ChildCount(); ++i) LayOut(*e.Child(i), canvas, rect, scale, out);
}
}  // namespace

std::vector<UiNode> LayOutUi(const World& world, glm::vec2 screen) {
  std::vector<const Canvas*> canvases;
  for (const auto& root : world.Roots()) FindCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiNode> nodes;
  for (const Canvas* c : canvases)
    LayOut(c->GetEntity(), *c, Canvas::ScreenRect(screen), glm::vec2(c->ScaleFor(screen)), nodes);
  return nodes;
}

const Canvas* CanvasOf(const Entity& entity) {
  for (const Entity* e = &entity; e; e = e->Parent())
    if (const Canvas* c = OwnCanvas(*e)) return c;
  return nullptr;
}

}  // namespace pc
