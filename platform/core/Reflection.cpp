/*
 * Stores one TypeInfo per registered name and finds it again by name or by C++ type, then finds
 * fields and operations by scanning its lists. The registry owns each TypeInfo on the heap, so its
 * address holds while more types are added.
 */
#include "platform/core/Reflection.h"

namespace pc {

// The result points into the fields vector, so registering the type again, which clears that list,
// invalidates it.
const FieldInfo* TypeInfo::Field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::Operation(std::string_view n) const {
  for (const auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

const OperationInfo* TypeInfo::Operation(std::string_view n, ArgKind param) const {
  for (const auto& o : operations)
    if (o.name == n && o.param == param) return &o;
  return nullptr;
}

std::vector<const OperationInfo*> TypeInfo::Overloads(std::string_view n) const {
  std::vector<const OperationInfo*> found;
  for (const auto& o : operations)
    if (o.name == n) found.push_back(&o);
  return found;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// A name already present keeps its TypeInfo object, and pointers to it stay valid while the caller
// refills it.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    it = byName_.emplace(std::move(name), std::move(info)).first;
  }
  it->second->type = type;
  byType_[type] = it->second.get();
  return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Comes out sorted by name, the order of the map.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

}  // namespace pc
