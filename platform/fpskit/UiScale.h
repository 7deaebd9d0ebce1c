#pragma once
// Screen pixels per reference pixel for a UI entity now, so touch controls measure drags in the
// canvas's own units and feel the same at any resolution. 1 when it is on no active canvas.
namespace pc {
class Entity;
float ScreenPixelsPerReferencePixel(const Entity& entity);
}  // namespace pc
