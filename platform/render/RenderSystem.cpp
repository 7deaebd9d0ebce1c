/*
 * Gathers what a world shows into a RenderFrame and hands it to the drawer if one is set. Collect
 * finds the camera first, because its position decides what lies within the draw distance, then
 * walks the running components and finally sorts the meshes. Render collects at once when there is
 * a drawer; otherwise it only marks the frame stale, and LastFrame collects on demand. Both share
 * last_ and stale_, so a frame is collected at most once per Render through this path.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneWalk.h"

namespace pc {

namespace {

CameraDraw CameraOf(World& world, float aspect) {
  CameraDraw out;
  out.aspect = aspect;
  const Camera* camera = Camera::Main(world);
  // Without a camera the position stays at the world origin, and Collect measures the draw
  // distance from there.
  if (!camera) return out;
  out.present = true;
  out.view = camera->ViewMatrix();
  out.projection = camera->ProjectionMatrix(aspect);
  out.position = camera->GetTransform().Position();
  out.forward = camera->GetTransform().Forward();
  out.clearColor = camera->clearColor;
  out.entity = &camera->GetEntity();
  return out;
}

// Opaque draws keep scene order; blended ones go after them, farthest first, so they blend over
// what is behind them.
void SortForBlending(std::vector<MeshDraw>& draws, glm::vec3 eye) {
  // Each draw must have a material by now, as it is dereferenced here.
  const auto firstBlended = std::stable_partition(draws.begin(), draws.end(), [](const MeshDraw& d) {
    return !d.material->Blends();
  });
  auto distance = [eye](const MeshDraw& d) {
    // Squared distance gives the same order and saves the square root.
    const glm::vec3 v = d.bounds.Center() - eye;
    return glm::dot(v, v);
  };
  // Stable, so blended draws at equal distance keep their scene order from frame to frame.
  std::stable_sort(firstBlended, draws.end(),
                   [&](const MeshDraw& a, const MeshDraw& b) { return distance(a) > distance(b); });
}

// How far `bounds` is from `eye` at its nearest point (0 inside it).
float DistanceTo(const Bounds& bounds, glm::vec3 eye) {
  // Clamping the eye into the box gives the box's nearest point: for a box from x = 2 to 4 and an
  // eye at x = 0 level with it, the distance is 2. Empty bounds count as 0, so their draws are
  // kept.
  return bounds.IsEmpty() ? 0.0f : glm::distance(glm::clamp(eye, bounds.min, bounds.max), eye);
}

// Drops the draws from `first` on that lie wholly beyond the draw distance; true when any stays.
bool KeepNear(std::vector<MeshDraw>& draws, size_t first, glm::vec3 eye, float distance) {
  const auto beyond = [&](const MeshDraw& d) { return DistanceTo(d.bounds, eye) > distance; };
  // Draws before `first` came from earlier renderers and have been judged already.
  draws.erase(std::remove_if(draws.begin() + static_cast<std::ptrdiff_t>(first), draws.end(), beyond), draws.end());
  return draws.size() > first;
}

// Judges a particle by its centre alone; its size is not counted.
void KeepNear(ParticleDraw& draw, glm::vec3 eye, float distance) {
  std::erase_if(draw.particles, [&](const ParticleVertex& p) { return glm::distance(p.position, eye) > distance; });
}

}  // namespace

RenderFrame RenderSystem::Collect(World& world, float aspect) {
  // Zero, negative or NaN means the caller gave no usable aspect, so the screen's is taken, or 1
  // if it has no height.
  if (!(aspect > 0.0f)) {
    const Screen& screen = Screen::Current();
    aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
  }
  RenderFrame frame;
  frame.camera = CameraOf(world, aspect);
  frame.quality = QualitySettings::Of(world);
  frame.ambient = RenderSettings::Ambient(world);
  const glm::vec3 eye = frame.camera.position;
  const float reach = frame.quality.drawDistance;
  WalkRunning<Component>(world, [&](const Component& c) {
    if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
      const size_t first = frame.meshes.size();
      // A renderer counts only if at least one of its draws survives the distance test.
      if (r->AppendDraws(frame.meshes) > 0 && KeepNear(frame.meshes, first, eye, reach)) ++frame.renderers;
    } else if (const auto* p = dynamic_cast<const ParticleSystem*>(&c)) {
      const size_t first = frame.particles.size();
      p->AppendDraw(frame.particles);
      if (frame.particles.size() > first) {
        KeepNear(frame.particles.back(), eye, reach);
        // A system whose particles are all too far away leaves no empty draw behind.
        if (frame.particles.back().particles.empty()) frame.particles.pop_back();
      }
    } else if (const auto* l = dynamic_cast<const LineRenderer*>(&c)) {
      // Lines, and the lights below, are added without a distance test.
      l->AppendDraw(frame.lines);
    } else if (const auto* light = dynamic_cast<const Light*>(&c)) {
      frame.lights.push_back(light->Draw());
    }
    return true;
  });
  // Has to wait until the walk is over: sorting earlier would break the `first` positions that
  // mark each renderer's own draws.
  SortForBlending(frame.meshes, frame.camera.position);
  return frame;
}

void RenderSystem::Render(World& world) {
  // Kept for LastFrame, which may collect long after this call, so the world must still exist
  // then.
  world_ = &world;
  ++frames_;
  stale_ = true;
  if (!drawer_) return;
  last_ = Collect(world);
  stale_ = false;
  drawer_(last_);
}

const RenderFrame& RenderSystem::LastFrame() const {
  // A late collection shows the world as it is when asked, not as it was at Render; further calls
  // return that same frame until the next Render. Before the first Render there is no world and
  // the default frame is returned.
  if (stale_ && world_) {
    last_ = Collect(*world_);
    stale_ = false;
  }
  return last_;
}

}  // namespace pc
