/*
 * Registers the button's hooks and its Click operation for reflection; Click fires onClick only
 * while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace pc {

void Button::Describe(TypeBuilder<Button>& t) {
  t.Inherit<Selectable>()
      .Field("onClick", &Button::onClick)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerUp", &Button::onPointerUp)
      .Op("Click", &Button::Click);
}

void Button::Click() {
  if (IsInteractable()) onClick.Fire();
}

}  // namespace pc
