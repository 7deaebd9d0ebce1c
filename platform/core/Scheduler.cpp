/*
 * Runs coroutines and delayed calls from records that hold the clock time and frame at which each
 * is due. Start resumes a sequence at once; when it awaits, await_suspend reaches its record
 * through the promise and sets the next wake point, and RunDue resumes it later. A job runs on its
 * own thread and reports back through the queue, so records are changed on the game thread.
 * Running code may start or cancel others, so Compact erases records only when nothing is being
 * resumed.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace pc {

namespace {
// Game-clock comparisons allow a little float slack, so 25 waits of 0.04 s at a 0.01 s frame
// land on frame 100 and not one later.
constexpr double kClockEpsilon = 1e-5;
}  // namespace

// Rethrows to learn the exception's type, then swallows it so that it does not escape from
// resume() into the scheduler.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("A timed sequence stopped on an error: {}", e.what());
  } catch (...) {
    log::Error("A timed sequence stopped on an unknown error");
  }
}

void Wait::await_suspend(Sequence::Handle h) const {
  SequenceRecord& r = *h.promise().record;
  r.scheduler->ScheduleWait(r, seconds);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
  SequenceRecord& r = *h.promise().record;
  r.scheduler->ScheduleNextFrame(r);
}

void RunJob::await_suspend(Sequence::Handle h) {
  SequenceRecord& r = *h.promise().record;
  r.scheduler->ScheduleJob(r, std::move(fn));
}

Scheduler::Scheduler(const Clock& clock, std::shared_ptr<MainThreadQueue> queue)
    : clock_(clock), queue_(std::move(queue)) {}

Scheduler::~Scheduler() {
  jobs_.clear();  // joins the workers before the records go
  for (auto& r : records_)
    if (r->handle) r->handle.destroy();
}

void Scheduler::Start(Component& owner, Sequence sequence) {
  auto record = std::make_unique<SequenceRecord>();
  record->scheduler = this;
  record->id = nextId_++;
  record->handle = sequence.Release();
  if (!record->handle) return;
  record->owner = &owner;
  // Must be set before Resume, because the first await inside the sequence reads it.
  record->handle.promise().record = record.get();
  ++ComponentEvents::RunningSequences(owner);
  SequenceRecord& r = *record;
  records_.push_back(std::move(record));
  Resume(r);
}

void Scheduler::CallAfter(Component& owner, float seconds, std::function<void()> fn) {
  auto record = std::make_unique<SequenceRecord>();
  record->scheduler = this;
  record->id = nextId_++;
  record->callback = std::move(fn);
  record->owner = &owner;
  ScheduleWait(*record, seconds);
  records_.push_back(std::move(record));
}

void Scheduler::CancelOwnedBy(Component& owner, bool includeDelayedCalls) {
  const Ref<Component> ref(&owner);
  for (auto& r : records_) {
    if (r->finished || r->cancelled || !(r->owner == ref)) continue;
    if (!r->handle && !includeDelayedCalls) continue;
    // A sequence that cancels itself is still executing, so its frame can't be destroyed here;
    // Resume sees the flag and retires it once it suspends.
    r->cancelled = true;
    if (!r->running) Retire(*r);
  }
}

void Scheduler::ScheduleWait(SequenceRecord& record, float seconds) {
  record.wakeClock = clock_.gameClock + std::max(0.0f, seconds);
  // Even a zero or negative wait skips to a later frame: asked for in frame 10, it is due in frame
  // 11 at the earliest.
  record.wakeFrame = clock_.frame + 1;
}

void Scheduler::ScheduleNextFrame(SequenceRecord& record) {
  record.wakeClock = clock_.gameClock;
  record.wakeFrame = clock_.frame + 1;
}

void Scheduler::ScheduleJob(SequenceRecord& record, std::function<void()> job) {
  // Keeps RunDue from resuming the sequence and Retire from freeing its frame until the posted
  // completion clears it.
  record.waitingForJob = true;
  // Finished workers are joined here; the rest are joined when the scheduler goes.
  std::erase_if(jobs_, [](const Job& j) { return j.done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The worker gets the record's id, not a reference, and the lookup happens in the posted work.
  // Its own copy of the queue pointer keeps the queue alive while it runs.
  std::jthread worker([this, job = std::move(job), queue = queue_, id = record.id, done] {
    try {
      job();
    } catch (const std::exception& e) {
      log::Error("A background job failed: {}", e.what());
    } catch (...) {
      log::Error("A background job failed with an unknown error");
    }
    // Posted after a failed job too, so the sequence resumes rather than waiting for good.
    queue->Post([this, id] {
      for (auto& r : records_) {
        if (r->id != id) continue;
        // Has to be cleared before Retire, which otherwise returns early.
        r->waitingForJob = false;
        if (r->cancelled) {
          Retire(*r);  // its frame could only go now that the job no longer uses it
          continue;
        }
        r->wakeFrame = clock_.frame;  // resume in this frame's sequence pass
        r->wakeClock = clock_.gameClock;
      }
    });
    done->store(true);
  });
  if (waitForJobs_) {
    worker.join();
    return;
  }
  jobs_.push_back({std::move(done), std::move(worker)});
}

void Scheduler::Resume(SequenceRecord& record) {
  record.running = true;
  ++depth_;
  record.handle.resume();
  --depth_;
  record.running = false;
  if (record.handle.done() || record.cancelled) Retire(record);
}

void Scheduler::Retire(SequenceRecord& record) {
  // A job may still write the locals of a sequence waiting on it: its frame stays until the job
  // reports back, and is freed then.
  if (record.waitingForJob) return;
  if (record.handle) {
    record.handle.destroy();
    record.handle = {};
    // Balances the increment in Start; delayed calls have no handle and were not counted.
    if (Component* owner = record.owner.Get()) --ComponentEvents::RunningSequences(*owner);
  }
  record.callback = nullptr;
  record.finished = true;
}

void Scheduler::RunDue() {
  ++depth_;
  // Records added during this pass lie beyond count and wait for the next one. Indexes stay valid
  // because depth_ holds off Compact.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    SequenceRecord& r = *records_[i];
    if (r.finished || r.cancelled || r.running || r.waitingForJob) continue;
    if (clock_.frame < r.wakeFrame || clock_.gameClock + kClockEpsilon < r.wakeClock) continue;
    if (r.handle) {
      if (!r.owner) {
        Retire(r);  // its owner went without ending it
        continue;
      }
      Resume(r);
    } else {
      auto fn = std::move(r.callback);
      // Marked finished before the call, so a callback that cancels its owner's work skips this
      // record. If the owner is gone, the callback is dropped without running.
      r.finished = true;
      if (r.owner && fn) fn();
    }
  }
  --depth_;
  Compact();
}

void Scheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(records_, [](const std::unique_ptr<SequenceRecord>& r) {
    // A cancelled sequence still waiting for its job keeps its handle, and so its record, until
    // the completion retires it.
    return (r->finished || r->cancelled) && !r->running && !r->handle;
  });
}

size_t Scheduler::ActiveCount() const {
  return std::count_if(records_.begin(), records_.end(),
                       [](const auto& r) { return !r->finished && !r->cancelled; });
}

}  // namespace pc
