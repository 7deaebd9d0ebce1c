#pragma once
// An event of an ad: every handler added runs, in the order added, each time it is raised; one
// handler added twice runs twice. Game thread only (the service raises its events from reports
// handed over to the game thread).
#include <functional>
#include <vector>

namespace pc::ads {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(const Args&...)>;
  SdkEvent& operator+=(Handler handler) {
    handlers_.push_back(std::move(handler));
    return *this;
  }
  // Handlers added while it runs wait for the next raise.
  void Raise(const Args&... args) const {
    const std::vector<Handler> now = handlers_;
    for (const auto& h : now) h(args...);
  }
  size_t HandlerCount() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace pc::ads
