#pragma once
// The broadphase bounds of every object in a physics world, for ray casts. A house has a few
// dozen objects and a ray meets the bounds of one or two: a shallow two-level list of boxes,
// tested four at a time, is several times cheaper to walk than Bullet's two broadphase trees.
//
// Objects sit in blocks of four, blocks in groups of four, each with bounds around its
// content. Neighbours share a block (sorted by place), objects that have moved since they were
// added apart from those that have not, so a block of fixed furniture keeps tight bounds. Block
// bounds only grow as objects move; the order (and tight bounds) is rebuilt after a number of
// steps or of objects coming, going or starting to move.
//
// The list copies the bounds Bullet keeps on each object's broadphase proxy: whoever changes
// those (updateSingleAabb, a physics step) calls Update or UpdateAll. It also keeps a layer bit
// per object (and per block and group, the bits of their objects), so a ray skips blocks of
// objects on layers it ignores; whoever changes layers calls SetLayers. Each listed object's
// user index holds its slot.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace pc::detail {

class BoundsList {
 public:
  struct Candidate {
    float enter;  // where the segment enters the bounds, as a fraction of it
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
  // meets, nearest entry first. The list is valid until the next call.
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

  static unsigned Hits(const Block& block, const Ray& ray, float enter[kLanes]);
  static void SetLane(Block& block, size_t lane, const float lo[3], const float hi[3]);
  static void ClearLane(Block& block, size_t lane);
  static void SortByPlace(Entry* begin, Entry* end);
  void Order();
  void Grow(size_t slots);
  void GrowGroup(size_t block, const float lo[3], const float hi[3]);
  void FitGroup(size_t block);
  void CollectLayers();

  std::vector<btCollisionObject*> objects_;  // by slot; null in a free slot
  std::vector<uint8_t> moving_;              // by slot
  std::vector<uint32_t> layers_;             // by slot: its layer bit, 0 in a free slot
  std::vector<uint32_t> blockLayers_;        // by block: its slots' bits (or more, after a removal)
  std::vector<uint32_t> groupLayers_;        // by group: its blocks' bits
  std::vector<Block> blocks_;                // lane = slot
  std::vector<Block> groups_;                // lane = block
  size_t changes_ = 0;  // objects that came, went or started moving since the last order
  size_t stepsSinceOrder_ = 0;
  std::vector<Entry> entries_;  // scratch for Order
  std::vector<Candidate> candidates_;
};

}  // namespace pc::detail
