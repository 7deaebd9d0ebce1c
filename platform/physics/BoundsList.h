#pragma once
// The broadphase bounds of every object in a physics world, for ray casts. A house has a few
// dozen objects and most rays are short and meet none: a grid of cells over the fixed objects
// and a short list of the rest, boxes tested four at a time, are several times cheaper to walk
// than Bullet's two broadphase trees.
//
// Objects sit in slots, four slots to a block, neighbours sharing a block (sorted by place),
// objects that have moved since they were added apart from those that have not. The fixed
// ones are also filed in every cell of a grid their bounds reach, as copies of their bounds in
// blocks of their own, so a short segment (most rays) only looks at the cell or two it passes
// through; a longer one tests their blocks through bounds around every four. The others
// (objects that move, or came since the grid was made) are tested block by block, those of a
// layer together. Slots, grid and blocks are laid out again after a number of objects came,
// went or started to move.
//
// The list copies the bounds Bullet keeps on each object's broadphase proxy: whoever changes
// those (updateSingleAabb, a physics step) calls Update or UpdateAll. It also keeps a layer bit
// per object (and per block, the bits of its objects), so a ray skips blocks of objects on
// layers it ignores; whoever changes layers calls SetLayers. Each listed object's user index
// holds its slot.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace pc::detail {

class BoundsList {
 public:
  struct Candidate {
    float enter;    // where the segment enters the bounds, as a fraction of it
    uint32_t slot;  // its place in the list: of two entered at the same point, the lower comes first
    btCollisionObject* object;
  };

  // `object` must be in a collision world (it has a broadphase proxy); `layer` is its layer's
  // bit (0: found by no ray).
  void Add(btCollisionObject& object, uint32_t layer);
  void Remove(btCollisionObject& object);
  void Update(const btCollisionObject& object);
  // After a physics step: every object the step may have moved.
  void UpdateAll();
  // Every object's layer bit afresh.
  void SetLayers(uint32_t (*layerOf)(const btCollisionObject&));

  // The objects on a layer of `layers` whose bounds the segment from `from` to `from + delta`
  // meets, by where it enters them, then by slot. The list is valid until the next call.
  const std::vector<Candidate>& Along(const btVector3& from, const btVector3& delta, uint32_t layers = ~0u);

 private:
  static constexpr size_t kLanes = 4;
  // Four boxes, one axis after the other, so the test of a block vectorises.
  struct Block {
    float lo[3][kLanes];
    float hi[3][kLanes];
  };
  struct Ray {
    float origin[3], inverse[3];
  };
  struct Entry {
    btCollisionObject* object;
    float lo[3], hi[3];
    bool moving;
    uint32_t layer;
  };
  // The fixed objects by cell: cube cells from `lo`, each a run of blocks.
  struct Grid {
    float lo[3] = {0, 0, 0};
    float cell = 1, inverseCell = 1;
    int size[3] = {0, 0, 0};
    std::vector<uint32_t> firstBlock;  // by cell, then one past the last cell's
    std::vector<Block> blocks;
    std::vector<uint32_t> blockLayers;  // by block
    std::vector<uint32_t> slots;        // by lane of `blocks`; kNoSlot in a free lane
    bool Empty() const { return firstBlock.empty(); }
    // The cell along `axis` that holds `v`, or the nearest.
    int CellOf(int axis, float v) const;
    size_t Index(int x, int y, int z) const;
  };
  static constexpr uint32_t kNoSlot = ~0u;

  static unsigned Hits(const Block& block, const Ray& ray, float enter[kLanes]);
  static void SetLane(Block& block, size_t lane, const float lo[3], const float hi[3]);
  static void ClearLane(Block& block, size_t lane);
  static void SortByPlace(Entry* begin, Entry* end);
  void Order();
  void Grow(size_t slots);
  void CollectLayers();
  // Takes slot `slot` out of the grid's answers: from now on it is tested with the loose blocks.
  void Loosen(size_t slot);
  // Files the fixed slots [0, fixed) in a new grid.
  void BuildGrid(size_t fixed);
  // The candidates among the fixed objects (`ray` is the segment, for the block tests).
  void WalkGrid(const btVector3& from, const btVector3& delta, const Ray& ray, uint32_t layers);
  void TestCell(size_t cell, const Ray& ray, uint32_t layers);
  void TestFixedBlocks(const Ray& ray, uint32_t layers);
  void GroupFixedBlocks();

  std::vector<btCollisionObject*> objects_;  // by slot; null in a free slot
  std::vector<uint8_t> moving_;              // by slot
  std::vector<uint8_t> inGrid_;              // by slot: laid out as fixed, its bounds of now in the grid
  std::vector<uint32_t> layers_;             // by slot: its layer bit, 0 in a free slot
  std::vector<uint32_t> seen_;               // by slot: the last walk of the grid that found it
  uint32_t walk_ = 0;
  std::vector<uint32_t> blockLayers_;        // by block: its slots' bits (or more, after a removal)
  std::vector<Block> blocks_;                // lane = slot
  std::vector<uint32_t> looseBlocks_;        // the blocks holding a slot not in the grid, ascending
  size_t fixedBlocks_ = 0;                   // the blocks [0, fixedBlocks_) held the grid's slots
  std::vector<Block> fixedGroups_;           // lane = fixed block, for segments too long for the grid
  std::vector<uint32_t> groupLayers_;        // by fixed group: its blocks' bits
  Grid grid_;
  size_t changes_ = 0;  // objects that came, went or started moving since the last order
  std::vector<Entry> entries_;     // scratch for Order
  std::vector<size_t> entrySlots_;  // scratch for Order
  std::vector<Candidate> candidates_;
};

}  // namespace pc::detail
