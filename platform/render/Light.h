#pragma once
// Scene lighting: lights, and the scene's ambient colour (one RenderSettings per scene):
//   {"type": "Light", "kind": "point", "color": "#ffe0b0", "intensity": 1.5, "range": 6}
//   {"type": "RenderSettings", "ambientColor": "#404850"}
// A directional light shines along its entity's forward (-Z).
#include "platform/core/Reflection.h"
#include "platform/render/RenderFrame.h"

namespace pc {

class Light : public Component {
 public:
  static void Describe(TypeBuilder<Light>& t);

  LightKind kind = LightKind::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;

  LightDraw Draw() const;
};

class RenderSettings : public Component {
 public:
  static constexpr Color kDefaultAmbient{0.2f, 0.2f, 0.2f, 1.0f};
  static void Describe(TypeBuilder<RenderSettings>& t);
  // The ambient colour of the running RenderSettings, or kDefaultAmbient when there is none.
  static Color Ambient(World& world);

  Color ambientColor = kDefaultAmbient;
};

}  // namespace pc
