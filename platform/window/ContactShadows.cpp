#include "platform/window/ContactShadows.h"

#include <algorithm>
#include <map>
#include <optional>

namespace pc {

namespace {

bool IsFloor(const Bounds& b, const ContactShadowSettings& s) {
  const glm::vec3 size = b.Size();
  return size.x >= s.floorMinSide && size.z >= s.floorMinSide && size.y <= s.floorMaxHeight;
}

// The top of the floor `b` stands on, if any: of those near its bottom, the highest, so that
// under a table on a rug the patch lies on the rug rather than under it.
std::optional<float> FloorUnder(const Bounds& b, const std::vector<Bounds>& floors, const ContactShadowSettings& s) {
  const glm::vec3 c = b.Center();
  std::optional<float> top;
  for (const Bounds& f : floors)
    if (c.x >= f.min.x && c.x <= f.max.x && c.z >= f.min.z && c.z <= f.max.z && std::abs(b.min.y - f.max.y) <= s.touch)
      top = std::max(top.value_or(f.max.y), f.max.y);
  return top;
}

void AppendPatch(const Bounds& b, float y, SceneGeometry& out, const ContactShadowSettings& s) {
  const glm::vec2 lo{b.min.x, b.min.z}, hi{b.max.x, b.max.z};
  const glm::vec2 size = hi - lo;
  // The rim grows with the thing: a chair's patch fades over a few centimetres, a bed's over more.
  const float rim = 0.05f + 0.2f * std::min(size.x, size.y);
  const glm::vec2 inset = glm::min(size * 0.25f, glm::vec2(rim * 0.5f));
  const glm::vec2 inner[2] = {lo + inset, hi - inset};
  const glm::vec2 outer[2] = {lo - rim, hi + rim};
  const auto first = static_cast<uint32_t>(out.vertices.size());
  const Color dark{0.0f, 0.0f, 0.0f, s.darkness}, clear{0.0f, 0.0f, 0.0f, 0.0f};
  // Corners counter-clockwise seen from above: inner 0..3, outer 4..7.
  const int corner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const auto* ring : {inner, outer})
    for (const auto& k : corner)
      out.vertices.push_back({{ring[k[0]].x, y + s.lift, ring[k[1]].y}, {0, 1, 0}, {0, 0}, ring == inner ? dark : clear});
  const uint32_t quads[5][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
  for (const auto& q : quads)
    for (const uint32_t i : {q[0], q[1], q[2], q[0], q[2], q[3]}) out.indices.push_back(first + i);
}

}  // namespace

void AppendContactShadows(const RenderFrame& frame, SceneGeometry& out, const ContactShadowSettings& s) {
  std::vector<Bounds> floors;
  std::map<const Entity*, Bounds> things;  // each entity's draws together, in a stable order
  std::vector<const Entity*> order;
  for (const MeshDraw& d : frame.meshes) {
    if ((d.material && d.material->Blends()) || d.bounds.IsEmpty()) continue;
    if (IsFloor(d.bounds, s)) {
      floors.push_back(d.bounds);
      continue;
    }
    const Entity* e = d.entity.Get();
    if (!e) continue;
    auto [it, added] = things.try_emplace(e);
    if (added) order.push_back(e);
    it->second.Encapsulate(d.bounds);
  }
  for (const Entity* e : order) {
    const Bounds& b = things[e];
    const glm::vec3 size = b.Size();
    if (std::max(size.x, size.z) > s.maxSide || size.y < s.minHeight || IsFloor(b, s)) continue;
    if (const auto y = FloorUnder(b, floors, s)) AppendPatch(b, *y, out, s);
  }
}

}  // namespace pc
