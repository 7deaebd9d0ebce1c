#pragma once
// An ordered list of calls bound in scene data, fired by buttons, triggers and timelines:
//   "onTap": [ {"target": "/GameManager", "component": "GameManager", "op": "ShowObjective",
//               "arg": "Kill the mosquitoes"},
//              {"target": "/Canvas/QuitPanel", "op": "SetActive", "arg": false} ]
// "component" may be left out when one component of the target has the operation; "SetActive"
// without a component switches the target entity itself. Code can add listeners at run time.
#include <functional>
#include <vector>

#include "platform/core/Reflection.h"

namespace pc {

class EventHook {
 public:
  struct Entry {
    Ref<Entity> target;
    const TypeInfo* type = nullptr;  // nullptr: an operation of the entity itself
    const OperationInfo* op = nullptr;
    Arg arg;
  };

  // Calls every entry in order, then every run-time listener. An empty hook does nothing.
  void Fire() const;
  void AddEntry(Entry entry) { entries_.push_back(std::move(entry)); }
  const std::vector<Entry>& Entries() const { return entries_; }

  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }  // the authored entries stay
  size_t ListenerCount() const { return listeners_.size(); }
  bool Empty() const { return entries_.empty() && listeners_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

// Operations every entity offers to hooks and the console (SetActive).
const std::vector<OperationInfo>& EntityOperations();
const OperationInfo* FindEntityOperation(std::string_view name);
// Runs an entry's operation on `target` (the entity or one of its components).
void InvokeOperation(Entity& target, const TypeInfo* type, const OperationInfo& op, const Arg& arg);

template <>
struct FieldCodec<EventHook> {
  static bool Read(const json& j, EventHook& out, const ReadContext& ctx);
  static std::string Print(const EventHook& h);
};

}  // namespace pc
