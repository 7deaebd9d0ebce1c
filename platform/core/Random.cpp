/*
 * Turns one engine's output into floats, integers, points and colours; every draw advances that
 * engine, so the order of calls matters as much as the seed.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace pc {

Random& Random::Shared() {
  static Random shared;
  return shared;
}

float Random::Range(float min, float max) {
  // 2^24 + 1 equally likely steps, so both ends can come up.
  constexpr uint32_t kSteps = 1u << 24;
  const uint32_t u = std::uniform_int_distribution<uint32_t>(0, kSteps)(engine_);
  const float t = static_cast<float>(u) / static_cast<float>(kSteps);
  // At t = 1 max is returned directly, since rounding in the formula could miss it.
  return t >= 1.0f ? max : min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

glm::vec3 Random::InsideUnitSphere() {
  // Redraws points from the enclosing cube until one lands in the ball, so the number of draws
  // varies per call.
  for (;;) {
    const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec4 Random::ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax) {
  const float h = Range(hueMin, hueMax);
  const float s = Range(satMin, satMax);
  const float v = Range(valMin, valMax);
  return glm::vec4(HsvToRgb(h, s, v), 1.0f);
}

glm::vec3 HsvToRgb(float h, float s, float v) {
  // Keeps only the fraction, so hues 1.25 and -0.75 both become 0.25. With s = v = 1 that gives hp
  // = 1.5, x = 0.5 and colour (0.5, 1, 0).
  h = h - std::floor(h);
  const float c = v * s;
  const float hp = h * 6.0f;
  const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  glm::vec3 rgb;
  switch (static_cast<int>(hp) % 6) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
  }
  return rgb + (v - c);
}

}  // namespace pc
