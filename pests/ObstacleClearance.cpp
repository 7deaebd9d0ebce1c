#include "pests/ObstacleClearance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace {

// How far a flier may go from where it gathered the bounds near it before it gathers them again.
constexpr float kNearMargin = 1.0f;

// A collider counts when its entity or one above it is on a layer of the mask: a collider that is
// part of a body above it is hit as the body's.
bool OnMask(const pc::Entity& e, pc::LayerMask mask) {
  for (const pc::Entity* at = &e; at; at = at->Parent())
    if (mask.Contains(at->Layer())) return true;
  return false;
}

uint64_t AllChanges(const pc::World& world) {
  uint64_t changes = 0;
  for (int layer = 0; layer < pc::layers::kCount; ++layer)
    changes += world.LayerMoves(layer) + world.HierarchyChanges(layer);
  return changes;
}

// The bounds of the colliders on one mask, as they were when last gathered.
struct GatheredBounds {
  pc::LayerMask mask;
  std::vector<pc::Bounds> bounds;
  uint32_t watched = 0;  // the layers of the entities the bounds came from, and the mask's
  uint64_t stamp = 0;
  uint64_t version = 0;  // 0: none gathered

  uint64_t Stamp(const pc::World& world) const {
    // Each count only grows, so their sum changes whenever one does.
    uint64_t stamp = pc::Entity::LayerChanges();
    for (uint32_t layers = watched; layers; layers &= layers - 1) {
      const int layer = std::countr_zero(layers);
      stamp += world.LayerMoves(layer) + world.HierarchyChanges(layer);
    }
    return stamp;
  }

  void Gather(pc::World& world, uint64_t newVersion) {
    version = 0;
    const pc::TypeInfo* type = pc::TypeRegistry::Instance().Of<pc::Collider>();
    if (!type) return;
    // Reading a placement can settle a pose that moves others already read: gather again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
      bounds.clear();
      watched = mask.bits;
      const uint64_t before = AllChanges(world);
      for (pc::Component* c : world.AllOfType(*type)) {
        if (!c->IsActiveAndEnabled() || !OnMask(c->GetEntity(), mask)) continue;
        pc::Bounds b = static_cast<const pc::Collider*>(c)->WorldBounds();
        if (b.IsEmpty()) continue;
        b.min -= ObstacleClearance::kSlack;
        b.max += ObstacleClearance::kSlack;
        bounds.push_back(b);
        if (const int layer = c->GetEntity().Layer(); layer >= 0 && layer < pc::layers::kCount) watched |= 1u << layer;
      }
      if (AllChanges(world) == before) {
        stamp = Stamp(world);
        version = newVersion;
        return;
      }
    }
  }

  float Distance(glm::vec3 point) const {
    float nearest2 = INFINITY;
    for (const pc::Bounds& b : bounds) nearest2 = std::min(nearest2, Distance2(b, point));
    return std::sqrt(nearest2);
  }

  static float Distance2(const pc::Bounds& b, glm::vec3 point) {
    const glm::vec3 outside = glm::max(glm::max(b.min - point, point - b.max), glm::vec3(0.0f));
    return glm::dot(outside, outside);
  }
};

// Every mask's bounds in one world, shared by all its pests.
struct WorldObstacles {
  std::vector<GatheredBounds> byMask;
  uint64_t gathers = 0;

  const GatheredBounds& For(pc::World& world, pc::LayerMask mask) {
    auto it = std::find_if(byMask.begin(), byMask.end(), [&](const GatheredBounds& g) { return g.mask.bits == mask.bits; });
    if (it == byMask.end()) {
      byMask.push_back(GatheredBounds{.mask = mask, .bounds = {}});
      it = byMask.end() - 1;
    }
    if (!it->version || it->Stamp(world) != it->stamp) it->Gather(world, ++gathers);
    return *it;
  }
};

// Whether the segment `from` + t × `d`, t in 0..1, meets the box, given `inverse` = 1 / `d`
// (slab by slab). A zero in `d` gives infinite limits on t when the segment runs outside that
// slab and none (NaN) when it runs in a face. Rounding errs far less than the bounds' slack.
bool Meets(const pc::Bounds& b, glm::vec3 from, glm::vec3 inverse) {
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float t0 = (b.min[axis] - from[axis]) * inverse[axis], t1 = (b.max[axis] - from[axis]) * inverse[axis];
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
    if (enter > leave) return false;  // most boxes are passed by on the first axis
  }
  return true;
}

}  // namespace

bool ObstacleClearance::Clear(pc::World& world, glm::vec3 point, float reach, pc::LayerMask mask) {
  const GatheredBounds& gathered = world.Shared<WorldObstacles>().For(world, mask);
  if (!gathered.version) return false;
  if (gathered.version == boundsVersion_ && glm::distance(point, center_) + reach < radius_) return true;
  boundsVersion_ = gathered.version;
  center_ = point;
  radius_ = gathered.Distance(point);
  return reach < radius_;
}

bool ObstacleClearance::ClearAlong(pc::World& world, glm::vec3 from, glm::vec3 to, pc::LayerMask mask) {
  const GatheredBounds& gathered = world.Shared<WorldObstacles>().For(world, mask);
  if (!gathered.version) return false;
  // The ball holds the segment when it holds both ends.
  const auto inside = [&](glm::vec3 p) { return glm::dot(p - nearCenter_, p - nearCenter_) <= nearRadius2_; };
  if (gathered.version != nearVersion_ || !inside(from) || !inside(to)) {
    nearVersion_ = gathered.version;
    nearCenter_ = (from + to) * 0.5f;
    const float radius = glm::distance(from, to) * 0.5f + kNearMargin;
    nearRadius2_ = radius * radius;
    near_.clear();
    for (const pc::Bounds& b : gathered.bounds)
      if (GatheredBounds::Distance2(b, nearCenter_) <= nearRadius2_) near_.push_back(b);
  }
  const glm::vec3 inverse = 1.0f / (to - from);
  return std::none_of(near_.begin(), near_.end(), [&](const pc::Bounds& b) { return Meets(b, from, inverse); });
}
