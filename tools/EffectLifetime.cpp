/*
 * Schedules one delayed call at start that destroys the whole entity, not just this component.
 */
#include "tools/EffectLifetime.h"

#include "platform/core/World.h"

void EffectLifetime::Describe(pc::TypeBuilder<EffectLifetime>& t) { t.Field("lifetime", &EffectLifetime::lifetime); }

void EffectLifetime::OnStart() {
  CallAfter(lifetime, [this] { GetWorld().Destroy(GetEntity()); });
}
