/*
 * Tracks each pointer from press to release, finds the widget under it and sends out the notices,
 * and keeps the layout and draw list that this needs. A press stores its target in pointers_, and
 * moves and the release go to that stored target rather than to whatever lies under the pointer by
 * then. Handlers may change the scene, so targets are held as Refs and looked up again after
 * notices, and the kept layout is dropped once notices have gone out. Layout and draw list are
 * built on demand: Gui marks them stale, and the first reader pays.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEvents.h"

namespace pc {

namespace {
// A widget takes the pointer itself: a button, slider or toggle, or a pointer handler.
bool HasRunningWidget(const Entity& e) {
  for (const auto& c : e.Components())
    if ((ComponentCast<Selectable>(c.get()) || ComponentCast<PointerHandler>(c.get())) &&
        c->IsActiveAndEnabled())
      return true;
  return false;
}

using HandlerNotice = void (PointerHandler::*)(int pointer, glm::vec2 px);

// Like SendToComponents, for the pointer handlers of the entity a pointer pressed.
void SendToHandlers(const Ref<Entity>& pressed, HandlerNotice notice, int pointer, glm::vec2 px) {
  Entity* e = pressed.Get();
  if (!e || !e->ActiveInHierarchy()) return;
  std::vector<Ref<PointerHandler>> running;
  for (const auto& c : e->Components())
    if (auto* h = ComponentCast<PointerHandler>(c.get()); h && h->IsActiveAndEnabled()) running.emplace_back(h);
  for (const auto& ref : running)
    if (PointerHandler* h = ref.Get(); h && h->IsActiveAndEnabled()) (h->*notice)(pointer, px);
}

// A graphic can take the pointer without being a widget, and a running widget takes it over its
// whole rect even without a graphic.
bool TakesPointer(const Entity& e) {
  for (const auto& c : e.Components())
    if (auto* g = ComponentCast<Graphic>(c.get()); g && g->TakesPointer()) return true;
  return HasRunningWidget(e);
}

// The widget an element belongs to: the nearest widget at or above it within its canvas.
Entity* WidgetOf(Entity& hit, const Canvas& canvas) {
  for (Entity* e = &hit; e; e = e->Parent()) {
    if (HasRunningWidget(*e)) return e;
    // The search ends at the canvas, so an element of a nested canvas never hands its pointer to a
    // widget outside it.
    if (e == &canvas.GetEntity()) break;
  }
  // No widget above: the element keeps the pointer itself, so a plain image that takes pointers
  // still shields what lies behind it.
  return &hit;
}
}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  // A world may hold running canvases before its UI system comes.
  for (const auto& root : world.Roots())
    root->ForEachComponentInChildren<const Canvas>([&](const Canvas& canvas) {
      if (canvas.IsActiveAndEnabled()) canvases_.emplace_back(&canvas);
    });
}

void UiSystem::Gui(World&) {
  ForgetLayout();  // the frame may have changed anything
  // Set by the first DrawList call and never cleared, so from then on each pass collects.
  if (drawListRead_) {
    Refresh();
    return;
  }
  layoutStale_ = true;
  drawListStale_ = true;
}

void UiSystem::LayOutIfStale() const {
  if (layoutStale_) LayOut();
}

// ---------------------------------------------------------------- pointers

bool UiSystem::PointerDown(glm::vec2 px, int pointer) {
  if (pointerObserver_) pointerObserver_("down", px, pointer);
  if (auto it = pointers_.find(pointer); it != pointers_.end()) {
    // Its release got lost: end the old press first.
    const Pointer stale = it->second;
    // Erased before the notices go out, so a handler that asks sees the pointer as up. The release
    // also drops the kept layout, so the new press below is aimed at what the handlers left
    // behind.
    pointers_.erase(it);
    SendRelease(stale, pointer, px);
  }
  Entity* target = WidgetAt(px);
  const Ref<Entity> pressed = target;
  // A press that hits no element is stored too, with onUi false: PointerMove then leaves it to the
  // caller, and Release can judge whether it was a world tap.
  pointers_[pointer] = Pointer{pressed, target != nullptr, px};
  if (!target) return false;
  SendToComponents(*target, &ComponentEvents::PointerDown);
  // The slider follows from the press on, not only from the first move. From here on the target is
  // reached through its Ref, because a PointerDown handler may have destroyed it.
  DragSlider(pressed, px);
  SendToHandlers(pressed, &PointerHandler::PointerPressed, pointer, px);
  ForgetLayout();
  return true;
}

bool UiSystem::PointerMove(glm::vec2 px, int pointer) {
  if (pointerObserver_) pointerObserver_("move", px, pointer);
  const auto it = pointers_.find(pointer);
  if (it == pointers_.end() || !it->second.onUi) return false;
  DragSlider(it->second.pressed, px);
  SendToHandlers(it->second.pressed, &PointerHandler::PointerMoved, pointer, px);
  ForgetLayout();
  return true;
}

bool UiSystem::PointerUp(glm::vec2 px, int pointer) {
  if (pointerObserver_) pointerObserver_("up", px, pointer);
  const auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return false;
  // Copied, because the entry is erased before any handler runs.
  const Pointer p = it->second;
  pointers_.erase(it);
  return Release(p, pointer, px);
}

bool UiSystem::Tap(glm::vec2 px, int pointer) {
  const bool taken = PointerDown(px, pointer);
  PointerUp(px, pointer);
  // The press decides the answer.
  return taken;
}

// ---------------------------------------------------------------- queries

Entity* UiSystem::WidgetAt(glm::vec2 px) {
  const std::vector<UiNode>& nodes = LayOut();
  // The list runs back to front, so walking it in reverse finds the topmost element first.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->rect.Contains(px) && TakesPointer(*it->entity)) return WidgetOf(*it->entity, *it->canvas);
  return nullptr;
}

Entity* UiSystem::PressedBy(int pointer) const {
  const auto it = pointers_.find(pointer);
  // Also nullptr for a world pointer or when the pressed entity is gone; IsDown tells these from a
  // pointer that is not down.
  return it == pointers_.end() ? nullptr : it->second.pressed.Get();
}

bool UiSystem::RectOf(const Entity& entity, PixelRect& out) {
  for (const UiNode& n : LayOut())
    if (n.entity == &entity) {
      out = n.rect;
      return true;
    }
  return false;
}

const UiDrawList& UiSystem::DrawList() const {
  drawListRead_ = true;
  if (drawListStale_) CollectDrawList();
  return drawList_;
}

void UiSystem::Refresh() {
  ForgetLayout();
  CollectDrawList();
}

// ---------------------------------------------------------------- canvases

void UiSystem::CanvasActivated(const Canvas& canvas) {
  ForgetLayout();
  std::erase_if(canvases_, [](const Ref<const Canvas>& c) { return !c; });
  // The constructor may already have found this canvas, and a second entry would lay out and draw
  // its tree twice.
  if (std::find(canvases_.begin(), canvases_.end(), Ref<const Canvas>(&canvas)) == canvases_.end())
    canvases_.emplace_back(&canvas);
}

void UiSystem::CanvasDeactivated(const Canvas& canvas) {
  ForgetLayout();
  std::erase_if(canvases_, [&](const Ref<const Canvas>& c) { return !c || c.Get() == &canvas; });
}

// ---------------------------------------------------------------- helpers

glm::vec2 UiSystem::ScreenSize() const {
  const Screen& s = Screen::Current();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

UiSystem::LayoutKey UiSystem::CurrentLayoutKey() const {
  LayoutKey key{world_.FrameCount(), 0, ScreenSize()};
  for (int layer = 0; layer < layers::kCount; ++layer) key.hierarchyChanges += world_.HierarchyChanges(layer);
  return key;
}

const std::vector<UiNode>& UiSystem::LayOut() const {
  // Right on the early return too: Gui drops the kept layout whenever it sets this flag, so a
  // layout that is still kept was made after that pass.
  layoutStale_ = false;  // every rect is placed as of now
  const LayoutKey key = CurrentLayoutKey();
  // The key catches what nobody reports through ForgetLayout: a new frame, a changed hierarchy or
  // a resized screen.
  if (layoutKept_ && key == layoutKey_) return layout_;
  std::vector<const Canvas*> canvases;
  for (const auto& ref : canvases_)
    if (const Canvas* c = ref.Get()) canvases.push_back(c);
  layout_ = LayOutUi(std::move(canvases), key.screen);
  layoutKey_ = key;
  layoutKept_ = true;
  return layout_;
}

void UiSystem::CollectDrawList() const {
  drawListStale_ = false;
  drawList_.items.clear();
  for (const UiNode& n : LayOut())
    for (const auto& c : n.entity->Components())
      if (auto* g = ComponentCast<Graphic>(c.get()); g && g->IsActiveAndEnabled())
        g->AppendDraw(drawList_, n.rect, n.scale);
}

bool UiSystem::Release(const Pointer& p, int pointer, glm::vec2 px) {
  // The slop grows with the screen's density: at a dpiScale of 2 the pointer may stray 24 pixels.
  const float slop = kTapSlop * Screen::Current().dpiScale;
  const bool still = glm::distance(px, p.downAt) <= slop;
  if (!p.onUi) {
    // A world tap must also come up clear of the UI, which may have appeared under the finger
    // since the press.
    if (still && !WidgetAt(px)) TapWorld(px);
    return false;
  }
  Entity* pressed = p.pressed.Get();
  // The UI took the press, so the release still counts as taken, though nobody is left to hear it.
  if (!pressed) return true;  // gone meanwhile
  // Decided before any notice goes out, so a PointerUp handler that moves the widget or covers it
  // does not cost it the tap.
  const bool tap = WidgetAt(px) == pressed;
  // The world hears its tap before the widget hears the release. Unlike the widget's own tap, this
  // one needs the pointer to have stayed within the slop.
  if (tap && still && PassesTapsToWorld(*pressed)) TapWorld(px);
  SendRelease(p, pointer, px);
  // This inner `still` is the entity, looked up again after the release notices, and hides the
  // distance check above. A widget's tap therefore has no limit on movement: a finger that slid 50
  // pixels and came up on the same widget still taps it. A widget destroyed or deactivated by its
  // release handlers gets no tap.
  if (Entity* still = p.pressed.Get(); tap && still && still->ActiveInHierarchy())
    SendToComponents(*still, &ComponentEvents::Tap);
  ForgetLayout();
  return true;
}

void UiSystem::TapWorld(glm::vec2 px) {
  if (!worldPicker_) return;
  if (Entity* picked = worldPicker_(px)) SendToComponents(*picked, &ComponentEvents::Tap);
  ForgetLayout();
}

bool UiSystem::PassesTapsToWorld(const Entity& widget) {
  // One running handler that passes taps on is enough.
  for (const auto& c : widget.Components())
    if (auto* h = ComponentCast<PointerHandler>(c.get()); h && h->IsActiveAndEnabled() && h->PassesTapsToWorld())
      return true;
  return false;
}

void UiSystem::SendRelease(const Pointer& p, int pointer, glm::vec2 px) {
  // An entity deactivated while held gets no release notice.
  if (Entity* pressed = p.pressed.Get(); pressed && pressed->ActiveInHierarchy()) {
    SendToComponents(*pressed, &ComponentEvents::PointerUp);
    SendToHandlers(p.pressed, &PointerHandler::PointerReleased, pointer, px);
    ForgetLayout();
  }
}

void UiSystem::DragSlider(const Ref<Entity>& pressed, glm::vec2 px) {
  if (Entity* e = pressed.Get(); e && e->ActiveInHierarchy())
    if (Slider* s = e->GetComponent<Slider>()) s->DragTo(px);
}

}  // namespace pc
