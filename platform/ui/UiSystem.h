#pragma once
// Routes pointers to the UI and collects what the UI draws.
//
// A pointer lands on the topmost element under it that takes the pointer (an active Image or Text
// with raycastTarget, or any button, slider or toggle), canvases with a higher sortOrder first.
// When that element is a button, slider or toggle, or part of one (a label, an icon), the
// widget's entity receives it. Its running components get ComponentEvents::PointerDown on press,
// PointerUp on release (the entity pressed, wherever the pointer is released) and then Tap when
// the release lands on the same entity. A slider follows the pointer that holds it. A pointer
// handler (PointerHandler.h) is a widget too: it hears press, every move and release with the
// finger and its position.
//
// A pointer that lands on no element belongs to the world: releasing it within kTapSlop pixels
// of where it went down is a tap, handed to the world picker; the picked entity's components get
// ComponentEvents::Tap. Each pointer (finger 0, 1, ...) is tracked on its own, so two fingers can
// hold two widgets. Every pointer call answers whether the UI took the pointer; when it did not,
// the window hands it to the look and move controls.
#include <functional>
#include <map>
#include <string_view>

#include "platform/core/System.h"
#include "platform/core/World.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiLayout.h"

namespace pc {

class Canvas;

class UiSystem : public System {
 public:
  static constexpr int kTapPointer = -1;  // Tap's own pointer, so a tap leaves held fingers alone
  static constexpr float kTapSlop = 12.0f;  // pixels a world pointer may move and still tap

  explicit UiSystem(World& world);

  bool PointerDown(glm::vec2 px, int pointer = 0);
  bool PointerMove(glm::vec2 px, int pointer = 0);
  bool PointerUp(glm::vec2 px, int pointer = 0);
  // Press and release at one spot.
  bool Tap(glm::vec2 px, int pointer = kTapPointer);
  void SetWorldPicker(std::function<Entity*(glm::vec2 px)> picker) { worldPicker_ = std::move(picker); }
  // Told of every pointer event ("down", "move", "up") before it is handled: a journal records them.
  using PointerObserver = std::function<void(std::string_view what, glm::vec2 px, int pointer)>;
  void SetPointerObserver(PointerObserver observer) { pointerObserver_ = std::move(observer); }

  // The entity a pointer at `px` would reach now, or nullptr (the world's).
  Entity* WidgetAt(glm::vec2 px);
  // Whether `pointer` is down, and the UI entity it holds (nullptr when it is the world's).
  bool IsDown(int pointer) const { return pointers_.contains(pointer); }
  Entity* PressedBy(int pointer) const;
  // The screen rect of a laid-out UI entity (now), or false when it is on no active canvas.
  // WidgetAt and RectOf answer from the layout kept for the frame (see LayOut): a rect, scale
  // or sort order that code sets directly shows from the next frame, or after Refresh.
  bool RectOf(const Entity& entity, PixelRect& out);

  // What the UI drew in the latest GUI pass. Collecting it costs, so a GUI pass collects it only
  // once it has been read (the window reads it every frame, headless runs never do); the first
  // read after a pass that did not collect it collects it then.
  const UiDrawList& DrawList() const;
  // Lays out anew and collects the draw list now.
  void Refresh();

  // Brings every UiRect's screen rect up to the latest GUI pass, if no layout ran since: a GUI
  // pass lays out only when something reads a rect (UiRect::ScreenRect asks for it).
  void LayOutIfStale() const;

  // Canvases report when they start and stop running, so a layout never searches the scene.
  void CanvasActivated(const Canvas& canvas);
  void CanvasDeactivated(const Canvas& canvas);

  // Collects the draw list if it is read; otherwise leaves the layout to the first rect read.
  void Gui(World&) override;
  void SceneLoaded(World&, const std::string&) override {
    pointers_.clear();
    ForgetLayout();
  }

 private:
  struct Pointer {
    Ref<Entity> pressed;  // the UI entity pressed; unset for a world pointer
    bool onUi = false;
    glm::vec2 downAt{0.0f};
  };
  glm::vec2 ScreenSize() const;
  // The elements as laid out now. Pointers and rect queries come in bursts (a tap lays out on
  // press and on release): a layout is kept for the rest of the frame, until the GUI pass, a
  // notice this system sends (its hooks may change the UI), a canvas starting or stopping, a
  // component starting or stopping or an entity changing parent anywhere, or a new screen size.
  const std::vector<UiNode>& LayOut() const;
  // What a kept layout was made for.
  struct LayoutKey {
    uint64_t frame = 0;
    uint64_t hierarchyChanges = 0;
    glm::vec2 screen{0.0f};
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey CurrentLayoutKey() const;
  void ForgetLayout() const { layoutKept_ = false; }
  void CollectDrawList() const;
  // Ends a pointer: release notices, then the tap when `px` lands where it was pressed.
  bool Release(const Pointer& p, int pointer, glm::vec2 px);
  void SendRelease(const Pointer& p, int pointer, glm::vec2 px);
  void TapWorld(glm::vec2 px);  // the thing under the pixel hears a tap
  static bool PassesTapsToWorld(const Entity& widget);
  void DragSlider(const Ref<Entity>& pressed, glm::vec2 px);

  World& world_;
  std::map<int, Pointer> pointers_;
  PointerObserver pointerObserver_;
  std::function<Entity*(glm::vec2)> worldPicker_;
  std::vector<Ref<const Canvas>> canvases_;  // the running ones, in no order
  mutable UiDrawList drawList_;
  mutable bool drawListStale_ = false;  // a GUI pass ran without collecting it
  mutable bool drawListRead_ = false;
  mutable bool layoutStale_ = false;  // a GUI pass ran without laying out
  mutable std::vector<UiNode> layout_;  // the kept layout, while layoutKept_
  mutable LayoutKey layoutKey_;
  mutable bool layoutKept_ = false;
};

}  // namespace pc
