#pragma once
// What each graphics quality level (World::QualityLevel, 0..kQualityLevelCount-1) makes the
// renderer do. The render system puts the active level's settings into every frame it collects
// (headless too, so tests and the console see them); particle systems scale their emission by
// the level's particle share; the window's renderer reads the rest.
#include <string>

namespace pc {

class World;

struct QualitySettings {
  int level = 2;
  float renderScale = 1.0f;      // of the window's pixels the 3D scene is drawn at, then scaled up
  float minRenderScale = 0.0f;   // the least it goes down to when frames run late (see
                                 // DynamicResolution); 0: it stays at renderScale
  int msaaSamples = 0;           // multisampling of the 3D scene; 0: none
  int shadowMapSize = 0;         // pixels per side of each main light's shadow map; 0: no shadows
  float particleShare = 1.0f;    // of the authored particle emission (rate and maximum)
  float drawDistance = 30.0f;    // metres: meshes and particles farther away are not drawn
  int lightsPerDraw = 4;         // point lights that shade one draw, nearest first
  int pixelLights = 4;           // of those, how many are worked out at every pixel; the rest
                                 // only at the draw's vertices, far cheaper in software GL
  bool flatLitPerVertex = false;  // walls, floors and other flat parts take all their point
                                 // lights at their vertices (they are cut finely enough)
  bool sunHighlight = true;      // the sun's small glossy highlight on lit surfaces; it is
                                 // worked out at every lit pixel, so the low levels leave it out

  bool Shadows() const { return shadowMapSize > 0; }
  bool ScalesWithFrameTime() const { return minRenderScale > 0.0f && minRenderScale < renderScale; }
  // The settings of `level` (clamped to the levels there are).
  static const QualitySettings& ForLevel(int level);
  static const QualitySettings& Of(const World& world);
  // "quality 2 (Medium) scale 0.5-1 msaa 0 shadows off particles 1 distance 30 lights 4 per pixel 1
  // highlight off"
  std::string Describe() const;
};

}  // namespace pc
