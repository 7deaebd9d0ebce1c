#pragma once
// Every entity and component is an Object with a slot in one process-wide registry. References
// between objects are weak handles (slot index + generation): once an object is gone its slot's
// generation moves on and every Ref to it tests false.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace pc {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t SlotIndex() const { return slot_; }
  uint32_t SlotGeneration() const { return generation_; }

 private:
  uint32_t slot_;
  uint32_t generation_;
};

// Game-thread only. Slots are reused; generations never repeat for a slot.
class ObjectRegistry {
 public:
  // Made before any code runs (constant initialisation) and gone after every other static, so
  // a Ref test inlines to a few loads, with no check that it exists yet.
  static ObjectRegistry& Instance();
  Object* Resolve(uint32_t slot, uint32_t generation) const {
    if (slot >= count_) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  size_t LiveCount() const { return slots_.size() - free_.size(); }

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::pair<uint32_t, uint32_t> Add(Object* object);
  void Remove(uint32_t slot);
  std::vector<Slot> slots_;
  uint32_t count_ = 0;  // slots_.size()
  std::vector<uint32_t> free_;
  static ObjectRegistry instance_;
};

inline constinit ObjectRegistry ObjectRegistry::instance_{};
inline ObjectRegistry& ObjectRegistry::Instance() { return instance_; }

// A weak reference. Copyable, tests false when unset or when its object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
    if (object) {
      slot_ = object->SlotIndex();
      generation_ = object->SlotGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(ObjectRegistry::Instance().Resolve(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsSet() const { return generation_ != 0; }  // set once, even if now gone
  void Reset() { slot_ = generation_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }
  size_t Hash() const { return (size_t(slot_) << 32) ^ generation_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// A Ref to T from an Object pointer of unknown type: empty when the object is not a T.
template <class T>
Ref<T> RefCast(Object* object) {
  return Ref<T>(dynamic_cast<T*>(object));
}

struct RefHash {
  template <class T>
  size_t operator()(const Ref<T>& r) const { return r.Hash(); }
};

}  // namespace pc
