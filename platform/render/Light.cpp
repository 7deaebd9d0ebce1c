/*
 * Describes lights and ambient colour for reflection, and combines a light's fields with its
 * entity's position and forward into one LightDraw.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderChecks.h"
#include "platform/render/SceneWalk.h"

namespace pc {

void Light::Describe(TypeBuilder<Light>& t) {
  t.Enum("kind", &Light::kind, {"directional", "point"})
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity, checks::NotNegative)
      .Field("range", &Light::range, checks::NotNegative);
}

LightDraw Light::Draw() const {
  const Transform& t = GetTransform();
  // Filled by position, so this order must follow LightDraw's.
  return {kind, t.Position(), t.Forward(), color, intensity, range};
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Field("ambientColor", &RenderSettings::ambientColor);
}

Color RenderSettings::Ambient(World& world) {
  // The test accepts any instance, so with several running the first one found wins.
  const auto* settings = FirstRunning<RenderSettings>(world, [](const RenderSettings&) { return true; });
  return settings ? settings->ambientColor : kDefaultAmbient;
}

}  // namespace pc
