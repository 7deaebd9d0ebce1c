#pragma once
// Drives timed sequences and delayed calls for one World. Game thread only, except that job
// completions arrive through the world's main-thread queue.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace pc {

class Component;

struct SequenceRecord {
  Scheduler* scheduler = nullptr;
  uint64_t id = 0;
  Sequence::Handle handle;        // empty for a delayed call
  std::function<void()> callback;  // a delayed call
  Ref<Component> owner;
  double wakeClock = 0;
  uint64_t wakeFrame = 0;
  bool waitingForJob = false;
  bool running = false;
  bool finished = false;
  bool cancelled = false;
};

class Scheduler {
 public:
  struct Clock {
    double gameClock = 0;
    uint64_t frame = 0;
  };
  Scheduler(const Clock& clock, std::shared_ptr<MainThreadQueue> queue);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start(Component& owner, Sequence sequence);
  void CallAfter(Component& owner, float seconds, std::function<void()> fn);
  // Ends every sequence of `owner` (delayed calls too when `includeDelayedCalls`).
  void CancelOwnedBy(Component& owner, bool includeDelayedCalls);
  // Resumes every sequence and runs every delayed call that is due in this frame.
  void RunDue();
  size_t ActiveCount() const;

  // Used by the awaitables.
  void ScheduleWait(SequenceRecord& record, float seconds);
  void ScheduleNextFrame(SequenceRecord& record);
  void ScheduleJob(SequenceRecord& record, std::function<void()> job);

  // A run that must play the same way every time (headless, recorded or replayed) waits for each
  // job where it starts: the job still runs on its own thread, but what it hands over reaches the
  // queue at a fixed point of the frame, and its sequence resumes in the next frame, however long
  // the job took.
  void SetWaitForJobs(bool wait) { waitForJobs_ = wait; }

 private:
  void Resume(SequenceRecord& record);
  void Retire(SequenceRecord& record);
  void Compact();
  const Clock& clock_;
  std::shared_ptr<MainThreadQueue> queue_;
  std::vector<std::unique_ptr<SequenceRecord>> records_;
  struct Job {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
  };
  std::vector<Job> jobs_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
  bool waitForJobs_ = false;
};

}  // namespace pc
