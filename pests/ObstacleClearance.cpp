#include "pests/ObstacleClearance.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace {

// How far a flier may go from where it gathered the bounds near it before it gathers them again.
constexpr float kNearMargin = 1.0f;
// A look that misses the bounds near it grown by this much is kept: the next looks whose ends
// lie within as much of its ends miss the bounds themselves (every point of theirs lies that near
// a point of the kept look), with no test. The bounds' own slack still covers the ray's rounding.
// Wider margins keep a look longer but are missed less often near the walls where fliers spend
// their time; about 15 cm does best.
constexpr float kKeptMargin = 0.15f;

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

}  // namespace

// The bounds of the colliders on one mask, as they were when last gathered.
struct ObstacleClearance::GatheredBounds {
  pc::LayerMask mask;
  std::vector<pc::Bounds> bounds;
  // The colliders they came from, in the world's order, empty bounds included (a move may give
  // them some): while none starts, stops, changes parent or layer, only these are read again,
  // and of them only those on a layer something moved on since.
  struct Placement {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    bool operator==(const Placement&) const = default;
  };
  struct Source {
    pc::Ref<pc::Collider> collider;
    float slack = 0;  // see kSlack
    int layer = -1;   // its entity's, or -1 for one the world does not count moves on
    pc::Bounds bounds{};  // as last read, with the slack; empty for none
    Placement placement{};  // of its entity, when read
    bool read = false;
  };
  std::vector<Source> sources{};
  std::array<uint64_t, pc::layers::kCount> layerMoves{};  // each layer's, when gathered
  uint32_t watched = 0;  // the layers of the entities the bounds came from, and the mask's
  uint64_t moves = 0;      // of the watched layers, when gathered
  uint64_t structure = 0;  // the watched layers' hierarchy changes and all layer changes, then
  uint64_t seen = 0;       // Seen when last found current
  uint64_t version = 0;  // 0: none gathered
  // What the last few gathers changed: the bounds that were replaced and those that replaced
  // them (a swinging door, one entry a frame). A flier whose free space none of these come near
  // keeps what it measured. Each entry of `changes` is one gather; `since` is the version before
  // the first of them.
  std::vector<std::vector<pc::Bounds>> changes{};
  uint64_t since = 0;
  static constexpr size_t kChangesKept = 4;

  // Each count only grows, so a sum changes whenever one of its counts does.
  uint64_t Moves(const pc::World& world) const {
    uint64_t sum = 0;
    for (uint32_t layers = watched; layers; layers &= layers - 1) sum += world.LayerMoves(std::countr_zero(layers));
    return sum;
  }
  uint64_t Structure(const pc::World& world) const {
    uint64_t sum = pc::Entity::LayerChanges();
    for (uint32_t layers = watched; layers; layers &= layers - 1)
      sum += world.HierarchyChanges(std::countr_zero(layers));
    return sum;
  }

  // Grows whenever anything on a layer some cache watches changes, or any entity changes layer.
  static uint64_t Seen(const pc::World& world) { return world.WatchedChanges() + pc::Entity::LayerChanges(); }

  // Whether nothing on the watched layers changed since the bounds were last found current.
  bool Current(const pc::World& world) const { return version && Seen(world) == seen; }

  // Brings the bounds up to date when something on the watched layers changed. Kept out of the
  // callers, which mostly find the bounds current.
  [[gnu::noinline]] void Update(pc::World& world, uint64_t& gathers) {
    if (Current(world)) return;
    const bool restructured = !version || Structure(world) != structure;
    if (!restructured && Moves(world) == moves) {
      seen = Seen(world);
      return;
    }
    const uint64_t before = version;
    GatherAll(world, ++gathers, restructured);
    NoteChanges(before);
  }
  // What the last gather changed: the bounds it replaced and those that replaced them, in pairs;
  // `afresh` when that is not known (the sources were found anew, or some came or went empty).
  std::vector<pc::Bounds> moved{};
  bool afresh = true;

  // The changes since `from` (a version gathered before), each entry tested by `untouched`:
  // false when one fails or when they are no longer all known.
  template <class Test>
  bool UntouchedSince(uint64_t from, const Test& untouched) const {
    if (!version || from < since || from > version) return false;
    for (size_t i = changes.size() - static_cast<size_t>(version - from); i < changes.size(); ++i)
      if (!std::all_of(changes[i].begin(), changes[i].end(), untouched)) return false;
    return true;
  }

  void NoteChanges(uint64_t before) {
    // Only a gather that follows the last one and reads the same sources can be told as changed
    // entries; anything else starts the record afresh.
    if (!version || !before || version != before + 1 || afresh) {
      changes.clear();
      since = version;
      return;
    }
    // The oldest entry's room takes the newest, when the record is full.
    if (changes.size() == kChangesKept) {
      std::rotate(changes.begin(), changes.begin() + 1, changes.end());
      ++since;
    } else {
      changes.emplace_back();
    }
    changes.back().swap(moved);
  }

  // The colliders on the mask, found anew.
  bool FindSources(pc::World& world) {
    sources.clear();
    watched = mask.bits;
    const pc::TypeInfo* type = pc::TypeRegistry::Instance().Of<pc::Collider>();
    if (!type) return false;
    for (pc::Component* c : world.AllOfType(*type)) {
      if (!c->IsActiveAndEnabled() || !OnMask(c->GetEntity(), mask)) continue;
      Source& source = sources.emplace_back();
      source.collider = static_cast<pc::Collider*>(c);
      source.slack = dynamic_cast<const pc::BoxCollider*>(c) ? ObstacleClearance::kBoxSlack : ObstacleClearance::kSlack;
      if (const int layer = c->GetEntity().Layer(); layer >= 0 && layer < pc::layers::kCount) {
        watched |= 1u << layer;
        source.layer = layer;
      }
    }
    return true;
  }

  // `restructured`: the colliders on the mask may be others than the sources.
  void GatherAll(pc::World& world, uint64_t newVersion, bool restructured) {
    version = 0;
    // Reading a placement can settle a pose that moves others already read: gather again then,
    // all of it.
    for (int attempt = 0; attempt < 3; ++attempt, restructured = true) {
      bounds.clear();
      moved.clear();
      afresh = restructured;
      const uint64_t before = AllChanges(world);
      if (restructured && !FindSources(world)) return;
      bool complete = true;
      for (Source& source : sources) {
        const pc::Collider* collider = source.collider.Get();
        if (!collider) {
          complete = false;  // gone unnoticed: found anew
          break;
        }
        // A collider moves only with its entity, and every move of that is counted on its layer;
        // of those on a layer something moved on, only the ones whose entity's placement is
        // another than when read are read again (a door's leaf, not the cupboard beside it).
        if (restructured || source.layer < 0 || world.LayerMoves(source.layer) != layerMoves[static_cast<size_t>(source.layer)]) {
          const pc::Transform& t = collider->GetTransform();
          const Placement now{t.Position(), t.Rotation(), t.LossyScale()};
          if (restructured || !source.read || !(now == source.placement)) {
            pc::Bounds b = collider->WorldBounds();
            if (!b.IsEmpty()) {
              b.min -= source.slack;
              b.max += source.slack;
            }
            if (b.IsEmpty() != source.bounds.IsEmpty()) {
              afresh = true;
            } else if (!b.IsEmpty() && (b.min != source.bounds.min || b.max != source.bounds.max)) {
              moved.push_back(source.bounds);
              moved.push_back(b);
            }
            source.bounds = b;
            source.placement = now;
            source.read = true;
          }
        }
        if (!source.bounds.IsEmpty()) bounds.push_back(source.bounds);
      }
      if (complete && AllChanges(world) == before) {
        for (int layer = 0; layer < pc::layers::kCount; ++layer)
          layerMoves[static_cast<size_t>(layer)] = world.LayerMoves(layer);
        world.WatchLayers(watched);
        moves = Moves(world);
        structure = Structure(world);
        seen = Seen(world);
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

namespace {

// Every mask's bounds in one world, shared by all its pests.
// A deque, so that each mask's bounds stay where they are while others join.
struct WorldObstacles {
  std::deque<ObstacleClearance::GatheredBounds> byMask;
  uint64_t gathers = 0;

  ObstacleClearance::GatheredBounds& For(pc::LayerMask mask) {
    auto it = std::find_if(byMask.begin(), byMask.end(), [&](const auto& g) { return g.mask.bits == mask.bits; });
    if (it != byMask.end()) return *it;
    return byMask.emplace_back(ObstacleClearance::GatheredBounds{.mask = mask, .bounds = {}});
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

void ObstacleClearance::Find(pc::World& world, pc::LayerMask mask) {
  WorldObstacles& obstacles = world.Shared<WorldObstacles>();
  gathered_ = &obstacles.For(mask);
  gathers_ = &obstacles.gathers;
  world_ = &world;
  maskBits_ = mask.bits;
}

const ObstacleClearance::GatheredBounds& ObstacleClearance::Gathered(pc::World& world, pc::LayerMask mask) {
  if (&world != world_ || mask.bits != maskBits_ || !gathered_) Find(world, mask);
  if (!gathered_->Current(world)) gathered_->Update(world, *gathers_);
  return *gathered_;
}

bool ObstacleClearance::Clear(pc::World& world, glm::vec3 point, float reach, pc::LayerMask mask) {
  const GatheredBounds& gathered = Gathered(world, mask);
  if (!gathered.version) return false;
  // The ball stays free while nothing that moved since came into it.
  if (gathered.version != boundsVersion_ &&
      gathered.UntouchedSince(boundsVersion_, [&](const pc::Bounds& b) {
        return std::sqrt(GatheredBounds::Distance2(b, center_)) >= radius_;
      }))
    boundsVersion_ = gathered.version;
  if (gathered.version == boundsVersion_ && glm::distance(point, center_) + reach < radius_) return true;
  boundsVersion_ = gathered.version;
  center_ = point;
  radius_ = NearestBounds(gathered, point);
  return reach < radius_;
}

float ObstacleClearance::NearestBounds(const GatheredBounds& gathered, glm::vec3 point) const {
  // Inside the ball of the last look the bounds near it are all that can lie nearer than the
  // ball's edge: the nearest of those or the edge, whichever is nearer, leaves a free ball.
  const float fromCenter2 = glm::dot(point - nearCenter_, point - nearCenter_);
  if (nearVersion_ != gathered.version || fromCenter2 > nearRadius2_) return gathered.Distance(point);
  float nearest2 = INFINITY;
  for (const pc::Bounds& b : near_) nearest2 = std::min(nearest2, GatheredBounds::Distance2(b, point));
  return std::min(std::sqrt(nearest2), std::sqrt(nearRadius2_) - std::sqrt(fromCenter2));
}

bool ObstacleClearance::ClearAlong(pc::World& world, glm::vec3 from, glm::vec3 to, pc::LayerMask mask) {
  const GatheredBounds& gathered = Gathered(world, mask);
  if (!gathered.version) return false;
  // The ball holds the segment when it holds both ends.
  const auto inside = [&](glm::vec3 p) { return glm::dot(p - nearCenter_, p - nearCenter_) <= nearRadius2_; };
  // The bounds near the ball are the same while nothing that moved since was or is near it.
  if (gathered.version != nearVersion_ &&
      gathered.UntouchedSince(nearVersion_, [&](const pc::Bounds& b) {
        return GatheredBounds::Distance2(b, nearCenter_) > nearRadius2_;
      }))
    nearVersion_ = gathered.version;
  if (gathered.version != nearVersion_ || !inside(from) || !inside(to)) {
    nearVersion_ = gathered.version;
    nearCenter_ = (from + to) * 0.5f;
    const float radius = glm::distance(from, to) * 0.5f + kNearMargin;
    nearRadius2_ = radius * radius;
    near_.clear();
    for (const pc::Bounds& b : gathered.bounds)
      if (GatheredBounds::Distance2(b, nearCenter_) <= nearRadius2_) near_.push_back(b);
    kept_ = false;
  }
  // Every point of this look lies as near the kept one's point at the same fraction as its ends
  // lie to the kept one's ends.
  constexpr float kShift2 = kKeptMargin * kKeptMargin;
  if (kept_ && glm::dot(from - keptFrom_, from - keptFrom_) <= kShift2 && glm::dot(to - keptTo_, to - keptTo_) <= kShift2)
    return true;
  const glm::vec3 inverse = 1.0f / (to - from);
  const auto missesAll = [&](float grownBy) {
    return std::none_of(near_.begin(), near_.end(), [&](const pc::Bounds& b) {
      return Meets({b.min - grownBy, b.max + grownBy}, from, inverse);
    });
  };
  if (missesAll(kKeptMargin)) {
    kept_ = true;
    keptFrom_ = from;
    keptTo_ = to;
    return true;
  }
  return missesAll(0.0f);
}
