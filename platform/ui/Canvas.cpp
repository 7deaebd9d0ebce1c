/*
 * Registers a canvas's settings, tells the UiSystem when the canvas becomes active or inactive,
 * and computes the scale from its reference resolution to a screen.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiChecks.h"
#include "platform/ui/UiSystem.h"

namespace pc {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution,
          [](glm::vec2 v) { return v.x > 0 && v.y > 0 ? std::string() : "referenceResolution must be above 0"; })
      .Field("match", &Canvas::match, ui_checks::InUnitRange("match"))
      .Field("sortOrder", &Canvas::sortOrder);
}

// ---------------------------------------------------------------- run points

void Canvas::OnActivate() {
  // A world may have no UiSystem; the canvas then activates unannounced.
  if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->CanvasActivated(*this);
}

void Canvas::OnDeactivate() {
  if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->CanvasDeactivated(*this);
}

// ---------------------------------------------------------------- public operations

float Canvas::ScaleFor(glm::vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // Blends in log space, so doubling and halving cancel out. For 1600x600 against 800x600 with
  // match 0.5: 1 and 0 give 0.5, so the scale is about 1.41.
  return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace pc
