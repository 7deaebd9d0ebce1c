/*
 * Registers the colour, pointer flag and private state tint for reflection.
 */
#include "platform/ui/Graphic.h"

namespace pc {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget).Private("stateTint", &Graphic::stateTint_);
}

}  // namespace pc
