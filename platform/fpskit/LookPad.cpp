/*
 * Sums one finger's drag into delta_ until the frame's readers have seen it. A press only records
 * where the drag starts, and each move adds the stretch since last_.
 */
#include "platform/fpskit/LookPad.h"

#include "platform/fpskit/UiScale.h"

namespace pc {

void LookPad::Describe(TypeBuilder<LookPad>& t) { t.Private("delta", &LookPad::delta_); }

// ---------------------------------------------------------------- run points

void LookPad::OnDeactivate() {
  finger_.reset();
  delta_ = glm::vec2(0.0f);
}

// ---------------------------------------------------------------- public operations

void LookPad::PointerPressed(int pointer, glm::vec2 px) {
  if (finger_) return;
  finger_ = pointer;
  last_ = px;
}

void LookPad::PointerMoved(int pointer, glm::vec2 px) {
  if (finger_ != pointer) return;
  // Added rather than assigned, since several moves can arrive in one frame. At a scale of 2, a
  // move of 30 screen pixels adds 15.
  delta_ += (px - last_) / ScreenPixelsPerReferencePixel(GetEntity());
  last_ = px;
}

void LookPad::PointerReleased(int pointer, glm::vec2 px) {
  if (finger_ != pointer) return;
  PointerMoved(pointer, px);  // the last stretch still turns
  // delta_ is kept, so a drag that ends this frame can still be read.
  finger_.reset();
}

}  // namespace pc
