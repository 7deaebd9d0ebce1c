#pragma once
// A UI component that follows the pointers pressing it, each with its finger id and position
// (on-screen joysticks, look pads). Its entity counts as a widget: it takes the pointer on its
// rect without a graphic, and a press on a child graphic (a knob) reaches it. The UI system
// calls these on its running handlers; a handler that is deactivated while held gets no release.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace pc {

class PointerHandler : public Component {
 public:
  // Screen pixels, origin top-left, y down.
  virtual void PointerPressed(int pointer, glm::vec2 px) = 0;
  virtual void PointerMoved(int pointer, glm::vec2 px) = 0;
  virtual void PointerReleased(int pointer, glm::vec2 px) = 0;
  // A surface laid over the world (a look pad) lets a tap that did not drag reach what is
  // under it, so a door or a key there can still be tapped.
  virtual bool PassesTapsToWorld() const { return false; }

 protected:
  PointerHandler() = default;
};

}  // namespace pc
