#pragma once
// An event hook whose run-time listeners also get the new value (a slider's number, a toggle's
// flag). Entries bound in scene data run as in any hook, with their fixed argument; then each
// listener runs with the value.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/EventHook.h"

namespace pc {

template <class T>
class ValueHook {
 public:
  void Fire(T value) const {
    authored_.Fire();
    const auto listeners = listeners_;  // a listener may rebind this hook
    for (const auto& [id, fn] : listeners) fn(value);
  }
  int AddListener(std::function<void(T)> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }  // the authored entries stay
  size_t ListenerCount() const { return listeners_.size(); }
  const EventHook& Authored() const { return authored_; }
  EventHook& Authored() { return authored_; }

 private:
  EventHook authored_;
  std::vector<std::pair<int, std::function<void(T)>>> listeners_;
  int nextListener_ = 1;
};

template <class T>
struct FieldCodec<ValueHook<T>> {
  static bool Read(const json& j, ValueHook<T>& out, const ReadContext& ctx) {
    return FieldCodec<EventHook>::Read(j, out.Authored(), ctx);
  }
  static std::string Print(const ValueHook<T>& h) { return FieldCodec<EventHook>::Print(h.Authored()); }
};

}  // namespace pc
