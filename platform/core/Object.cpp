/*
 * Claims a registry slot as each object is constructed and gives it back on destruction, with the
 * generation moved on so that older Refs stop matching.
 */
#include "platform/core/Object.h"

namespace pc {

std::pair<uint32_t, uint32_t> ObjectRegistry::Add(Object* object) {
  uint32_t slot;
  if (!free_.empty()) {
    // The most recently freed slot is reused first: one freed at generation 1 comes back at 2.
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    count_ = static_cast<uint32_t>(slots_.size());
  }
  slots_[slot].object = object;
  return {slot, slots_[slot].generation};
}

void ObjectRegistry::Remove(uint32_t slot) {
  Slot& s = slots_[slot];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 means "never set" in a Ref
  free_.push_back(slot);
}

Object::Object() {
  auto [slot, generation] = ObjectRegistry::Instance().Add(this);
  slot_ = slot;
  generation_ = generation;
}

Object::~Object() { ObjectRegistry::Instance().Remove(slot_); }

}  // namespace pc
