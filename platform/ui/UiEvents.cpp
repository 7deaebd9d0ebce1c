/*
 * Delivers a notice in two steps, refs first and calls second, so a handler may add, remove or
 * disable components while the notices go out.
 */
#include "platform/ui/UiEvents.h"

#include <vector>

namespace pc {

void SendToComponents(Entity& entity, ComponentNotice notice) {
  std::vector<Ref<Component>> running;
  for (const auto& c : entity.Components())
    if (c->IsActiveAndEnabled()) running.emplace_back(c.get());
  for (const auto& ref : running)
    if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) notice(*c);
}

}  // namespace pc
