/*
 * Folds the scene name, clock, time scale and entity tree into one 64-bit number, with HashEntity
 * going depth first. The result depends on the order of the feeds, so moving, adding or dropping
 * one changes the hash of an unchanged world.
 */
#include "platform/console/StateHash.h"

#include <cstring>

#include <fmt/format.h>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace pc {

namespace {

// FNV-1a over everything fed in; fields are separated so "ab","c" and "a","bc" differ.
class Hasher {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
  }
  void Text(const std::string& s) {
    Bytes(s.data(), s.size());
    Bytes("\0", 1);
  }
  // Feeds the raw bytes, so T must have no padding, whose content is arbitrary.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  uint64_t Result() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

void HashEntity(const Entity& e, Hasher& h) {
  h.Text(e.Name());
  h.Value(e.ActiveSelf());
  const Transform& t = e.GetTransform();
  const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
  const glm::quat r = t.LocalRotation();
  // Floats are compared bit by bit, so 0.0 and -0.0 give different hashes.
  const float placement[] = {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z};
  h.Bytes(placement, sizeof placement);
  for (const auto& c : e.Components()) {
    h.Text(c->TypeName());
    h.Value(c->Enabled());
    // Fields count by their printed text; those without a printer or marked workedOut are left
    // out.
    if (const TypeInfo* type = c->Type())
      for (const FieldInfo& f : type->fields)
        if (f.print && !f.workedOut) h.Text(f.print(c.get()));
  }
  // The count records the tree's shape: A with a child B differs from A followed by a sibling B.
  h.Value(e.ChildCount());
  for (size_t i = 0; i < e.ChildCount(); ++i) HashEntity(*e.Child(i), h);
}

}  // namespace

uint64_t WorldStateHash(const World& world) {
  Hasher h;
  h.Text(world.SceneName());
  h.Value(world.Clock());
  h.Value(world.TimeScale());
  h.Value(world.Roots().size());
  for (const auto& root : world.Roots()) HashEntity(*root, h);
  return h.Result();
}

std::string FormatStateHash(uint64_t hash) { return fmt::format("{:016x}", hash); }

}  // namespace pc
