#pragma once
// Contact darkening: a soft dark patch on the floor under each thing that stands on it, so
// furniture and pests sit on the floor instead of floating over it. Made on the CPU each frame
// from the frame's opaque draws: a floor is a wide, flat draw; a thing stands on it when the
// bottom of its bounds (all of an entity's draws together) is at the floor's top and its middle
// over the floor. Wide things (walls), flat ones (rugs) and floors themselves get none.
#include "platform/render/RenderFrame.h"
#include "platform/window/Billboards.h"

namespace pc {

struct ContactShadowSettings {
  float floorMinSide = 2.0f;     // a floor is at least this wide both ways...
  float floorMaxHeight = 0.3f;   // ...and at most this thick
  float maxSide = 3.0f;          // things wider than this (walls) get no patch
  float minHeight = 0.1f;        // nor do flat ones (rugs)
  float touch = 0.06f;           // how near the floor's top a thing's bottom must be
  float darkness = 0.4f;         // opacity of black under the middle of a thing
  float lift = 0.01f;            // the patch floats this far over the floor
};

// Appends the patches: a rectangle under the thing's footprint, fading to nothing over a rim
// around it, in vertex colours (black, alpha) on no texture.
void AppendContactShadows(const RenderFrame& frame, SceneGeometry& out, const ContactShadowSettings& settings = {});

}  // namespace pc
