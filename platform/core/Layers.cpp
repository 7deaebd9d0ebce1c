/*
 * Converts between layer numbers and names with a fixed table whose positions are the layer
 * numbers, falling back to "Layer<n>".
 */
#include "platform/core/Layers.h"

#include <array>

namespace pc::layers {

namespace {
// Named layers of the game; the rest are "Layer<n>".
constexpr std::array<std::string_view, 12> kNames = {
    "Default", "TransparentFX", "IgnoreRaycast", "Player", "Water", "UI",
    "Wall", "Floor", "Furniture", "Pest", "Tool", "Interactable"};
}  // namespace

int Find(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  if (name.starts_with("Layer")) {
    int n = 0;
    for (char c : name.substr(5)) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
      // Checked after each digit, so n cannot overflow: "Layer32" goes from 3 to 32 and gives -1.
      if (n >= kCount) return -1;
    }
    // A bare "Layer" without digits is not a layer.
    return name.size() > 5 ? n : -1;
  }
  return -1;
}

std::string Name(int layer) {
  if (layer >= 0 && static_cast<size_t>(layer) < kNames.size()) return std::string(kNames[layer]);
  return "Layer" + std::to_string(layer);
}

}  // namespace pc::layers
