#pragma once
// Hands a pointer notice (ComponentEvents::Tap, PointerDown, PointerUp) to the running
// components of one entity.
#include "platform/core/Entity.h"

namespace pc {

using ComponentNotice = void (*)(Component&);

// Components that a handler adds meanwhile get nothing; those it removes are skipped.
void SendToComponents(Entity& entity, ComponentNotice notice);

}  // namespace pc
