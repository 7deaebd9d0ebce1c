#pragma once
// The 32 layers an entity can be on, by name. Ray casts take a mask of them; objects on
// "IgnoreRaycast" are never hit by a ray.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

struct LayerMask {
  uint32_t bits = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask All() { return {0xFFFFFFFFu}; }
  static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
};

namespace layers {
constexpr int kCount = 32;
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
// Index of a named layer, or -1.
int Find(std::string_view name);
std::string Name(int layer);
// Every layer but the one that ray casts ignore.
inline LayerMask RaycastDefault() { return {~(1u << kIgnoreRaycast)}; }
}  // namespace layers

}  // namespace pc
