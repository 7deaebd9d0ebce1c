/*
 * Binds the asset's public members to the names its data uses, such as "speed" or "idleClip"; a
 * name changed here must change there too.
 */
#include "pests/PestBehaviorData.h"

void PestBehaviorData::Describe(pc::TypeBuilder<PestBehaviorData>& t) {
  t.Field("speed", &PestBehaviorData::speed)
      .Field("roamRadius", &PestBehaviorData::roamRadius)
      .Field("moveTime", &PestBehaviorData::moveTime)
      .Field("idleTime", &PestBehaviorData::idleTime)
      .Field("idleClip", &PestBehaviorData::idleClip)
      .Field("moveClip", &PestBehaviorData::moveClip)
      .Field("deathClip", &PestBehaviorData::deathClip);
}
