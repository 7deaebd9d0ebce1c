#pragma once
// Timed sequences: C++20 coroutines owned by a component and driven by the world's scheduler.
//
//   Sequence Blink() { co_await Wait(0.5f); panel->SetActive(false); co_await NextFrame(); }
//   StartSequence(Blink());
//
// Starting one runs it at once up to its first wait. Wait(s) resumes in the first frame in which
// the game clock has advanced by at least s (scaled time); Wait(0) and NextFrame() resume in the
// next frame. RunJob(fn) runs fn on a worker thread and resumes on the game thread afterwards.
// While the time scale is 0 nothing resumes (delayed calls, NextFrame and Wait(0) included):
// pause means pause; they go on in the first frame after the scale is raised again.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace pc {

class Scheduler;
struct SequenceRecord;

class Sequence {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;  // set by the scheduler when the sequence starts
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// co_await Wait(seconds): game-clock seconds (stands still while the time scale is 0).
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await RunJob(fn): fn runs off the game thread; the sequence resumes on the game thread in
// the first frame after fn has returned. fn must not touch game state. Hand it a named function
// when it captures anything that counts references: g++ 12 destroys a temporary lambda inside a
// co_await expression twice.
struct RunJob {
  explicit RunJob(std::function<void()> f) : fn(std::move(f)) {}
  std::function<void()> fn;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace pc
