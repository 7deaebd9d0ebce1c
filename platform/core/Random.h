#pragma once
// The game's one shared random generator. `--seed N` makes a run repeatable.
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace pc {

class Random {
 public:
  static Random& Shared();
  void Seed(uint32_t seed) { engine_.seed(seed); }

  // Uniform in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform integer in [min, max): the upper end is excluded. Returns min when the range is empty.
  int Range(int min, int max);
  // Uniform point inside the ball of radius 1.
  glm::vec3 InsideUnitSphere();
  // Opaque colour with hue, saturation and value each uniform in its range (all 0..1).
  glm::vec4 ColorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax);

 private:
  std::mt19937 engine_{0x5eed};
};

glm::vec3 HsvToRgb(float h, float s, float v);

}  // namespace pc
