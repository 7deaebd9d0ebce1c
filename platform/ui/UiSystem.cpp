#include "platform/ui/UiSystem.h"

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiLayout.h"

namespace pc {

namespace {
bool HasRunningSelectable(const Entity& e) {
  for (const auto& c : e.Components())
    if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && s->IsActiveAndEnabled()) return true;
  return false;
}

bool TakesPointer(const Entity& e) {
  for (const auto& c : e.Components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->TakesPointer()) return true;
  return HasRunningSelectable(e);
}

// The widget an element belongs to: the nearest selectable at or above it within its canvas.
Entity* WidgetOf(Entity& hit, const Canvas& canvas) {
  for (Entity* e = &hit; e; e = e->Parent()) {
    if (HasRunningSelectable(*e)) return e;
    if (e == &canvas.GetEntity()) break;
  }
  return &hit;
}
}  // namespace

// ---------------------------------------------------------------- pointers

bool UiSystem::PointerDown(glm::vec2 px, int pointer) {
  if (auto it = pointers_.find(pointer); it != pointers_.end()) {
    // Its release got lost: end the old press first.
    const Pointer stale = it->second;
    pointers_.erase(it);
    SendRelease(stale);
  }
  Entity* target = WidgetAt(px);
  const Ref<Entity> pressed = target;
  pointers_[pointer] = Pointer{pressed, target != nullptr, px};
  if (!target) return false;
  SendToComponents(*target, &ComponentEvents::PointerDown);
  DragSlider(pressed, px);
  return true;
}

bool UiSystem::PointerMove(glm::vec2 px, int pointer) {
  const auto it = pointers_.find(pointer);
  if (it == pointers_.end() || !it->second.onUi) return false;
  DragSlider(it->second.pressed, px);
  return true;
}

bool UiSystem::PointerUp(glm::vec2 px, int pointer) {
  const auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return false;
  const Pointer p = it->second;
  pointers_.erase(it);
  return Release(p, px);
}

bool UiSystem::Tap(glm::vec2 px, int pointer) {
  const bool taken = PointerDown(px, pointer);
  PointerUp(px, pointer);
  return taken;
}

// ---------------------------------------------------------------- queries

Entity* UiSystem::WidgetAt(glm::vec2 px) {
  const std::vector<UiNode> nodes = LayOutUi(world_, ScreenSize());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->rect.Contains(px) && TakesPointer(*it->entity)) return WidgetOf(*it->entity, *it->canvas);
  return nullptr;
}

Entity* UiSystem::PressedBy(int pointer) const {
  const auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : it->second.pressed.Get();
}

bool UiSystem::RectOf(const Entity& entity, PixelRect& out) {
  for (const UiNode& n : LayOutUi(world_, ScreenSize()))
    if (n.entity == &entity) {
      out = n.rect;
      return true;
    }
  return false;
}

void UiSystem::Refresh() {
  drawList_.items.clear();
  for (const UiNode& n : LayOutUi(world_, ScreenSize()))
    for (const auto& c : n.entity->Components())
      if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->IsActiveAndEnabled())
        g->AppendDraw(drawList_, n.rect, n.scale);
}

// ---------------------------------------------------------------- helpers

glm::vec2 UiSystem::ScreenSize() const {
  const Screen& s = Screen::Current();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

bool UiSystem::Release(const Pointer& p, glm::vec2 px) {
  if (!p.onUi) {
    const float slop = kTapSlop * Screen::Current().dpiScale;
    if (worldPicker_ && glm::distance(px, p.downAt) <= slop && !WidgetAt(px))
      if (Entity* picked = worldPicker_(px)) SendToComponents(*picked, &ComponentEvents::Tap);
    return false;
  }
  Entity* pressed = p.pressed.Get();
  if (!pressed) return true;  // gone meanwhile
  const bool tap = WidgetAt(px) == pressed;
  SendRelease(p);
  if (Entity* still = p.pressed.Get(); tap && still && still->ActiveInHierarchy())
    SendToComponents(*still, &ComponentEvents::Tap);
  return true;
}

void UiSystem::SendRelease(const Pointer& p) {
  if (Entity* pressed = p.pressed.Get(); pressed && pressed->ActiveInHierarchy())
    SendToComponents(*pressed, &ComponentEvents::PointerUp);
}

void UiSystem::DragSlider(const Ref<Entity>& pressed, glm::vec2 px) {
  if (Entity* e = pressed.Get(); e && e->ActiveInHierarchy())
    if (Slider* s = e->GetComponent<Slider>()) s->DragTo(px);
}

}  // namespace pc
