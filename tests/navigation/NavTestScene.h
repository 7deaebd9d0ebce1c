#pragma once
// Shared by the navigation tests and benchmark: boxes as static geometry, a box component for
// scenes, and a four-room house with furniture.
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace pc::test {

// A box of `size` centred on the origin of `placement`, wound counter-clockwise seen from outside.
inline void AppendBox(TriangleSoup& out, const glm::mat4& placement, glm::vec3 size) {
  const glm::vec3 half = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (const float side : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      glm::vec3 quad[4];
      const float us[4] = {-1, 1, 1, -1};
      const float vs[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        glm::vec3 p(0.0f);
        p[axis] = side * half[axis];
        p[u] = us[k] * half[u];
        p[v] = vs[k] * half[v];
        quad[k] = p;
      }
      glm::vec3 normal(0.0f);
      normal[axis] = side;
      const bool outward = glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), normal) > 0;
      const int base = static_cast<int>(out.vertices.size());
      for (const glm::vec3& p : quad) out.vertices.push_back(glm::vec3(placement * glm::vec4(p, 1.0f)));
      const int order[6] = {0, 1, 2, 0, 2, 3};
      const int flipped[6] = {0, 2, 1, 0, 3, 2};
      for (int k = 0; k < 6; ++k) out.indices.push_back(base + (outward ? order : flipped)[k]);
    }
}

// Static geometry for test scenes: a box of `size` on the entity's transform.
class NavTestBox : public Component, public StaticGeometry {
 public:
  static void Describe(TypeBuilder<NavTestBox>& t) {
    t.Field("size", &NavTestBox::size).Field("isStatic", &NavTestBox::isStatic);
  }
  bool IsStaticSolid() const override { return isStatic; }
  void AppendTriangles(TriangleSoup& out) const override { AppendBox(out, GetTransform().WorldMatrix(), size); }

  glm::vec3 size{1.0f};
  bool isStatic = true;
};

inline void RegisterNavTestTypes() {
  static const bool done = [] {
    TypeRegistry::Instance().Register<NavTestBox>("NavTestBox");
    return true;
  }();
  (void)done;
}

struct Box {
  glm::vec3 center;
  glm::vec3 size;
};

// 16 x 16 m, four 8 x 8 m rooms joined by 1.6 m doors, five pieces of furniture in each room.
inline std::vector<Box> HouseBoxes() {
  constexpr float kHeight = 2.5f;
  constexpr float kThick = 0.2f;
  std::vector<Box> boxes = {{{0, -0.1f, 0}, {16.4f, 0.2f, 16.4f}}};
  for (const float s : {-8.0f, 8.0f}) {
    boxes.push_back({{s, kHeight / 2, 0}, {kThick, kHeight, 16.4f}});
    boxes.push_back({{0, kHeight / 2, s}, {16.4f, kHeight, kThick}});
  }
  // Inner walls on x = 0 and z = 0, each with a door in the middle of every room side.
  const float spans[][2] = {{-8.0f, -4.8f}, {-3.2f, 3.2f}, {4.8f, 8.0f}};
  for (const auto& span : spans) {
    const float mid = (span[0] + span[1]) / 2;
    const float len = span[1] - span[0];
    boxes.push_back({{0, kHeight / 2, mid}, {kThick, kHeight, len}});
    boxes.push_back({{mid, kHeight / 2, 0}, {len, kHeight, kThick}});
  }
  for (const float qx : {-1.0f, 1.0f})
    for (const float qz : {-1.0f, 1.0f}) {
      const glm::vec3 c(4 * qx, 0, 4 * qz);
      boxes.push_back({c + glm::vec3(0, 0.4f, 0), {1.6f, 0.8f, 0.9f}});               // table
      boxes.push_back({c + glm::vec3(-1.2f, 0.45f, 0), {0.5f, 0.9f, 0.5f}});          // chair
      boxes.push_back({c + glm::vec3(1.2f, 0.45f, 0), {0.5f, 0.9f, 0.5f}});           // chair
      boxes.push_back({c + glm::vec3(2.2f * qx, 0.25f, 2.2f * qz), {1.6f, 0.5f, 2.0f}});  // bed
      boxes.push_back({c + glm::vec3(2.8f * qx, 1.0f, -2.4f * qz), {0.6f, 2.0f, 1.2f}});  // wardrobe
    }
  return boxes;
}

inline TriangleSoup BoxesToTriangles(const std::vector<Box>& boxes) {
  TriangleSoup soup;
  for (const Box& b : boxes) AppendBox(soup, glm::translate(glm::mat4(1.0f), b.center), b.size);
  return soup;
}

}  // namespace pc::test
