#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/core/World.h"

namespace pc {

namespace {

// Low levels draw fewer pixels with fewer lights each, no multisampling and no shadows, and see
// less far; the high ones add multisampled edges, shadows of the main lights and a denser mist.
// Up to the medium level only a draw's nearest light is worked out at every pixel: the farther
// ones change slowly across a surface and are lit at its vertices (big meshes are cut finely
// enough for that, see MeshCells.h); on flat parts (walls, floors), where a lamp's light changes
// smoothly too, even the nearest. From the high levels on, all are shadowed, so per pixel.
// Up to the medium level the sun gives no glossy highlight either: it shows little but on the
// tool in hand, and it costs every lit pixel.
// The low and medium levels draw the scene at fewer pixels, down to their least scale, when
// frames take longer than a 60th of a second; the high ones keep their picture whatever it costs.
// Their least is half the window: each scene pixel then covers a block of 2x2, copied without
// blending neighbours, which costs software GL about 60 % of the blended scaling in between.
constexpr std::array<QualitySettings, World::kQualityLevelCount> kLevels{{
    {.level = 0, .renderScale = 0.5f, .particleShare = 0.3f, .drawDistance = 12.0f, .lightsPerDraw = 1, .pixelLights = 1, .flatLitPerVertex = true, .sunHighlight = false},
    {.level = 1, .renderScale = 0.75f, .minRenderScale = 0.5f, .particleShare = 0.6f, .drawDistance = 18.0f, .lightsPerDraw = 2, .pixelLights = 1, .flatLitPerVertex = true, .sunHighlight = false},
    {.level = 2, .minRenderScale = 0.5f, .drawDistance = 30.0f, .pixelLights = 1, .flatLitPerVertex = true, .sunHighlight = false},
    {.level = 3, .shadowMapSize = 512, .drawDistance = 45.0f},
    {.level = 4, .msaaSamples = 2, .shadowMapSize = 1024, .particleShare = 1.5f, .drawDistance = 70.0f},
    {.level = 5, .msaaSamples = 4, .shadowMapSize = 2048, .particleShare = 2.0f, .drawDistance = 100.0f},
}};

}  // namespace

const QualitySettings& QualitySettings::ForLevel(int level) {
  return kLevels[static_cast<size_t>(std::clamp(level, 0, World::kQualityLevelCount - 1))];
}

const QualitySettings& QualitySettings::Of(const World& world) { return ForLevel(world.QualityLevel()); }

std::string QualitySettings::Describe() const {
  const std::string shadows = Shadows() ? fmt::format("{}px", shadowMapSize) : "off";
  const std::string scale =
      ScalesWithFrameTime() ? fmt::format("{:g}-{:g}", minRenderScale, renderScale) : fmt::format("{:g}", renderScale);
  return fmt::format(
      "quality {} ({}) scale {} msaa {} shadows {} particles {:g} distance {:g} lights {} per pixel {} highlight {}", level,
      World::QualityName(level), scale, msaaSamples, shadows, particleShare, drawDistance, lightsPerDraw, pixelLights,
      sunHighlight ? "on" : "off");
}

}  // namespace pc
