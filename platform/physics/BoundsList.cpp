#include "platform/physics/BoundsList.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc::detail {

namespace {

// Bounds are widened by a hair (1e-4 + 1e-6 |v| at a side v), so a ray that an exact shape test
// hits right on the surface never misses the bounds by a rounding error. All six sides at once
// where the machine can.
[[gnu::always_inline]] inline void Widen(const btVector3& min, const btVector3& max, float lo[3], float hi[3]) {
#if defined(__SSE2__)
  // (The fourth lane is unused.)
  const __m128 sign = _mm_set1_ps(-0.0f), base = _mm_set1_ps(1e-4f), rate = _mm_set1_ps(1e-6f);
  const __m128 a = _mm_loadu_ps(min.m_floats), b = _mm_loadu_ps(max.m_floats);
  const __m128 l = _mm_sub_ps(a, _mm_add_ps(base, _mm_mul_ps(rate, _mm_andnot_ps(sign, a))));
  const __m128 h = _mm_add_ps(b, _mm_add_ps(base, _mm_mul_ps(rate, _mm_andnot_ps(sign, b))));
  alignas(16) float out[8];
  _mm_store_ps(out, l);
  _mm_store_ps(out + 4, h);
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = out[axis];
    hi[axis] = out[4 + axis];
  }
#else
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = min[axis] - (1e-4f + 1e-6f * std::fabs(min[axis]));
    hi[axis] = max[axis] + (1e-4f + 1e-6f * std::fabs(max[axis]));
  }
#endif
}

// A free lane: a point far away, which no segment of a house-sized world reaches.
constexpr float kFarAway = 1e30f;

// Objects that come or start moving are tested block by block, and those that go leave free
// lanes: the list is laid out again after this many such changes.
constexpr size_t kChangesBetweenOrders = 16;

// Grid cells are cubes of about a metre (larger in a large world, so the grid stays small).
constexpr double kCell = 1.0;
constexpr double kMostCells = 4096;
// Objects are filed in the cells within this of their bounds, and a ray looks at the cells
// within it of the segment: far more than the rounding of the block tests.
constexpr float kCellReach = 0.01f;
// A segment whose bounds reach more cells than this is tested against every fixed block.
constexpr size_t kFewCells = 8;

}  // namespace

void BoundsList::Add(btCollisionObject& object, uint32_t layer) {
  const size_t slot = objects_.size();
  Grow(slot + 1);
  objects_[slot] = &object;
  layers_[slot] = layer;
  blockLayers_[slot / kLanes] |= layer;
  object.setUserIndex(static_cast<int>(slot));
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  float lo[3], hi[3];
  Widen(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi);
  SetLane(blocks_[slot / kLanes], slot % kLanes, lo, hi);
  Loosen(slot);
  ++changes_;
}

void BoundsList::Remove(btCollisionObject& object) {
  const size_t slot = static_cast<size_t>(object.getUserIndex());
  objects_[slot] = nullptr;
  moving_[slot] = 0;
  layers_[slot] = 0;
  ClearLane(blocks_[slot / kLanes], slot % kLanes);  // the grid keeps its copy, unused, until the next order
  object.setUserIndex(-1);
  ++changes_;
}

void BoundsList::Update(const btCollisionObject& object) {
  const size_t slot = static_cast<size_t>(object.getUserIndex());
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  Block& block = blocks_[slot / kLanes];
  const size_t lane = slot % kLanes;
  float lo[3], hi[3];
  Widen(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi);
  if (lo[0] == block.lo[0][lane] && lo[1] == block.lo[1][lane] && lo[2] == block.lo[2][lane] &&
      hi[0] == block.hi[0][lane] && hi[1] == block.hi[1][lane] && hi[2] == block.hi[2][lane])
    return;
  if (!moving_[slot]) {
    moving_[slot] = 1;
    ++changes_;
  }
  SetLane(block, lane, lo, hi);
  if (inGrid_[slot]) Loosen(slot);
}

void BoundsList::UpdateAll() {
  // A step moves only objects that are awake and not static (see btCollisionWorld::updateAabbs).
  for (const btCollisionObject* object : objects_)
    if (object && !(object->isStaticObject() && !object->isActive())) Update(*object);
}

void BoundsList::SetLayers(uint32_t (*layerOf)(const btCollisionObject&)) {
  for (size_t slot = 0; slot < objects_.size(); ++slot) layers_[slot] = objects_[slot] ? layerOf(*objects_[slot]) : 0;
  CollectLayers();
}

const std::vector<BoundsList::Candidate>& BoundsList::Along(const btVector3& from, const btVector3& delta,
                                                            uint32_t layers) {
  if (changes_ >= kChangesBetweenOrders) Order();
  candidates_.clear();
  Ray ray;
  for (int axis = 0; axis < 3; ++axis) {
    ray.origin[axis] = from[axis];
    // Along an axis the segment does not move, the sides of a box land far off on either side
    // (or both on one side when it passes outside).
    ray.inverse[axis] = std::fabs(delta[axis]) < 1e-20f ? kFarAway : 1.0f / delta[axis];
  }
  float enter[kLanes];
  for (const uint32_t b : looseBlocks_) {
    if (!(blockLayers_[b] & layers)) continue;
    for (unsigned lanes = Hits(blocks_[b], ray, enter); lanes; lanes &= lanes - 1) {
      const size_t lane = static_cast<size_t>(std::countr_zero(lanes));
      const size_t slot = b * kLanes + lane;
      if (!inGrid_[slot] && (layers_[slot] & layers) && objects_[slot])
        candidates_.push_back({enter[lane], static_cast<uint32_t>(slot), objects_[slot]});
    }
  }
  WalkGrid(from, delta, ray, layers);
  // A ray meets a handful of bounds at most.
  const auto before = [](const Candidate& a, const Candidate& b) {
    return a.enter < b.enter || (a.enter == b.enter && a.slot < b.slot);
  };
  for (size_t i = 1; i < candidates_.size(); ++i)
    for (size_t j = i; j > 0 && before(candidates_[j], candidates_[j - 1]); --j)
      std::swap(candidates_[j], candidates_[j - 1]);
  return candidates_;
}

// ---------------------------------------------------------------- the grid

[[gnu::always_inline]] inline int BoundsList::Grid::CellOf(int axis, float v) const {
  const float c = (v - lo[axis]) * inverseCell;
  if (!(c >= 0)) return 0;  // (or not a number)
  return c < static_cast<float>(size[axis]) ? static_cast<int>(c) : size[axis] - 1;
}

[[gnu::always_inline]] inline size_t BoundsList::Grid::Index(int x, int y, int z) const {
  return (static_cast<size_t>(x) * static_cast<size_t>(size[1]) + static_cast<size_t>(y)) * static_cast<size_t>(size[2]) +
         static_cast<size_t>(z);
}

// The fixed objects a segment may meet: through the cells around its bounds when they are few
// (most segments are short), else every block of them.
void BoundsList::WalkGrid(const btVector3& from, const btVector3& delta, const Ray& ray, uint32_t layers) {
  const Grid& g = grid_;
  const float cellsAcross = std::max({std::fabs(delta[0]), std::fabs(delta[1]), std::fabs(delta[2])}) * g.inverseCell;
  if (g.Empty() || cellsAcross > 2) {
    TestFixedBlocks(ray, layers);
    return;
  }
  int lo[3], hi[3];
  size_t cells = 1;
  for (int a = 0; a < 3; ++a) {
    const float p0 = from[a], p1 = from[a] + delta[a];
    lo[a] = g.CellOf(a, std::min(p0, p1) - kCellReach);
    hi[a] = g.CellOf(a, std::max(p0, p1) + kCellReach);
    cells *= static_cast<size_t>(hi[a] - lo[a] + 1);
  }
  if (cells > kFewCells) {
    TestFixedBlocks(ray, layers);
    return;
  }
  if (++walk_ == 0) {  // wrapped: forget every slot's last walk
    std::fill(seen_.begin(), seen_.end(), 0u);
    walk_ = 1;
  }
  for (int x = lo[0]; x <= hi[0]; ++x)
    for (int y = lo[1]; y <= hi[1]; ++y) {
      const size_t row = g.Index(x, y, 0);
      for (int z = lo[2]; z <= hi[2]; ++z)
        if (const size_t cell = row + static_cast<size_t>(z); g.firstBlock[cell] != g.firstBlock[cell + 1])
          TestCell(cell, ray, layers);
    }
}

void BoundsList::TestFixedBlocks(const Ray& ray, uint32_t layers) {
  float enter[kLanes];
  for (size_t g = 0; g < fixedGroups_.size(); ++g) {
    if (!(groupLayers_[g] & layers)) continue;
    for (unsigned hit = Hits(fixedGroups_[g], ray, enter); hit; hit &= hit - 1) {
      const size_t b = g * kLanes + static_cast<size_t>(std::countr_zero(hit));
      if (!(blockLayers_[b] & layers)) continue;
      for (unsigned lanes = Hits(blocks_[b], ray, enter); lanes; lanes &= lanes - 1) {
        const size_t lane = static_cast<size_t>(std::countr_zero(lanes));
        const size_t slot = b * kLanes + lane;
        if (inGrid_[slot] && (layers_[slot] & layers) && objects_[slot])
          candidates_.push_back({enter[lane], static_cast<uint32_t>(slot), objects_[slot]});
      }
    }
  }
}

// Blocks of four fixed blocks, each lane around one block's objects as they were laid out.
void BoundsList::GroupFixedBlocks() {
  fixedGroups_.assign((fixedBlocks_ + kLanes - 1) / kLanes, Block{});
  for (Block& group : fixedGroups_)
    for (size_t lane = 0; lane < kLanes; ++lane) ClearLane(group, lane);
  for (size_t b = 0; b < fixedBlocks_; ++b) {
    float lo[3] = {kFarAway, kFarAway, kFarAway}, hi[3] = {-kFarAway, -kFarAway, -kFarAway};
    bool any = false;
    for (size_t lane = 0; lane < kLanes; ++lane) {
      if (!objects_[b * kLanes + lane]) continue;
      any = true;
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], blocks_[b].lo[a][lane]);
        hi[a] = std::max(hi[a], blocks_[b].hi[a][lane]);
      }
    }
    if (any) SetLane(fixedGroups_[b / kLanes], b % kLanes, lo, hi);
  }
}

[[gnu::always_inline]] inline void BoundsList::TestCell(size_t cell, const Ray& ray, uint32_t layers) {
  float enter[kLanes];
  for (uint32_t b = grid_.firstBlock[cell]; b < grid_.firstBlock[cell + 1]; ++b) {
    if (!(grid_.blockLayers[b] & layers)) continue;
    for (unsigned lanes = Hits(grid_.blocks[b], ray, enter); lanes; lanes &= lanes - 1) {
      const size_t lane = static_cast<size_t>(std::countr_zero(lanes));
      const uint32_t slot = grid_.slots[b * kLanes + lane];
      if (slot == kNoSlot || seen_[slot] == walk_) continue;
      seen_[slot] = walk_;
      if (inGrid_[slot] && (layers_[slot] & layers) && objects_[slot])
        candidates_.push_back({enter[lane], slot, objects_[slot]});
    }
  }
}

void BoundsList::BuildGrid(size_t fixed) {
  Grid& g = grid_;
  g = Grid{};
  if (fixed == 0) return;
  float lo[3] = {kFarAway, kFarAway, kFarAway}, hi[3] = {-kFarAway, -kFarAway, -kFarAway};
  for (size_t slot = 0; slot < fixed; ++slot)
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], blocks_[slot / kLanes].lo[a][slot % kLanes]);
      hi[a] = std::max(hi[a], blocks_[slot / kLanes].hi[a][slot % kLanes]);
    }
  double volume = 1;
  for (int a = 0; a < 3; ++a) {
    lo[a] -= 2 * kCellReach;
    hi[a] += 2 * kCellReach;
    volume *= static_cast<double>(hi[a] - lo[a]);
  }
  // Cells of about kCell, fewer than kMostCells in all: a world too large for that (or not
  // finite) gets no grid, and its fixed objects are tested block by block.
  double cell = std::max(kCell, std::cbrt(volume / kMostCells)), cellCount = 0;
  for (int tries = 0; tries < 64; ++tries, cell *= 1.25) {
    cellCount = 1;
    for (int a = 0; a < 3; ++a) cellCount *= std::max(1.0, std::ceil(static_cast<double>(hi[a] - lo[a]) / cell));
    if (cellCount <= kMostCells) break;
  }
  if (!(cellCount <= kMostCells) || !std::isfinite(volume)) return;
  g.cell = static_cast<float>(cell);
  g.inverseCell = 1 / g.cell;
  for (int a = 0; a < 3; ++a) {
    g.lo[a] = lo[a];
    g.size[a] = static_cast<int>(std::max(1.0, std::ceil(static_cast<double>(hi[a] - lo[a]) / cell)));
  }
  const size_t cells = static_cast<size_t>(g.size[0]) * g.size[1] * g.size[2];
  // The cells each slot reaches; counted first, then filed in slot order.
  const auto forEachCell = [&](size_t slot, auto&& visit) {
    const Block& block = blocks_[slot / kLanes];
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      from[a] = g.CellOf(a, block.lo[a][slot % kLanes] - kCellReach);
      to[a] = g.CellOf(a, block.hi[a][slot % kLanes] + kCellReach);
    }
    for (int x = from[0]; x <= to[0]; ++x)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int z = from[2]; z <= to[2]; ++z) visit(g.Index(x, y, z));
  };
  std::vector<uint32_t> count(cells, 0);
  for (size_t slot = 0; slot < fixed; ++slot)
    if (objects_[slot]) forEachCell(slot, [&](size_t c) { ++count[c]; });
  g.firstBlock.resize(cells + 1);
  uint32_t blocks = 0;
  for (size_t c = 0; c < cells; ++c) {
    g.firstBlock[c] = blocks;
    blocks += (count[c] + kLanes - 1) / kLanes;
  }
  g.firstBlock[cells] = blocks;
  g.blocks.resize(blocks);
  for (Block& b : g.blocks)
    for (size_t lane = 0; lane < kLanes; ++lane) ClearLane(b, lane);
  g.slots.assign(static_cast<size_t>(blocks) * kLanes, kNoSlot);
  std::fill(count.begin(), count.end(), 0u);  // now: filed so far
  for (size_t slot = 0; slot < fixed; ++slot) {
    if (!objects_[slot]) continue;
    const Block& from = blocks_[slot / kLanes];
    forEachCell(slot, [&](size_t c) {
      const size_t at = static_cast<size_t>(g.firstBlock[c]) * kLanes + count[c]++;
      float lo[3], hi[3];
      for (int a = 0; a < 3; ++a) {
        lo[a] = from.lo[a][slot % kLanes];
        hi[a] = from.hi[a][slot % kLanes];
      }
      SetLane(g.blocks[at / kLanes], at % kLanes, lo, hi);
      g.slots[at] = static_cast<uint32_t>(slot);
    });
  }
}

void BoundsList::Loosen(size_t slot) {
  inGrid_[slot] = 0;
  const uint32_t b = static_cast<uint32_t>(slot / kLanes);
  const auto at = std::lower_bound(looseBlocks_.begin(), looseBlocks_.end(), b);
  if (at == looseBlocks_.end() || *at != b) looseBlocks_.insert(at, b);
}

// ---------------------------------------------------------------- private

[[gnu::always_inline]] inline unsigned BoundsList::Hits(const Block& block, const Ray& ray, float enter[kLanes]) {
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

// Lays the objects out again: the unmoved ones by place (and in a new grid), then the movers,
// those of each layer from a new block (so a ray skips the blocks of layers it ignores) by place.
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
  const size_t fixed = static_cast<size_t>(movers - entries_.begin());
  SortByPlace(entries_.data(), entries_.data() + fixed);
  std::stable_sort(movers, entries_.end(), [](const Entry& a, const Entry& b) { return a.layer < b.layer; });
  // Where each entry goes.
  std::vector<size_t>& slots = entrySlots_;
  slots.resize(entries_.size());
  size_t next = 0;
  for (size_t i = 0; i < entries_.size();) {
    size_t end = i + 1;
    if (i >= fixed) {
      while (end < entries_.size() && entries_[end].layer == entries_[i].layer) ++end;
      SortByPlace(entries_.data() + i, entries_.data() + end);
      next = (next + kLanes - 1) / kLanes * kLanes;
    } else {
      end = fixed;
    }
    for (size_t k = i; k < end; ++k) slots[k] = next++;
    i = end;
  }

  objects_.clear();
  moving_.clear();
  inGrid_.clear();
  layers_.clear();
  seen_.clear();
  blockLayers_.clear();
  blocks_.clear();
  looseBlocks_.clear();
  Grow(next);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const size_t slot = slots[i];
    objects_[slot] = e.object;
    moving_[slot] = e.moving;
    layers_[slot] = e.layer;
    e.object->setUserIndex(static_cast<int>(slot));
    SetLane(blocks_[slot / kLanes], slot % kLanes, e.lo, e.hi);
  }
  std::fill(inGrid_.begin(), inGrid_.begin() + static_cast<std::ptrdiff_t>(fixed), uint8_t{1});
  BuildGrid(fixed);
  fixedBlocks_ = (fixed + kLanes - 1) / kLanes;
  GroupFixedBlocks();
  for (size_t b = fixedBlocks_; b < blocks_.size(); ++b) looseBlocks_.push_back(static_cast<uint32_t>(b));
  CollectLayers();
  changes_ = 0;
}

// Makes room for `slots` slots, new ones free.
void BoundsList::Grow(size_t slots) {
  if (slots <= objects_.size()) return;
  objects_.resize(slots, nullptr);
  moving_.resize(slots, 0);
  inGrid_.resize(slots, 0);
  layers_.resize(slots, 0);
  seen_.resize(slots, 0);
  while (blocks_.size() * kLanes < slots) {
    blocks_.emplace_back();
    for (size_t lane = 0; lane < kLanes; ++lane) ClearLane(blocks_.back(), lane);
  }
  blockLayers_.resize(blocks_.size(), 0);
}

// The layer bits of every block, from their objects'.
void BoundsList::CollectLayers() {
  std::fill(blockLayers_.begin(), blockLayers_.end(), 0u);
  for (size_t slot = 0; slot < objects_.size(); ++slot) blockLayers_[slot / kLanes] |= layers_[slot];
  groupLayers_.assign(fixedGroups_.size(), 0u);
  for (size_t b = 0; b < fixedBlocks_; ++b) groupLayers_[b / kLanes] |= blockLayers_[b];
  grid_.blockLayers.assign(grid_.blocks.size(), 0u);
  for (size_t lane = 0; lane < grid_.slots.size(); ++lane)
    if (const uint32_t slot = grid_.slots[lane]; slot != kNoSlot) grid_.blockLayers[lane / kLanes] |= layers_[slot];
}

}  // namespace pc::detail
