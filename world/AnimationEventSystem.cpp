/*
 * Passes story requests on to hooks set in scene data and plays a timeline of six waits and hooks.
 * Steps() is the one list of that timeline, used both by the content check and by Timeline, so the
 * order checked is the order played.
 */
#include "world/AnimationEventSystem.h"

#include <fmt/format.h>

void AnimationEventSystem::Describe(pc::TypeBuilder<AnimationEventSystem>& t) {
  using A = AnimationEventSystem;
  t.Field("OnEvent1", &A::OnEvent1).Field("OnEvent2", &A::OnEvent2).Field("OnEvent3", &A::OnEvent3);
  t.Field("OnEvent4", &A::OnEvent4).Field("OnEvent5", &A::OnEvent5).Field("CroutineEvent", &A::CroutineEvent);
  t.Field("Wait1Event", &A::Wait1Event).Field("Wait2Event", &A::Wait2Event).Field("Wait3Event", &A::Wait3Event);
  t.Field("Wait4Event", &A::Wait4Event).Field("Wait5Event", &A::Wait5Event).Field("FinalEvent", &A::FinalEvent);
  t.Field("waitTime1", &A::waitTime1).Field("waitTime2", &A::waitTime2).Field("waitTime3", &A::waitTime3);
  t.Field("waitTime4", &A::waitTime4).Field("waitTime5", &A::waitTime5).Field("finaTime", &A::finaTime);
  t.Op("CallOnEvent1", &A::CallOnEvent1).Op("CallOnEvent2", &A::CallOnEvent2).Op("CallOnEvent3", &A::CallOnEvent3);
  t.Op("CallOnEvent4", &A::CallOnEvent4).Op("CallOnEvent5", &A::CallOnEvent5);
  t.Op("CallCroutineEvent", &A::CallCroutineEvent).Op("StartTimelineCroutine", &A::StartTimelineCroutine);
  // A step that waits and then fires nothing is a step without a target: the wait belongs on
  // the step that does something.
  t.Validate([](const A& a) {
    // Must stay in the order of Steps(), as the index pairs the two. A wait of 2 s before an empty
    // Wait3Event is reported by that name; an empty hook with wait 0 passes.
    static constexpr const char* kNames[] = {"Wait1Event", "Wait2Event", "Wait3Event", "Wait4Event", "Wait5Event", "FinalEvent"};
    const auto steps = a.Steps();
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i].first > 0 && steps[i].second->Empty())
        return fmt::format("the timeline waits {} s before {}, which calls nothing", steps[i].first, kNames[i]);
    return std::string();
  });
}

std::array<std::pair<float, const pc::EventHook*>, 6> AnimationEventSystem::Steps() const {
  return {{{waitTime1, &Wait1Event},
           {waitTime2, &Wait2Event},
           {waitTime3, &Wait3Event},
           {waitTime4, &Wait4Event},
           {waitTime5, &Wait5Event},
           {finaTime, &FinalEvent}}};
}

void AnimationEventSystem::StartTimelineCroutine() { StartSequence(Timeline()); }

pc::Sequence AnimationEventSystem::Timeline() {
  // Waits add up: waitTime1 = 1 and waitTime2 = 2 fire their hooks about 1 s and 3 s after the
  // start. The list is built once, so wait times changed during a run count only from the next
  // one.
  for (const auto& [wait, hook] : Steps()) {
    co_await pc::Wait(wait);
    hook->Fire();
  }
}
