// Timed sequences and delayed calls: when they resume, what time they count, and when they end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/core/Log.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Steps coroutine sequences, delayed calls, background jobs and posted work frame by frame in a
// test world, and checks when each resumes, fails or ends. Sequencer supplies most of the
// coroutine bodies; they append to its steps and times, which the tests compare after a chosen
// number of frames. Simulated time moves only as Frames is called, so waits are counted in exact
// frames. Jobs run on other threads in real time, so their tests poll with short sleeps or make
// the scheduler wait for jobs.
class Sequencer : public Component {
 public:
  std::vector<std::string> steps;
  std::vector<double> times;

  // The part before the first co_await runs inside StartSequence, so "begin" is there before any
  // frame. Nothing more is added to steps until the last wait is over: one entry means still
  // waiting, or ended early.
  Sequence Letters(int count, float each) {
    steps.push_back("begin");
    for (int i = 0; i < count; ++i) {
      co_await Wait(each);
      times.push_back(GetWorld().Clock());
    }
    steps.push_back("end");
  }
  Sequence Frames() {
    steps.push_back("a");
    co_await NextFrame();
    steps.push_back("b");
    co_await Wait(0);
    steps.push_back("c");
  }
  // Both pointers must stay valid until the sequence ends. worker is atomic because the job writes
  // it on another thread; resumedOn is written after the wait, back on the thread that steps
  // frames.
  Sequence Job(std::atomic<std::thread::id>* worker, std::thread::id* resumedOn) {
    co_await RunJob([worker] { *worker = std::this_thread::get_id(); });
    *resumedOn = std::this_thread::get_id();
    steps.push_back("after job");
  }
  Sequence StartOnActivate() {
    steps.push_back("started");
    co_await Wait(1.0f);
    steps.push_back("waited");
  }
  // Off by default, so tests that add the component to an active entity get no extra "started"
  // step.
  bool startInActivate = false;

 protected:
  void OnActivate() override {
    if (startInActivate) StartSequence(StartOnActivate());
  }
};

TEST(Sequences, StartRunsAtOnceUpToTheFirstWait) {
  test::TestWorld w(0.01f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  s.StartSequence(s.Letters(1, 0.5f));
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
}

TEST(Sequences, WaitsLandOnTheFrameTheirTimeIsReached) {
  // 25 waits of 0.04 s at 0.01 s a frame end on frame 100, not one later.
  test::TestWorld w(0.01f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  // Each wait spans 4 frames. If rounding made each one a frame late, the run would end on frame
  // 125 instead of 100.
  s.StartSequence(s.Letters(25, 0.04f));
  w.Frames(99);
  EXPECT_EQ(s.steps.size(), 1u);
  w.Frames(1);
  EXPECT_EQ(s.steps.back(), "end");
  EXPECT_NEAR(s.times.front(), 0.04, 1e-6);
  EXPECT_NEAR(s.times.back(), 1.0, 1e-6);
}

TEST(Sequences, NextFrameAndWaitZeroResumeInTheNextFrame) {
  test::TestWorld w;
  auto& s = w.Create("E").AddComponent<Sequencer>();
  s.StartSequence(s.Frames());
  EXPECT_EQ(s.steps.size(), 1u);
  w.Frames(1);
  EXPECT_EQ(s.steps.size(), 2u);
  w.Frames(1);
  EXPECT_EQ(s.steps.size(), 3u);
}

TEST(Sequences, NothingAdvancesWhileTheTimeScaleIsZero) {
  test::TestWorld w(0.1f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  s.StartSequence(s.Letters(1, 0.5f));
  w.Frames(2);
  w->SetTimeScale(0);
  w.Frames(50);
  EXPECT_EQ(s.steps.size(), 1u);
  EXPECT_NEAR(w->Clock(), 0.2, 1e-6);
  EXPECT_FLOAT_EQ(w->DeltaTime(), 0.0f);
  w->SetTimeScale(1);
  // Two frames counted 0.2 s before the pause and the fifty paused ones add nothing, so three more
  // reach the 0.5 s wait.
  w.Frames(3);
  EXPECT_EQ(s.steps.back(), "end");
}

TEST(Sequences, PauseHoldsNextFrameWaitZeroAndZeroDelayedCallsToo) {
  test::TestWorld w(0.1f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  int calls = 0;
  w->SetTimeScale(0);
  // Starting is not held by the pause: "a" is recorded at once, and only the resumption after
  // NextFrame has to wait.
  s.StartSequence(s.Frames());
  s.CallAfter(0, [&] { ++calls; });
  w.Frames(10);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"a"}));
  EXPECT_EQ(calls, 0);
  w->SetTimeScale(1);
  // One running frame moves the sequence by one step only: after "b" it suspends again in Wait(0),
  // which needs a further frame.
  w.Frames(1);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(calls, 1);
  w->SetTimeScale(0);
  w.Frames(5);
  EXPECT_EQ(s.steps.size(), 2u);
  w->SetTimeScale(1);
  w.Frames(1);
  EXPECT_EQ(s.steps.back(), "c");
}

TEST(Sequences, DeactivatingTheEntityEndsItsSequencesAndReactivationStartsAfresh) {
  test::TestWorld w(0.1f);
  Entity& e = w.Create("E");
  // Deactivated before the component is added, so that startInActivate is already set when
  // OnActivate runs.
  e.SetActive(false);
  auto& s = e.AddComponent<Sequencer>();
  s.startInActivate = true;
  e.SetActive(true);
  w.Frames(5);
  e.SetActive(false);  // half-way through the wait
  w.Frames(20);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"started"}));
  e.SetActive(true);
  // Ten frames cover the new sequence's full 1.0 s. A single "waited" shows that the first
  // sequence did not come back with it.
  w.Frames(10);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"started", "started", "waited"}));
}

TEST(Sequences, DisablingOnlyTheComponentKeepsItsSequences) {
  test::TestWorld w(0.1f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  s.StartSequence(s.Letters(1, 0.3f));
  s.SetEnabled(false);
  // The 0.3 s wait is due on the third frame; the fourth is slack.
  w.Frames(4);
  EXPECT_EQ(s.steps.back(), "end");
}

TEST(Sequences, ADisabledComponentsSequencesEndWhenItsEntityIsDeactivated) {
  test::TestWorld w(0.1f);
  Entity& e = w.Create("E");
  auto& s = e.AddComponent<Sequencer>();
  s.StartSequence(s.Letters(2, 0.3f));
  // Disabled before the entity is deactivated, so a cleanup tied to the component itself switching
  // off at that moment would miss this sequence.
  s.SetEnabled(false);
  e.SetActive(false);
  w.Frames(10);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(w->GetScheduler().ActiveCount(), 0u);
  // Turning everything back on must not revive the ended sequence; ten frames would cover both 0.3
  // s waits if it did.
  e.SetActive(true);
  s.SetEnabled(true);
  w.Frames(10);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
}

TEST(Sequences, OnDestroyOfARemovedComponentCannotStartSequencesThatOutliveIt) {
  class Lingerer : public Sequencer {
   protected:
    void OnDestroy() override {
      StartSequence(Letters(3, 0.1f));
      CallAfter(0.1f, [this] { steps.push_back("late call"); });
    }
  };
  test::TestWorld w(0.1f);
  Entity& e = w.Create("E");
  auto& doomed = e.AddComponent<Lingerer>();
  // The result is dropped on purpose: it clears lines logged earlier, so the count below covers
  // only the destruction.
  log::TakeLines();
  w->Destroy(doomed);
  w.Frames(10);  // under AddressSanitizer a resumed sequence would be a use after free
  EXPECT_EQ(e.Components().size(), 0u);
  EXPECT_EQ(w->GetScheduler().ActiveCount(), 0u);
  int warned = 0;
  for (const auto& line : log::TakeLines()) warned += line.text.find("is being destroyed") != std::string::npos;
  // OnDestroy tries to start two things, yet exactly one line with this text is expected.
  EXPECT_EQ(warned, 1);
}

TEST(Sequences, ACancelledSequenceKeepsItsFrameUntilItsJobIsDone) {
  class Worker : public Component {
   public:
    // Shared between the job's thread and the test's, hence atomic. release holds the job open
    // until the sequence has been cancelled.
    std::atomic<bool> release{false}, done{false};
    bool resumed = false;
    Sequence Work() {
      int local = 0;  // written by the job, in this sequence's frame
      co_await RunJob([this, &local] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        local = 42;
        // Set last, so once the test sees done, the write into the coroutine frame is already
        // over.
        done = true;
      });
      resumed = local == 42;
    }
  };
  test::TestWorld w;
  Entity& e = w.Create("E");
  auto& worker = e.AddComponent<Worker>();
  worker.StartSequence(worker.Work());
  e.SetActive(false);  // cancels the sequence while the job runs
  // Frames pass while the job still holds a reference to local. If cancelling freed the coroutine
  // frame here, the later write of 42 would land in freed memory.
  w.Frames(2);
  worker.release = true;
  for (int i = 0; i < 2000 && !worker.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(worker.done);
  // Gives the finished job's completion time to arrive: it must not resume the cancelled sequence,
  // but the sequence must no longer count as active.
  w.Frames(2);
  EXPECT_FALSE(worker.resumed);
  EXPECT_EQ(w->GetScheduler().ActiveCount(), 0u);
}

TEST(Sequences, AJobThatThrowsAnythingIsReportedAndItsSequenceGoesOn) {
  class Thrower : public Component {
   public:
    bool resumed = false;
    Sequence Work() {
      // An int carries no message and is not a std::exception, so this needs the catch-all path
      // and its "unknown error" text.
      co_await RunJob([] { throw 42; });
      resumed = true;
    }
  };
  test::TestWorld w;
  auto& t = w.Create("E").AddComponent<Thrower>();
  log::TakeLines();
  t.StartSequence(t.Work());
  for (int i = 0; i < 2000 && !t.resumed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.Frames(1);
  }
  EXPECT_TRUE(t.resumed);
  int reported = 0;
  for (const auto& line : log::TakeLines()) reported += line.text == "A background job failed with an unknown error";
  EXPECT_EQ(reported, 1);
}

TEST(Sequences, AFailingItemOfTheMainThreadQueueDoesNotLoseTheRestOfItsBatch) {
  test::TestWorld w;
  std::vector<int> ran;
  w->Queue()->Post([&] { ran.push_back(1); });
  // The two failing items differ on purpose: one has a what() text that must reach the log, the
  // other is a bare int. Items 1 and 4 around them must both run.
  w->Queue()->Post([] { throw std::runtime_error("bad answer"); });
  w->Queue()->Post([] { throw 7; });
  w->Queue()->Post([&] { ran.push_back(4); });
  log::TakeLines();
  w.Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 4}));
  std::vector<std::string> errors;
  for (const auto& line : log::TakeLines())
    if (line.level == log::Level::Error) errors.push_back(line.text);
  EXPECT_EQ(errors, (std::vector<std::string>{"Work handed to the game thread failed: bad answer",
                                              "Work handed to the game thread failed with an unknown error"}));
}

TEST(Sequences, DestroyingTheOwnerEndsSequencesAndDelayedCalls) {
  test::TestWorld w(0.1f);
  Entity& e = w.Create("E");
  auto& s = e.AddComponent<Sequencer>();
  int calls = 0;
  s.StartSequence(s.Letters(3, 0.5f));
  s.CallAfter(0.5f, [&] { ++calls; });
  w->Destroy(e);
  // Twenty frames are 2 s, past the call's 0.5 s and the sequence's 1.5 s, so anything left alive
  // would have shown itself.
  w.Frames(20);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w->GetScheduler().ActiveCount(), 0u);
}

TEST(Sequences, DelayedCallsRunOnceAfterTheirDelayInGameTime) {
  test::TestWorld w(0.1f);
  auto& s = w.Create("E").AddComponent<Sequencer>();
  std::vector<double> at;
  // Registered with the longer delay first, so the order in `at` shows that calls run by due time
  // and not by registration. Running on to 1 s shows that neither repeats.
  s.CallAfter(0.3f, [&] { at.push_back(w->Clock()); });
  s.CallAfter(0.1f, [&] { at.push_back(w->Clock()); });
  w.Frames(10);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.1, 1e-6);
  EXPECT_NEAR(at[1], 0.3, 1e-6);
}

TEST(Sequences, AJobRunsOffTheGameThreadAndResumesOnIt) {
  test::TestWorld w;
  auto& s = w.Create("E").AddComponent<Sequencer>();
  std::atomic<std::thread::id> worker{};
  std::thread::id resumedOn{};
  s.StartSequence(s.Job(&worker, &resumedOn));
  // The job takes real time, so the loop both sleeps and steps frames; the sequence can only
  // resume within a frame. The limit turns a lost job into a failed assertion.
  for (int i = 0; i < 500 && s.steps.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.Frames(1);
  }
  ASSERT_EQ(s.steps, (std::vector<std::string>{"after job"}));
  EXPECT_NE(worker.load(), std::this_thread::get_id());
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Sequences, AWorldThatWaitsForJobsResumesThemInTheNextFrameHoweverSlowTheyAre) {
  // The same run every time: a slow job still resumes its sequence exactly one frame later,
  // after what it handed over, and still runs off the game thread.
  class Slow : public Component {
   public:
    std::vector<std::string> steps;
    std::thread::id worker;
    // The queue comes by value: the coroutine keeps its own shared_ptr in its frame, and the job
    // captures another, so the queue outlives both uses.
    Sequence Work(std::shared_ptr<MainThreadQueue> queue) {
      // Named, not a temporary in the co_await: g++ 12 destroys such a temporary twice, which
      // drops the captured queue's count once too often.
      std::function<void()> job = [this, queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        worker = std::this_thread::get_id();
        // Posted before the job returns, so it is queued ahead of the job's completion; the
        // expected order of steps rests on this.
        queue->Post([this] { steps.push_back("handed over"); });
      };
      co_await RunJob(std::move(job));
      steps.push_back("resumed");
    }
  };
  test::TestWorld w;
  w->GetScheduler().SetWaitForJobs(true);
  auto& slow = w.Create("E").AddComponent<Slow>();
  slow.StartSequence(slow.Work(w->Queue()));
  EXPECT_TRUE(slow.steps.empty());
  w.Frames(1);
  EXPECT_EQ(slow.steps, (std::vector<std::string>{"handed over", "resumed"}));
  EXPECT_NE(slow.worker, std::this_thread::get_id());
}

TEST(Sequences, TheMainThreadQueueRunsPostedWorkAtTheNextFrame) {
  test::TestWorld w;
  int ran = 0;
  // The join makes sure the post has happened before ran is read, so the zero shows that posting
  // does not run the work on the posting thread.
  std::thread([q = w->Queue(), &ran] { q->Post([&ran] { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  w.Frames(1);
  EXPECT_EQ(ran, 1);
}

TEST(Time, PhysicsStepsAtAFixedIntervalOfScaledTime) {
  class Counter : public Component {
   public:
    int steps = 0;
   protected:
    void OnPhysicsStep() override { ++steps; }
  };
  test::TestWorld w(0.01f);
  auto& c = w.Create("E").AddComponent<Counter>();
  w.Frames(100);  // one second
  EXPECT_EQ(c.steps, 50);
  w->SetTimeScale(0.5f);
  // The first 100 frames gave 1 s and 50 steps, one per 0.02 s. At half speed 100 frames are 0.5 s
  // of scaled time, so 25 more steps make 75.
  w.Frames(100);
  EXPECT_EQ(c.steps, 75);
  EXPECT_FLOAT_EQ(w->UnscaledDeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(w->DeltaTime(), 0.005f);
}

}  // namespace
}  // namespace pc
