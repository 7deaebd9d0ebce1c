#include "platform/physics/BoundsList.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc::detail {

namespace {

// Bounds are widened by a hair, so a ray that an exact shape test hits right on the surface
// never misses the bounds by a rounding error.
float Slack(float v) { return 1e-4f + 1e-6f * std::fabs(v); }

// A free lane: a point far away, which no segment of a house-sized world reaches.
constexpr float kFarAway = 1e30f;

// Movers drift away from their neighbours, and block bounds only grow between orders: the
// list is ordered again after this many steps, or after this many objects came, went or
// started moving.
constexpr size_t kStepsBetweenOrders = 30;
constexpr size_t kChangesBetweenOrders = 16;

}  // namespace

void BoundsList::Add(btCollisionObject& object, uint32_t layer) {
  const size_t slot = objects_.size();
  Grow(slot + 1);
  objects_[slot] = &object;
  layers_[slot] = layer;
  blockLayers_[slot / kLanes] |= layer;
  groupLayers_[slot / kLanes / kLanes] |= layer;
  object.setUserIndex(static_cast<int>(slot));
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  float lo[3], hi[3];
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = proxy->m_aabbMin[axis] - Slack(proxy->m_aabbMin[axis]);
    hi[axis] = proxy->m_aabbMax[axis] + Slack(proxy->m_aabbMax[axis]);
  }
  SetLane(blocks_[slot / kLanes], slot % kLanes, lo, hi);
  GrowGroup(slot / kLanes, lo, hi);
  ++changes_;
}

void BoundsList::Remove(btCollisionObject& object) {
  const size_t slot = static_cast<size_t>(object.getUserIndex());
  objects_[slot] = nullptr;
  moving_[slot] = 0;
  layers_[slot] = 0;
  ClearLane(blocks_[slot / kLanes], slot % kLanes);  // the block's bounds stay as they were until the next order
  object.setUserIndex(-1);
  ++changes_;
}

void BoundsList::Update(const btCollisionObject& object) {
  const size_t slot = static_cast<size_t>(object.getUserIndex());
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  Block& block = blocks_[slot / kLanes];
  const size_t lane = slot % kLanes;
  float lo[3], hi[3];
  bool same = true;
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = proxy->m_aabbMin[axis] - Slack(proxy->m_aabbMin[axis]);
    hi[axis] = proxy->m_aabbMax[axis] + Slack(proxy->m_aabbMax[axis]);
    same = same && lo[axis] == block.lo[axis][lane] && hi[axis] == block.hi[axis][lane];
  }
  if (same) return;
  if (!moving_[slot]) {
    moving_[slot] = 1;
    ++changes_;
  }
  SetLane(block, lane, lo, hi);
  GrowGroup(slot / kLanes, lo, hi);
}

void BoundsList::UpdateAll() {
  // A step moves only objects that are awake and not static (see btCollisionWorld::updateAabbs).
  for (const btCollisionObject* object : objects_)
    if (object && !(object->isStaticObject() && !object->isActive())) Update(*object);
  ++stepsSinceOrder_;
}

void BoundsList::SetLayers(uint32_t (*layerOf)(const btCollisionObject&)) {
  for (size_t slot = 0; slot < objects_.size(); ++slot) layers_[slot] = objects_[slot] ? layerOf(*objects_[slot]) : 0;
  CollectLayers();
}

const std::vector<BoundsList::Candidate>& BoundsList::Along(const btVector3& from, const btVector3& delta,
                                                            uint32_t layers) {
  if (changes_ >= kChangesBetweenOrders || stepsSinceOrder_ >= kStepsBetweenOrders) Order();
  candidates_.clear();
  Ray ray;
  for (int axis = 0; axis < 3; ++axis) {
    ray.origin[axis] = from[axis];
    // Along an axis the segment does not move, the sides of a box land far off on either side
    // (or both on one side when it passes outside).
    ray.inverse[axis] = std::fabs(delta[axis]) < 1e-20f ? kFarAway : 1.0f / delta[axis];
  }
  float groupEnter[kLanes], enter[kLanes];
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (!(groupLayers_[g] & layers)) continue;
    for (unsigned blocks = Hits(groups_[g], ray, groupEnter); blocks; blocks &= blocks - 1) {
      const size_t b = g * kLanes + static_cast<size_t>(std::countr_zero(blocks));
      if (!(blockLayers_[b] & layers)) continue;
      for (unsigned lanes = Hits(blocks_[b], ray, enter); lanes; lanes &= lanes - 1) {
        const size_t slot = b * kLanes + static_cast<size_t>(std::countr_zero(lanes));
        if ((layers_[slot] & layers) && objects_[slot]) candidates_.push_back({enter[slot % kLanes], objects_[slot]});
      }
    }
  }
  // A ray meets a handful of bounds at most.
  for (size_t i = 1; i < candidates_.size(); ++i)
    for (size_t j = i; j > 0 && candidates_[j].enter < candidates_[j - 1].enter; --j)
      std::swap(candidates_[j], candidates_[j - 1]);
  return candidates_;
}

// ---------------------------------------------------------------- private

unsigned BoundsList::Hits(const Block& block, const Ray& ray, float enter[kLanes]) {
  static_assert(kLanes == 4);
#if defined(__SSE2__)
  __m128 in = _mm_setzero_ps(), out = _mm_set1_ps(1.0f);
  for (int axis = 0; axis < 3; ++axis) {
    const __m128 origin = _mm_set1_ps(ray.origin[axis]), inverse = _mm_set1_ps(ray.inverse[axis]);
    const __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(block.lo[axis]), origin), inverse);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(block.hi[axis]), origin), inverse);
    in = _mm_max_ps(in, _mm_min_ps(t0, t1));
    out = _mm_min_ps(out, _mm_max_ps(t0, t1));
  }
  _mm_storeu_ps(enter, in);
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(in, out)));
#else
  float in[kLanes], out[kLanes];
  for (size_t lane = 0; lane < kLanes; ++lane) {
    in[lane] = 0.0f;
    out[lane] = 1.0f;
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (size_t lane = 0; lane < kLanes; ++lane) {
      const float t0 = (block.lo[axis][lane] - ray.origin[axis]) * ray.inverse[axis];
      const float t1 = (block.hi[axis][lane] - ray.origin[axis]) * ray.inverse[axis];
      in[lane] = std::max(in[lane], std::min(t0, t1));
      out[lane] = std::min(out[lane], std::max(t0, t1));
    }
  }
  unsigned hits = 0;
  for (size_t lane = 0; lane < kLanes; ++lane) {
    hits |= static_cast<unsigned>(in[lane] <= out[lane]) << lane;
    enter[lane] = in[lane];
  }
  return hits;
#endif
}

void BoundsList::SetLane(Block& block, size_t lane, const float lo[3], const float hi[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    block.lo[axis][lane] = lo[axis];
    block.hi[axis][lane] = hi[axis];
  }
}

void BoundsList::ClearLane(Block& block, size_t lane) {
  for (int axis = 0; axis < 3; ++axis) block.lo[axis][lane] = block.hi[axis][lane] = kFarAway;
}

// Orders entries so that each run of kLanes from `begin` holds neighbours: halves at a whole
// number of blocks across the widest spread of centers, and again in each half.
void BoundsList::SortByPlace(Entry* begin, Entry* end) {
  const size_t n = static_cast<size_t>(end - begin);
  if (n <= kLanes) return;
  float lo[3] = {kFarAway, kFarAway, kFarAway}, hi[3] = {-kFarAway, -kFarAway, -kFarAway};
  for (const Entry* e = begin; e != end; ++e)
    for (int axis = 0; axis < 3; ++axis) {
      const float c = e->lo[axis] + e->hi[axis];
      lo[axis] = std::min(lo[axis], c);
      hi[axis] = std::max(hi[axis], c);
    }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
  Entry* middle = begin + (n / 2 + kLanes - 1) / kLanes * kLanes;
  std::nth_element(begin, middle, end, [axis](const Entry& a, const Entry& b) {
    return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis];
  });
  SortByPlace(begin, middle);
  SortByPlace(middle, end);
}

// Lays the objects out again: the unmoved ones by place, then (from a new block) the movers by place.
void BoundsList::Order() {
  entries_.clear();
  for (size_t slot = 0; slot < objects_.size(); ++slot) {
    if (!objects_[slot]) continue;
    Entry e{objects_[slot], {}, {}, moving_[slot] != 0, layers_[slot]};
    const Block& block = blocks_[slot / kLanes];
    for (int axis = 0; axis < 3; ++axis) {
      e.lo[axis] = block.lo[axis][slot % kLanes];
      e.hi[axis] = block.hi[axis][slot % kLanes];
    }
    entries_.push_back(e);
  }
  const auto movers = std::partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.moving; });
  SortByPlace(entries_.data(), entries_.data() + (movers - entries_.begin()));
  SortByPlace(entries_.data() + (movers - entries_.begin()), entries_.data() + entries_.size());
  const size_t fixed = static_cast<size_t>(movers - entries_.begin());
  const size_t firstMover = (fixed + kLanes - 1) / kLanes * kLanes;

  objects_.clear();
  moving_.clear();
  layers_.clear();
  blockLayers_.clear();
  groupLayers_.clear();
  blocks_.clear();
  groups_.clear();
  Grow(firstMover + (entries_.size() - fixed));
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const size_t slot = i < fixed ? i : firstMover + (i - fixed);
    objects_[slot] = e.object;
    moving_[slot] = e.moving;
    layers_[slot] = e.layer;
    e.object->setUserIndex(static_cast<int>(slot));
    SetLane(blocks_[slot / kLanes], slot % kLanes, e.lo, e.hi);
  }
  for (size_t b = 0; b < blocks_.size(); ++b) FitGroup(b);
  CollectLayers();
  changes_ = 0;
  stepsSinceOrder_ = 0;
}

// Makes room for `slots` slots, new ones free.
void BoundsList::Grow(size_t slots) {
  if (slots <= objects_.size()) return;
  objects_.resize(slots, nullptr);
  moving_.resize(slots, 0);
  layers_.resize(slots, 0);
  while (blocks_.size() * kLanes < slots) {
    blocks_.emplace_back();
    for (size_t lane = 0; lane < kLanes; ++lane) ClearLane(blocks_.back(), lane);
  }
  while (groups_.size() * kLanes < blocks_.size()) {
    groups_.emplace_back();
    for (size_t lane = 0; lane < kLanes; ++lane) ClearLane(groups_.back(), lane);
  }
  blockLayers_.resize(blocks_.size(), 0);
  groupLayers_.resize(groups_.size(), 0);
}

// Widens the bounds of block `b` in its group to take in `lo`..`hi`.
void BoundsList::GrowGroup(size_t b, const float lo[3], const float hi[3]) {
  Block& group = groups_[b / kLanes];
  const size_t lane = b % kLanes;
  if (group.lo[0][lane] == kFarAway) {  // an empty block until now
    SetLane(group, lane, lo, hi);
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    group.lo[axis][lane] = std::min(group.lo[axis][lane], lo[axis]);
    group.hi[axis][lane] = std::max(group.hi[axis][lane], hi[axis]);
  }
}

// The bounds of block `b` in its group: around its objects, or a free lane when it has none.
void BoundsList::FitGroup(size_t b) {
  const Block& block = blocks_[b];
  float lo[3] = {kFarAway, kFarAway, kFarAway}, hi[3] = {-kFarAway, -kFarAway, -kFarAway};
  bool any = false;
  for (size_t lane = 0; lane < kLanes; ++lane) {
    const size_t slot = b * kLanes + lane;
    if (slot >= objects_.size() || !objects_[slot]) continue;
    any = true;
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], block.lo[axis][lane]);
      hi[axis] = std::max(hi[axis], block.hi[axis][lane]);
    }
  }
  if (any) SetLane(groups_[b / kLanes], b % kLanes, lo, hi);
  else ClearLane(groups_[b / kLanes], b % kLanes);
}

// The layer bits of every block and group, from their objects'.
void BoundsList::CollectLayers() {
  std::fill(blockLayers_.begin(), blockLayers_.end(), 0u);
  std::fill(groupLayers_.begin(), groupLayers_.end(), 0u);
  for (size_t slot = 0; slot < objects_.size(); ++slot) {
    blockLayers_[slot / kLanes] |= layers_[slot];
    groupLayers_[slot / kLanes / kLanes] |= layers_[slot];
  }
}

}  // namespace pc::detail
