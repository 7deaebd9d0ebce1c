#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/core/World.h"

namespace pc {

namespace {

// Low levels draw fewer pixels, no multisampling and no shadows, and see less far; the high ones
// add multisampled edges, shadows of the main lights and a denser mist.
constexpr std::array<QualitySettings, World::kQualityLevelCount> kLevels{{
    {0, 0.5f, 0, 0, 0.3f, 12.0f},
    {1, 0.75f, 0, 0, 0.6f, 18.0f},
    {2, 1.0f, 0, 0, 1.0f, 30.0f},
    {3, 1.0f, 2, 512, 1.0f, 45.0f},
    {4, 1.0f, 4, 1024, 1.5f, 70.0f},
    {5, 1.0f, 8, 2048, 2.0f, 100.0f},
}};

}  // namespace

const QualitySettings& QualitySettings::ForLevel(int level) {
  return kLevels[static_cast<size_t>(std::clamp(level, 0, World::kQualityLevelCount - 1))];
}

const QualitySettings& QualitySettings::Of(const World& world) { return ForLevel(world.QualityLevel()); }

std::string QualitySettings::Describe() const {
  const std::string shadows = Shadows() ? fmt::format("{}px", shadowMapSize) : "off";
  return fmt::format("quality {} ({}) scale {:g} msaa {} shadows {} particles {:g} distance {:g}", level,
                     World::QualityName(level), renderScale, msaaSamples, shadows, particleShare, drawDistance);
}

}  // namespace pc
