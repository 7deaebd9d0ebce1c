#pragma once
// A polyline with colour and width running from start to end values along its points:
//   {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 1, 0]], "useWorldSpace": false,
//    "startColor": "#ffffff", "endColor": "#ffffff00", "startWidth": 0.02, "endWidth": 0}
// Points are in world space, or in the entity's space when useWorldSpace is false.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"

namespace pc {

class LineRenderer : public Component {
 public:
  static constexpr int32_t kMaxPoints = 65536;
  static void Describe(TypeBuilder<LineRenderer>& t);

  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  std::shared_ptr<const Material> material;  // none: Material::DefaultSprites()

  int32_t PositionCount() const { return static_cast<int32_t>(positions.size()); }
  // Grows (with points at the origin) or shrinks the polyline, to at most kMaxPoints; a negative
  // count empties it.
  void SetPositionCount(int32_t count);
  void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
  // Out-of-range indices are ignored (set) or read as the origin (get), with a warning.
  void SetPosition(int32_t index, glm::vec3 point);
  glm::vec3 GetPosition(int32_t index) const;

  // Colour and width at `t` along the line, 0 at the first point and 1 at the last (clamped).
  Color ColorAt(float t) const;
  float WidthAt(float t) const;
  // Where point `index` lies along the line for ColorAt and WidthAt: index / (count - 1).
  float PointFraction(size_t index) const;
  std::vector<glm::vec3> WorldPositions() const;
  // Appends this line's draw (nothing with fewer than two points).
  void AppendDraw(std::vector<LineDraw>& out) const;

 private:
  bool CheckIndex(int32_t index, const char* what) const;
};

}  // namespace pc
