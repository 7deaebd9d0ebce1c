/*
 * Sets the offset afresh from the clock each frame instead of adding to it, so frame rate does not
 * change the speed.
 */
#include "world/UVscroll.h"

#include "platform/core/World.h"

void UVscroll::Describe(pc::TypeBuilder<UVscroll>& t) {
  t.Field("materialId", &UVscroll::materialId)
      .Field("scrollSpeedX", &UVscroll::scrollSpeedX)
      .Field("scrollSpeedY", &UVscroll::scrollSpeedY)
      .Private("rend", &UVscroll::rend);
}

void UVscroll::OnFrame() {
  pc::MeshRenderer* r = rend.Get();
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (!r || materialId < 0 || static_cast<size_t>(materialId) >= r->SharedMaterials().size()) return;
  const float t = static_cast<float>(GetWorld().Clock());
  // A clock of 3 at speed 0.5 gives an offset of 1.5.
  r->MaterialInstance(static_cast<size_t>(materialId)).SetTextureOffset(pc::Material::kMainTex, {t * scrollSpeedX, t * scrollSpeedY});
}
